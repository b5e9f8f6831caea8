#pragma once
// The main window's periodic timer. Ticks do not run while a popup is open; a tick due meanwhile
// is simply not run, as the console's own timer would not fire inside a modal dialog.

#include "rt/EventGate.h"

#include <functional>
#include <memory>

class QTimer;

namespace orv {

class TickTimer {
  public:
    TickTimer(EventGate& gate, std::function<void()> tick);
    ~TickTimer();
    void start(int periodMs);
    void stop();
    // The first tick then comes one full period later (the run-time's ResetTimer).
    void reset();
    int periodMs() const { return m_period; }

  private:
    EventGate& m_gate;
    std::function<void()> m_tick;
    std::unique_ptr<QTimer> m_timer;
    int m_period = 0;
};

} // namespace orv
