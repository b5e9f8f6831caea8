#include "link/ScmCollector.h"

#include <cstring>

namespace orv {

ScmCollector::Outcome ScmCollector::add(const std::uint8_t* block, std::size_t size) {
    if (m_received + size > kScmMax) return Outcome::TooManyBytes;
    std::memcpy(m_bytes.data() + m_received, block, size);
    m_received += size;
    if (m_expected == 0) {
        // Judged once the six digits are in, not on a first block that may be shorter.
        if (m_received < kLengthEnd) return Outcome::Partial;
        std::size_t announced = 0;
        for (std::size_t i = 4; i < kLengthEnd; ++i) {
            if (m_bytes[i] < '0' || m_bytes[i] > '9') return Outcome::NotAnScm;
            announced = announced * 10 + std::size_t(m_bytes[i] - '0');
        }
        if (announced + 14 > kScmMax) return Outcome::TooManyBytes;
        m_expected = announced + 14;
    }
    if (m_received == m_expected) return Outcome::Complete;
    return m_received > m_expected ? Outcome::TooManyBytes : Outcome::Partial;
}

} // namespace orv
