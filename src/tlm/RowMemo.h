#pragma once
// What a page row remembers between packets, so that a row whose inputs did not change costs a
// comparison instead of a conversion, a text, a store, a check and its field updates.

#include "tlm/LimitChecker.h"

#include <array>
#include <cstdint>

namespace orv {

// Which database row the row's mnemonic found and that row's numbers, kept while the
// database's generation stays; and the inputs (raw reading and gates) it last decoded, in which
// context, and whether that pass left a persistence count running. The same inputs again in the
// same context, with nothing counting, would show, store and colour nothing new: the row is
// skipped.
struct RowMemo {
    std::uint64_t generation = ~std::uint64_t(0);
    int row = -1;
    int byteOffset = 0;
    double gain = 1, offset = 0, gainB = 1, offsetB = 0;
    RowLimits limits;
    std::uint64_t inputs = 0;
    std::uint64_t context = 0; // 0: never decoded
    bool settled = false;
};

// What a row's status judgements keep from packet to packet: a persistence counter per bit or
// field, the last values of multi-bit fields (whose counters restart when the value changes),
// and whether its missing code block was reported. Never reset while the console runs.
struct RowCounters {
    std::array<std::uint8_t, 16> count{};
    std::array<int, 2> last{-1, -1};
    bool blockReported = false;
};

} // namespace orv
