#pragma once
// How the simulated MOC judges an SCM: the status code of its ARR (0 accepted; 1, 3, 5, 8, 10,
// 13, 15, 17 or 18 for what is wrong), and the telecommand packets of an accepted one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::sim {

constexpr std::size_t kScmHeaderSize = 133;
constexpr std::size_t kScmPrefixSize = 14; // type and length: enough to know the whole size
constexpr std::size_t kScmLargest = 133 + 99 * 1088;

struct TcPacket {
    std::size_t offset = 0; // within the message
    std::size_t size = 0;
};

struct ScmVerdict {
    int status = 0;
    std::vector<TcPacket> packets;
};

// The total size announced by the first 14 bytes (14 + the six length digits), or 0 when the
// prefix is not an SCM's.
std::size_t announcedScmSize(const std::uint8_t* prefix);

// Judges one whole message of `size` bytes.
ScmVerdict checkScm(const std::uint8_t* message, std::size_t size);

} // namespace orv::sim
