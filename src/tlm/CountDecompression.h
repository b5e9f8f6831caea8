#pragma once
// Compressed counters in housekeeping: codes below 32 stand for themselves; above, the low four
// bits are a mantissa (with an implied 16) and the high four bits an exponent.

#include <array>

namespace orv {

constexpr std::array<int, 256> makeCountDecompressionTable() {
    std::array<int, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c < 32 ? c : (16 + c % 16) << (c / 16 - 1);
    return t;
}

inline constexpr std::array<int, 256> kCountDecompression = makeCountDecompressionTable();

} // namespace orv
