/*
 * Passes a Qt timer's time-outs to the tick function while the gate is open. reset() restarts the
 * last period, even after stop(), and does nothing before the first start().
 */
#include "rt/TickTimer.h"

#include <QtCore/QTimer>

namespace orv {

TickTimer::TickTimer(EventGate& gate, std::function<void()> tick)
    : m_gate(gate), m_tick(std::move(tick)), m_timer(std::make_unique<QTimer>()) {
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        if (!m_gate.closed()) m_tick();
    });
}

TickTimer::~TickTimer() = default;

void TickTimer::start(int periodMs) {
    m_period = periodMs;
    m_timer->start(periodMs);
}

void TickTimer::stop() {
    m_timer->stop();
}

void TickTimer::reset() {
    if (m_period > 0) m_timer->start(m_period);
}

} // namespace orv
