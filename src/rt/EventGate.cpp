#include "rt/EventGate.h"

namespace orv {

void EventGate::leave() {
    if (m_depth > 0) --m_depth;
    // A wake-up may open another popup; what it leaves waiting runs when that one closes.
    while (m_depth == 0 && !m_waiting.empty()) {
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (auto& wake : waiting)
            wake();
    }
}

void EventGate::whenOpen(std::function<void()> wake) {
    if (m_depth == 0)
        wake();
    else
        m_waiting.push_back(std::move(wake));
}

} // namespace orv
