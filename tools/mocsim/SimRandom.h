#pragma once
// The simulator's random numbers: a small generator (splitmix64), cheap enough to draw a few
// numbers per point and packet, and repeatable from the --random-start value.

#include <cstdint>

namespace orv::sim {

class SimRandom {
  public:
    explicit SimRandom(std::uint64_t start) : m_state(start * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0 .. n-1 (n > 0).
    std::uint32_t below(std::uint32_t n) {
        return std::uint32_t(((next() >> 32) * std::uint64_t(n)) >> 32);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double between(double a, double b) { return a + (b - a) * unit(); }
    // True once in `n` draws on average.
    bool oneIn(std::uint32_t n) { return below(n) == 0; }

  private:
    std::uint64_t m_state;
};

} // namespace orv::sim
