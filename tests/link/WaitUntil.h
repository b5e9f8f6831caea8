#pragma once
// Runs the event loop until the condition holds or the time is up: tests over sockets wait for
// what they expect, never for a fixed time.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

namespace orv::test {

template <class Pred> bool waitUntil(Pred pred, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace orv::test
