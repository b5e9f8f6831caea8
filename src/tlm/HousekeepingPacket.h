#pragma once
// Bounded reads of a housekeeping packet: the offsets come from the database, so one that points
// past the packet area reads 0 instead of memory that is not the packet's.

#include "tlm/ProcessingUnitPages.h"

#include <cstddef>
#include <cstdint>

namespace orv {

class ProcessingUnitPages::Packet {
  public:
    Packet(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    unsigned B(long o) const { return (o >= 0 && std::size_t(o) < m_size) ? m_bytes[o] : 0u; }
    // 16 bits, first byte low.
    unsigned W(long o) const {
        if (o >= 0 && std::size_t(o) + 1 < m_size) return m_bytes[o] + 256u * m_bytes[o + 1];
        return B(o) + 256u * B(o + 1);
    }
    // 10 bits, first byte low.
    unsigned W10(long o) const { return B(o) + 256u * (B(o + 1) & 3u); }
    // 32 bits, first word high, each word first byte low.
    std::uint32_t T(long o) const { return std::uint32_t(W(o)) * 65536u + W(o + 2); }
    // 32 bits, first byte low.
    std::uint32_t L(long o) const {
        return B(o) | (std::uint32_t(B(o + 1)) << 8) | (std::uint32_t(B(o + 2)) << 16) |
               (std::uint32_t(B(o + 3)) << 24);
    }

  private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
};

} // namespace orv
