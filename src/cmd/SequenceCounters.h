#pragma once
// The four 14-bit telecommand sequence counters A-D, chosen by secondary header and enable time,
// with the number of counts each gave since the last successful transmission so that a message
// that does not go out can give them back.

#include <array>
#include <cstdint>

namespace orv {

class SequenceCounters {
  public:
    static constexpr int kCount = 4;
    static constexpr unsigned kLimit = 16384; // counts run 0..16383

    // 0..3 for A..D.
    static int choose(bool secondaryHeader, bool enableTimeSet) {
        return (secondaryHeader ? 2 : 0) + (enableTimeSet ? 1 : 0);
    }

    // The count the next packet takes from counter i; the counter then advances (16383 wraps
    // to 0), one increment since send is noted and the counter's type number remembered.
    unsigned take(int i);
    // Every counter goes back by its own increments since send, never below 0; increments 0.
    void giveBack();
    void clearIncrements() { m_increments.fill(0); }

    unsigned value(int i) const { return m_values[i]; }
    void set(int i, unsigned v) { m_values[i] = v % kLimit; }
    unsigned increments(int i) const { return m_increments[i]; }
    // Type number 1..4 (A..D) of the counter the last packet used; 0 before the first.
    int lastType() const { return m_lastType; }
    void setLastType(int type) { m_lastType = type; }

  private:
    std::array<unsigned, kCount> m_values{};
    std::array<unsigned, kCount> m_increments{};
    int m_lastType = 0;
};

} // namespace orv
