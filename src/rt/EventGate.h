#pragma once
// The console's callbacks do not run while a popup is open. Sources of events (sockets, the tick
// timer) ask the gate first and, when it is closed, leave a wake-up to run once it opens again.

#include <functional>
#include <vector>

namespace orv {

class EventGate {
  public:
    bool closed() const { return m_depth > 0; }
    void enter() { ++m_depth; }
    void leave();
    // Runs `wake` when the gate opens (at once if it is open).
    void whenOpen(std::function<void()> wake);

  private:
    int m_depth = 0;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace orv
