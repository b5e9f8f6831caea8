#pragma once
// What the commanding side needs of the MOC command link: the silent reconnect, writing an SCM,
// reading the replies and closing. The link layer implements it; tests give their own.

#include <cstddef>
#include <cstdint>

namespace orv {

class CommandLinkPort {
  public:
    virtual ~CommandLinkPort() = default;
    virtual bool isOpen() const = 0;
    // The command-link reconnect: connects silently to the command host on the current command
    // port; on failure logs "Command port connection failed!", on success turns the command lamp
    // and switch on. Returns whether the link is open afterwards.
    virtual bool reconnect() = 0;
    // Writes the bytes within timeoutMs; the count written or a negative TCP error code.
    virtual int write(const std::uint8_t* data, std::size_t size, int timeoutMs) = 0;
    // Reads what has arrived, at most maxBytes, without waiting: the count (0 when nothing is
    // there) or a negative TCP error code.
    virtual int read(std::uint8_t* buffer, std::size_t maxBytes) = 0;
    // Closes the link and marks it closed (no lamp or switch change).
    virtual void disconnect() = 0;
};

} // namespace orv
