#pragma once
// Reading the current value of a point back as a number. The values are stored as short
// decimal texts ("12.01", "-3", "40"); for those, the whole digits over a power of ten give
// exactly what the C library's atof gives (both numbers are exact in a double and the division
// rounds once), at a fraction of its cost. Anything else goes to atof itself.

#include <cstdlib>

namespace orv {

inline double readDecimal(const char* text) {
    const char* c = text;
    const bool negative = *c == '-';
    if (negative) ++c;
    unsigned long long digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (;; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits = digits * 10 + unsigned(*c - '0');
            ++count;
            if (point) ++fraction;
        } else if (*c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // 15 digits stay below 2^53; powers of ten up to 10^22 are exact.
    if (*c != '\0' || count == 0 || count > 15) return std::atof(text);
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = double(digits) / kPowers[fraction];
    return negative ? -value : value;
}

} // namespace orv
