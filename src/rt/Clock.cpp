/*
 * Turns seconds since the epoch into local calendar fields and formats them as text. Both clocks
 * pass through localTimeOf, the system one with the current time and the manual one with its
 * stored number.
 */
#include "rt/Clock.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace orv {

LocalTime localTimeOf(std::int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    // The C library counts years from 1900 and months from 0, so 114 and 5 become 2014 and 6.
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.dayOfYear = tm.tm_yday;
    lt.epochSeconds = epochSeconds;
    return lt;
}

LocalTime SystemClock::now() const {
    return localTimeOf(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
}

void SystemClock::delay(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

LocalTime ManualClock::now() const {
    return localTimeOf(m_epoch);
}

std::string dateString(const LocalTime& t) {
    char buf[16];
    // Zero padding keeps the width fixed: 5 March 2014 gives "03-05-2014".
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buf;
}

std::string timeString(const LocalTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

} // namespace orv
