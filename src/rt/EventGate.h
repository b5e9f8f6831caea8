#pragma once
// While a popup is open the telemetry road keeps running, but what the order of the operator's
// decisions depends on (ticks, the command link, the partner server, lines typed for the
// operator) waits. Held sources of events ask the gate first and, when it is closed, leave a
// wake-up to run once it opens again.

#include <functional>
#include <vector>

namespace orv {

// What a source of events does while a popup is open.
enum class DuringPopup {
    Held, // its events wait until the popup closes
    Runs, // its events are handled at once
};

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
