#include "rt/TcpServer.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace orv {

struct TcpServer::Client {
    std::unique_ptr<QTcpSocket> socket;
    QElapsedTimer stalledSince; // valid while output waits to drain
    std::string address;        // kept from the connection: a closed socket forgets its peer
    bool wakePending = false;
};

namespace {
// IPv4 peers reached through a dual-stack socket read as plain dotted addresses.
std::string plainAddress(const QHostAddress& a) {
    bool ok = false;
    quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString().toStdString() : a.toString().toStdString();
}
} // namespace

TcpServer::TcpServer(EventGate& gate, DuringPopup during, Callback callback)
    : m_gate(gate), m_during(during), m_callback(std::move(callback)),
      m_alive(std::make_shared<bool>(true)) {}

TcpServer::~TcpServer() {
    *m_alive = false;
    close();
}

int TcpServer::listen(const std::string& address, int port) {
    close();
    m_server = std::make_unique<QTcpServer>();
    QHostAddress host = address.empty() ? QHostAddress(QHostAddress::Any)
                                        : QHostAddress(QString::fromStdString(address));
    if (host.isNull() || !m_server->listen(host, quint16(port))) {
        m_server.reset();
        return UnableToRegisterService;
    }
    QObject::connect(m_server.get(), &QTcpServer::newConnection, [this] { accept(); });
    return NoError;
}

void TcpServer::close() {
    for (auto& [h, c] : m_clients) {
        c->socket->disconnect();
        c->socket->abort();
        c->socket.release()->deleteLater();
    }
    m_clients.clear();
    if (m_server) m_server->close();
    m_server.reset();
}

bool TcpServer::isListening() const {
    return m_server && m_server->isListening();
}
int TcpServer::port() const {
    return m_server ? m_server->serverPort() : 0;
}

void TcpServer::deliver(int client, TcpEvent event, int error) {
    std::weak_ptr<bool> alive = m_alive;
    auto handle = [this, alive, client, event, error] {
        if (alive.expired() || !*alive.lock()) return;
        auto it = m_clients.find(client);
        if (event == TcpEvent::DataReady) {
            if (it == m_clients.end()) return;
            it->second->wakePending = false;
            if (it->second->socket->bytesAvailable() == 0) return;
        }
        m_callback(client, event, error);
        if (event == TcpEvent::Disconnected) retire(client);
    };
    if (m_during == DuringPopup::Held)
        m_gate.whenOpen(std::move(handle));
    else
        handle();
}

void TcpServer::accept() {
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        int handle = m_nextHandle++;
        auto c = std::make_unique<Client>();
        c->socket.reset(s);
        s->setParent(nullptr);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c->address = plainAddress(s->peerAddress());
        QObject::connect(s, &QTcpSocket::readyRead, [this, handle] {
            auto it = m_clients.find(handle);
            if (it == m_clients.end() || it->second->wakePending) return;
            it->second->wakePending = true;
            deliver(handle, TcpEvent::DataReady, NoError);
        });
        QObject::connect(s, &QTcpSocket::bytesWritten, [this, handle](qint64) {
            auto it = m_clients.find(handle);
            if (it == m_clients.end()) return;
            if (it->second->socket->bytesToWrite() == 0)
                it->second->stalledSince.invalidate();
            else
                it->second->stalledSince.restart();
        });
        QObject::connect(s, &QTcpSocket::disconnected, [this, handle] {
            deliver(handle, TcpEvent::Disconnected, ConnectionClosed);
        });
        m_clients.emplace(handle, std::move(c));
        deliver(handle, TcpEvent::Connected, NoError);
    }
}

int TcpServer::read(int client, char* buffer, int maxBytes) {
    auto it = m_clients.find(client);
    if (it == m_clients.end()) return NoConnectionEstablished;
    qint64 n = it->second->socket->read(buffer, maxBytes);
    return n < 0 ? ReadFailed : int(n);
}

std::int64_t TcpServer::bytesAvailable(int client) const {
    auto it = m_clients.find(client);
    return it == m_clients.end() ? 0 : it->second->socket->bytesAvailable();
}

int TcpServer::write(int client, const char* data, int length, int stallMs) {
    auto it = m_clients.find(client);
    if (it == m_clients.end()) return NoConnectionEstablished;
    Client& c = *it->second;
    if (c.socket->state() != QAbstractSocket::ConnectedState) return WriteFailed;
    if (c.stalledSince.isValid() && c.stalledSince.elapsed() >= stallMs) return TimeOutErr;
    qint64 n = c.socket->write(data, length);
    if (n < 0) return WriteFailed;
    if (!c.stalledSince.isValid() && c.socket->bytesToWrite() > 0) c.stalledSince.start();
    return int(n);
}

std::int64_t TcpServer::pendingOutput(int client) const {
    auto it = m_clients.find(client);
    return it == m_clients.end() ? 0 : it->second->socket->bytesToWrite();
}

void TcpServer::disconnectClient(int client) {
    auto it = m_clients.find(client);
    if (it == m_clients.end()) return;
    it->second->socket->disconnect();
    it->second->socket->abort();
    retire(client);
}

void TcpServer::retire(int client) {
    auto it = m_clients.find(client);
    if (it == m_clients.end()) return;
    // The socket may be inside one of its own signals right now: Qt deletes it afterwards.
    it->second->socket->disconnect();
    it->second->socket.release()->deleteLater();
    m_clients.erase(it);
}

std::string TcpServer::peerAddress(int client) const {
    auto it = m_clients.find(client);
    return it == m_clients.end() ? std::string() : it->second->address;
}

std::string TcpServer::peerName(int client) const {
    auto it = m_clients.find(client);
    if (it == m_clients.end()) return {};
    QString name = it->second->socket->peerName();
    if (name.isEmpty() && !it->second->address.empty())
        name = QHostInfo::fromName(QString::fromStdString(peerAddress(client))).hostName();
    return name.toStdString();
}

bool TcpServer::hasClient(int client) const {
    return m_clients.count(client) != 0;
}

} // namespace orv
