#pragma once
// Calendar time and blocking waits come from a clock the console is given, so that tests can set
// midnight or a day of the year and never sleep.

#include <cstdint>
#include <ctime>
#include <string>

namespace orv {

struct LocalTime {
    int year = 2000; // four digits
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfYear = 0; // 0-365, as the C library counts
    std::int64_t epochSeconds = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    // Blocks the console for the given time (the run-time's Delay).
    virtual void delay(double seconds) = 0;
};

class SystemClock : public Clock {
  public:
    LocalTime now() const override;
    void delay(double seconds) override;
};

// A clock that stands still until told to move; delay() moves it instead of sleeping.
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t epochSeconds = 1402421220) : m_epoch(epochSeconds) {}
    LocalTime now() const override;
    void delay(double seconds) override {
        m_epoch += std::int64_t(seconds);
        m_delayed += seconds;
    }
    void set(std::int64_t epochSeconds) { m_epoch = epochSeconds; }
    void advance(std::int64_t seconds) { m_epoch += seconds; }
    double totalDelay() const { return m_delayed; }

  private:
    std::int64_t m_epoch;
    double m_delayed = 0;
};

// Both clocks read local time through the C library, so TZ decides what "local" is.
LocalTime localTimeOf(std::int64_t epochSeconds);

// "MM-DD-YYYY" and "HH:MM:SS", the run-time's date and time strings.
std::string dateString(const LocalTime& t);
std::string timeString(const LocalTime& t);

} // namespace orv
