#pragma once
// The main window's timer callback: the console's clock. Each tick runs the periodic duties in a
// fixed order; thresholds count ticks.

namespace orv {

class Console;
struct UiEvent;

class Supervisor {
public:
    explicit Supervisor(Console& console) : m_console(console) {}

    int Tick();
    int ResetTime(const UiEvent& event);
    unsigned tickCounter() const { return m_tickCounter; }

private:
    void showClock();

    Console& m_console;
    unsigned m_tickCounter = 0;
};

} // namespace orv
