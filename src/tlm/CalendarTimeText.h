#pragma once
// On-board times as the pages write them: "2014 JUN  5 17:27:38", UTC, the day padded with a
// blank, built without the C library's formatter.

#include "tlm/FixedText.h"

#include <ctime>

namespace orv {

// Appends the calendar time of `seconds` (since 1970, UTC); nothing when it has none.
template <std::size_t N> void appendCalendarTime(FixedText<N>& text, long long seconds) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::time_t tt = std::time_t(seconds);
    std::tm tm{};
    if (!gmtime_r(&tt, &tm)) return;
    char year[24], clock[12];
    formatSigned(year, sizeof year, (long long)tm.tm_year + 1900);
    const char day[3] = {tm.tm_mday < 10 ? ' ' : char('0' + tm.tm_mday / 10),
                         char('0' + tm.tm_mday % 10), '\0'};
    char* c = putTwoDigits(clock, tm.tm_hour);
    *c++ = ':';
    c = putTwoDigits(c, tm.tm_min);
    *c++ = ':';
    c = putTwoDigits(c, tm.tm_sec);
    *c = '\0';
    text << year << " " << kMonths[tm.tm_mon % 12] << " " << day << " " << clock;
}

// Appends a fraction of a second in [0, 1) as its point and `decimals` digits (".50").
template <std::size_t N> void appendFraction(FixedText<N>& text, double fraction, int decimals) {
    char digits[40];
    const std::size_t n = formatFixed(digits, sizeof digits, fraction, decimals);
    // "0.50" or "1.00" after rounding: the text from its point on.
    for (std::size_t i = 0; i < n; ++i)
        if (digits[i] == '.') {
            text << std::string_view(digits + i, n - i);
            return;
        }
}

} // namespace orv
