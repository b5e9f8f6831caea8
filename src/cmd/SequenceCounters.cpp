/*
 * take hands out counts and tallies them per counter, so giveBack can rewind: value 1 with 3
 * increments becomes 0, not 16382.
 */
#include "cmd/SequenceCounters.h"

namespace orv {

unsigned SequenceCounters::take(int i) {
    unsigned count = m_values[i];
    m_values[i] = (count + 1) % kLimit;
    ++m_increments[i];
    m_lastType = i + 1;
    return count;
}

void SequenceCounters::giveBack() {
    for (int i = 0; i < kCount; ++i) {
        m_values[i] = m_increments[i] > m_values[i] ? 0 : m_values[i] - m_increments[i];
        m_increments[i] = 0;
    }
}

} // namespace orv
