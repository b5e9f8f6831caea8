#pragma once
// The simulator serves one console at a time on each port: a newer connection replaces the
// older one.

#include <QtNetwork/QTcpSocket>

namespace orv::sim {

inline void replaceConsoleConnection(QTcpSocket*& link, QTcpSocket* incoming, QObject* owner) {
    if (link) {
        link->disconnect(owner);
        link->abort();
        link->deleteLater();
    }
    link = incoming;
}

} // namespace orv::sim
