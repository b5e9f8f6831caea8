#pragma once
// Bounded reads of a telemetry packet: the offsets come from the database, so one that points
// past the packet area reads 0 instead of memory that is not the packet's.

#include <cstddef>
#include <cstdint>

namespace orv {

// How a point's raw reading is taken from the bytes at its offset.
enum class Reading : std::uint8_t {
    Byte,       // B: one byte
    Word,       // W: 16 bits, first byte low
    Word10,     // W10: the low 10 bits of a word, first byte low
    Time,       // T: 32 bits, first word high, each word first byte low
    Long,       // L: 32 bits, first byte low
    WordHigh,   // 16 bits, first byte high
    Bytes3High, // 24 bits, first byte high, last low
    Bytes3Low,  // 24 bits, first byte low, last high
};

// The bytes a reading takes at its offset.
constexpr int readingBytes(Reading r) {
    switch (r) {
    case Reading::Byte:
        return 1;
    case Reading::Word:
    case Reading::Word10:
    case Reading::WordHigh:
        return 2;
    case Reading::Bytes3High:
    case Reading::Bytes3Low:
        return 3;
    case Reading::Time:
    case Reading::Long:
        return 4;
    }
    return 1;
}

class PacketView {
  public:
    PacketView(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    unsigned B(long o) const { return (o >= 0 && std::size_t(o) < m_size) ? m_bytes[o] : 0u; }
    unsigned W(long o) const {
        if (o >= 0 && std::size_t(o) + 1 < m_size) return m_bytes[o] + 256u * m_bytes[o + 1];
        return B(o) + 256u * B(o + 1);
    }
    unsigned W10(long o) const { return B(o) + 256u * (B(o + 1) & 3u); }
    std::uint32_t T(long o) const { return std::uint32_t(W(o)) * 65536u + W(o + 2); }
    std::uint32_t L(long o) const {
        return B(o) | (std::uint32_t(B(o + 1)) << 8) | (std::uint32_t(B(o + 2)) << 16) |
               (std::uint32_t(B(o + 3)) << 24);
    }

    unsigned WordHigh(long o) const { return 256u * B(o) + B(o + 1); }
    std::uint32_t Bytes3High(long o) const {
        return (std::uint32_t(B(o)) << 16) | (std::uint32_t(B(o + 1)) << 8) | B(o + 2);
    }
    std::uint32_t Bytes3Low(long o) const {
        return B(o) | (std::uint32_t(B(o + 1)) << 8) | (std::uint32_t(B(o + 2)) << 16);
    }
    // Whether `bytes` bytes at the offset lie inside the packet.
    bool holds(long o, int bytes) const {
        return o >= 0 && std::size_t(o) + std::size_t(bytes) <= m_size;
    }
    std::size_t size() const { return m_size; }
    const std::uint8_t* bytes() const { return m_bytes; }

    std::uint32_t read(Reading r, long o) const {
        switch (r) {
        case Reading::Byte:
            return B(o);
        case Reading::Word:
            return W(o);
        case Reading::Word10:
            return W10(o);
        case Reading::Time:
            return T(o);
        case Reading::Long:
            return L(o);
        case Reading::WordHigh:
            return WordHigh(o);
        case Reading::Bytes3High:
            return Bytes3High(o);
        case Reading::Bytes3Low:
            return Bytes3Low(o);
        }
        return 0;
    }

  private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
};

} // namespace orv
