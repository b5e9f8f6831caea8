/*
 * Wraps a QTcpSocket and reports its connection, data and close events to one owner callback. A
 * connection is made either by waiting for it or in the background, and the data and close
 * handlers are attached once it stands. For a held link those handlers go through the event gate,
 * which runs them when it opens. The owner may destroy the client in the meantime, so deferred
 * handlers check a shared alive flag before they touch it.
 */
#include "rt/TcpClient.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

namespace orv {

TcpClient::TcpClient(EventGate& gate, DuringPopup during, Callback callback)
    : m_socket(std::make_unique<QTcpSocket>()), m_gate(gate), m_during(during),
      m_callback(std::move(callback)), m_alive(std::make_shared<bool>(true)) {}

// The flag is cleared first, so work still waiting at the gate returns without touching this
// object. Signals are disconnected before the abort, so closing here does not reach the callback.
TcpClient::~TcpClient() {
    *m_alive = false;
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
        // The owner may drop the link from inside one of the socket's own signals.
        m_socket.release()->deleteLater();
    }
}

std::unique_ptr<TcpClient> TcpClient::connectTo(const std::string& host, int port, int timeoutMs,
                                                EventGate& gate, DuringPopup during,
                                                Callback callback, int& error) {
    error = NoError;
    if (port <= 0 || port > 65535) {
        error = InvalidParameter;
        return nullptr;
    }
    std::unique_ptr<TcpClient> client(new TcpClient(gate, during, std::move(callback)));
    QTcpSocket& s = *client->m_socket;
    s.connectToHost(QString::fromStdString(host), quint16(port));
    if (!s.waitForConnected(timeoutMs)) {
        error = s.error() == QAbstractSocket::SocketTimeoutError ? TimeOutErr
                                                                 : UnableToEstablishConnection;
        return nullptr;
    }
    // The handlers are attached only after success, so a failed attempt is told through null and
    // error while the callback stays silent.
    client->watchData();
    return client;
}

std::unique_ptr<TcpClient> TcpClient::connectInBackground(const std::string& host, int port,
                                                          int timeoutMs, EventGate& gate,
                                                          DuringPopup during, Callback callback) {
    if (port <= 0 || port > 65535) return nullptr;
    std::unique_ptr<TcpClient> client(new TcpClient(gate, during, std::move(callback)));
    TcpClient* self = client.get();
    QTcpSocket& s = *client->m_socket;
    // Until the connection stands, its first outcome is the only one reported.
    auto settled = std::make_shared<bool>(false);
    QObject::connect(&s, &QTcpSocket::connected, &s, [self, settled] {
        *settled = true;
        self->watchData();
        self->m_callback(TcpEvent::Connected, NoError);
    });
    // Errors after the connection stood are ignored here; a later loss arrives through
    // closedByPeer.
    QObject::connect(&s, &QTcpSocket::errorOccurred, &s, [self, settled] {
        if (*settled) return;
        *settled = true;
        self->m_socket->abort();
        self->m_callback(TcpEvent::Disconnected, UnableToEstablishConnection);
    });
    QTimer::singleShot(timeoutMs, &s, [self, settled] {
        if (*settled) return;
        *settled = true;
        self->m_socket->abort();
        self->m_callback(TcpEvent::Disconnected, TimeOutErr);
    });
    s.connectToHost(QString::fromStdString(host), quint16(port));
    return client;
}

void TcpClient::watchData() {
    QTcpSocket& s = *m_socket;
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A pass of the data-ready handler takes at most this much, so the event loop (relay
    // output, timers, the other link) runs between passes however fast the MOC sends.
    s.setReadBufferSize(kReadBufferBytes);
    QObject::connect(&s, &QTcpSocket::readyRead, [this] { dataArrived(); });
    QObject::connect(&s, &QTcpSocket::disconnected, [this] { closedByPeer(); });
}

// While the link is held, many arrivals share one wake queued at the gate; m_wakePending marks
// that it is already there.
void TcpClient::dataArrived() {
    if (m_wakePending) return;
    if (!held()) {
        m_callback(TcpEvent::DataReady, NoError);
        return;
    }
    m_wakePending = true;
    std::weak_ptr<bool> alive = m_alive;
    m_gate.whenOpen([this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        m_wakePending = false;
        // The owner may have read the bytes before the gate opened, so an empty buffer is not
        // announced.
        if (bytesAvailable() > 0) m_callback(TcpEvent::DataReady, NoError);
    });
}

void TcpClient::closedByPeer() {
    std::weak_ptr<bool> alive = m_alive;
    auto report = [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        // Bytes that came before the close are still the peer's last words; read them first.
        if (bytesAvailable() > 0) m_callback(TcpEvent::DataReady, NoError);
        // The DataReady callback may have destroyed this client, so the flag is checked a second
        // time.
        if (alive.expired() || !*alive.lock()) return;
        m_callback(TcpEvent::Disconnected, ConnectionClosed);
    };
    if (held())
        m_gate.whenOpen(std::move(report));
    else
        report();
}

// Bytes buffered before the peer closed can still be read; the error comes only once the link is
// down and the buffer is empty.
int TcpClient::read(char* buffer, int maxBytes) {
    if (!isOpen() && bytesAvailable() == 0) return NoConnectionEstablished;
    qint64 n = m_socket->read(buffer, maxBytes);
    return n < 0 ? ReadFailed : int(n);
}

std::int64_t TcpClient::bytesAvailable() const {
    return m_socket ? m_socket->bytesAvailable() : 0;
}

// After a time-out the unsent bytes stay queued in the socket, so repeating the call with the same
// data could send them twice.
int TcpClient::write(const char* data, int length, int timeoutMs) {
    if (!isOpen()) return NoConnectionEstablished;
    qint64 n = m_socket->write(data, length);
    if (n < 0) return WriteFailed;
    while (m_socket->bytesToWrite() > 0)
        if (!m_socket->waitForBytesWritten(timeoutMs)) return TimeOutErr;
    return int(n);
}

// The signals go first, so a close by the owner raises no Disconnected event. The socket object is
// kept, and later reads and writes return NoConnectionEstablished.
void TcpClient::disconnect() {
    if (!m_socket) return;
    m_socket->disconnect();
    m_socket->abort();
}

bool TcpClient::isOpen() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

} // namespace orv
