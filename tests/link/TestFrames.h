#pragma once
// Telemetry frames for the tests: marker, spacecraft byte, a packet of one APID with a checksum
// that sums to zero, and a byte source that hands the console what a test feeds it.

#include "link/FrameReceiver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

using Frame = std::array<std::uint8_t, 298>;

inline Frame makeFrame(int apid, std::uint8_t spacecraft = 0xEA, std::uint8_t fill = 0,
                       bool goodChecksum = true) {
    Frame f{};
    f[0] = 0x01, f[1] = 0x2A, f[2] = 0x03, f[3] = 0x40;
    f[6] = spacecraft;
    f[26] = std::uint8_t(apid & 0xFF);
    f[27] = std::uint8_t(0x08 | ((apid >> 8) & 7));
    for (int i = 40; i < 200; ++i)
        f[std::size_t(i)] = std::uint8_t(fill + i);
    std::uint8_t sum = 0;
    for (int i = 26; i < 297; ++i)
        sum = std::uint8_t(sum + f[std::size_t(i)]);
    f[297] = std::uint8_t(-sum + (goodChecksum ? 0 : 1));
    return f;
}

inline std::string bytesOf(const Frame& f) {
    return std::string(f.begin(), f.end());
}

// What the telemetry link has received and the console not yet read.
class FedBytes : public ByteSource {
  public:
    int read(char* buffer, int maxBytes) override {
        int n = int(std::min<std::size_t>(std::size_t(maxBytes), m_bytes.size() - m_at));
        std::copy_n(m_bytes.data() + m_at, std::size_t(n), buffer);
        m_at += std::size_t(n);
        return n;
    }
    std::int64_t available() const override { return std::int64_t(m_bytes.size() - m_at); }
    void add(const std::string& bytes) { m_bytes.append(bytes); }

  private:
    std::string m_bytes;
    std::size_t m_at = 0;
};

} // namespace orv::test
