#pragma once
// A partner's SCM collected across reads up to the length it announces (bytes 4-9, six decimal
// digits, plus 14), in a buffer of fixed size: nothing is sized from what a partner announces,
// and a length that cannot be is refused as soon as its digits are in.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

class ScmCollector {
  public:
    static constexpr std::size_t kScmMax = 110000;
    static constexpr std::size_t kLengthEnd = 10; // the announced length is bytes 4-9

    enum class Outcome {
        Partial,      // more bytes are to come
        Complete,     // the announced length is in
        NotAnScm,     // the length is not six digits
        TooManyBytes, // more than announced, or an announcement above kScmMax in all
    };

    ScmCollector() : m_bytes(kScmMax) {}

    // Appends one block. After any outcome but Partial the caller takes what is held and
    // discards it.
    Outcome add(const std::uint8_t* block, std::size_t size);
    bool collecting() const { return m_received != 0; }
    const std::uint8_t* bytes() const { return m_bytes.data(); }
    std::size_t received() const { return m_received; }
    // The bytes stay where they are until the next add: a caller may hand them on after this.
    void discard() {
        m_received = 0;
        m_expected = 0;
    }

  private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_received = 0;
    std::size_t m_expected = 0; // 0 until the length digits are in
};

} // namespace orv
