#include "rt/TcpServer.h"

#include "rt/OutputQueue.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace orv {

struct TcpServer::Client {
    explicit Client(std::size_t bound) : queue(bound) {}
    std::unique_ptr<QTcpSocket> socket;
    OutputQueue queue;
    bool draining = false;
    QElapsedTimer stalledSince; // valid while output waits to drain
    std::string address;        // kept from the connection: a closed socket forgets its peer
    std::string name;           // the peer's name, once looked up
    bool named = false;         // its name answered, or its wait for it over
    bool announced = false;     // its connection reported; until then its events wait
    bool closedEarly = false;   // it closed before its connection was reported
    bool wakePending = false;
};

namespace {
// Bytes handed to a socket ahead of what the system has taken: the socket's own buffer stays
// this small, the rest waits in the client's queue.
constexpr qint64 kSocketAhead = 64 * 1024;

// IPv4 peers reached through a dual-stack socket read as plain dotted addresses.
std::string plainAddress(const QHostAddress& a) {
    bool ok = false;
    quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString().toStdString() : a.toString().toStdString();
}

// The system's reverse lookup, run on Qt's own threads: a slow or absent name server delays
// one client's report, never the event loop.
void systemNameLookup(const std::string& address, QObject& context,
                      std::function<void(std::string)> done) {
    QHostInfo::lookupHost(
        QString::fromStdString(address), &context, [done = std::move(done)](const QHostInfo& info) {
            const bool named = info.error() == QHostInfo::NoError &&
                               info.hostName() != info.addresses().value(0).toString();
            done(named ? info.hostName().toStdString() : std::string());
        });
}
} // namespace

TcpServer::TcpServer(EventGate& gate, DuringPopup during, Callback callback,
                     std::size_t outputBound)
    : m_gate(gate), m_during(during), m_callback(std::move(callback)), m_outputBound(outputBound),
      m_drainTimer(std::make_unique<QTimer>()), m_nameLookup(systemNameLookup),
      m_alive(std::make_shared<bool>(true)) {
    m_drainTimer->setSingleShot(true);
    QObject::connect(m_drainTimer.get(), &QTimer::timeout, [this] { drain(); });
}

// The flag goes false before anything is torn down: an event still waiting in the gate or in Qt's
// queue checks it before it touches a member.
TcpServer::~TcpServer() {
    *m_alive = false;
    close();
}

// A second call drops the earlier server and its clients. An address that does not parse gives a
// null host and fails like a port that cannot be bound.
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
    m_unannounced.clear();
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
            // Cleared before the callback, so that bytes arriving while it runs can raise another
            // event.
            it->second->wakePending = false;
            // The callback for an earlier event may already have read these bytes.
            if (it->second->socket->bytesAvailable() == 0) return;
        }
        m_callback(client, event, error);
        // Retired only after the callback, which can thus still ask for the peer's address. If the
        // callback dropped the client itself, retire() finds no handle and returns.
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
        auto c = std::make_unique<Client>(m_outputBound);
        c->socket.reset(s);
        s->setParent(nullptr);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c->address = plainAddress(s->peerAddress());
        QObject::connect(s, &QTcpSocket::readyRead, [this, handle] {
            auto it = m_clients.find(handle);
            if (it == m_clients.end() || !it->second->announced || it->second->wakePending) return;
            it->second->wakePending = true;
            deliver(handle, TcpEvent::DataReady, NoError);
        });
        QObject::connect(s, &QTcpSocket::bytesWritten, [this, handle](qint64) {
            auto it = m_clients.find(handle);
            if (it == m_clients.end()) return;
            // The system took bytes: the client is moving, and there is room for more.
            it->second->stalledSince.restart();
            drain(*it->second);
        });
        // Reported at the next pass: a socket that fails inside a write closes itself there,
        // and its client must outlive that call.
        std::weak_ptr<bool> alive = m_alive;
        QObject::connect(
            s, &QTcpSocket::disconnected, s,
            [this, handle, alive] {
                if (alive.expired() || !*alive.lock()) return;
                auto it = m_clients.find(handle);
                if (it != m_clients.end() && !it->second->announced) {
                    it->second->closedEarly = true;
                    return;
                }
                deliver(handle, TcpEvent::Disconnected, ConnectionClosed);
            },
            Qt::QueuedConnection);
        const std::string address = c->address;
        m_clients.emplace(handle, std::move(c));
        m_unannounced.push_back(handle);
        // Both answers belong to the socket and are dropped with it; a closed server's socket
        // lives on until its deferred deletion, so they also ask whether the server does.
        m_nameLookup(address, *s, [this, handle, alive](std::string name) {
            if (alive.expired() || !*alive.lock()) return;
            auto it = m_clients.find(handle);
            if (it == m_clients.end()) return;
            it->second->name = std::move(name);
            it->second->named = true;
            announceInOrder();
        });
        QTimer::singleShot(m_nameWaitMs, s, [this, handle, alive] {
            if (alive.expired() || !*alive.lock()) return;
            auto it = m_clients.find(handle);
            if (it == m_clients.end()) return;
            it->second->named = true;
            announceInOrder();
        });
    }
}

// Clients are reported in the order they connected, each once its name is known: the first to
// connect is the first to get a row.
void TcpServer::announceInOrder() {
    while (!m_unannounced.empty()) {
        auto it = m_clients.find(m_unannounced.front());
        if (it != m_clients.end() && !it->second->named) return;
        const int client = m_unannounced.front();
        m_unannounced.pop_front();
        if (it != m_clients.end()) announce(client);
    }
}

void TcpServer::announce(int client) {
    auto it = m_clients.find(client);
    if (it == m_clients.end() || it->second->announced) return;
    Client& c = *it->second;
    c.announced = true;
    const bool closed = c.closedEarly;
    const bool waiting = c.socket->bytesAvailable() > 0;
    deliver(client, TcpEvent::Connected, NoError);
    if (closed) {
        deliver(client, TcpEvent::Disconnected, ConnectionClosed);
    } else if (waiting && m_clients.count(client)) {
        m_clients[client]->wakePending = true;
        deliver(client, TcpEvent::DataReady, NoError);
    }
}

void TcpServer::setNameLookup(NameLookup lookup, int waitMs) {
    m_nameLookup = std::move(lookup);
    m_nameWaitMs = waitMs;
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
    // With stallMs 5000, output of which the system has taken nothing for 5000 ms makes this write
    // fail. The limit is only looked at here, when somebody writes.
    if (c.stalledSince.isValid() && c.stalledSince.elapsed() >= stallMs) return TimeOutErr;
    if (length < 0) return InvalidParameter;
    if (!c.queue.push(data, std::size_t(length))) return OutOfMemory;
    // A clock already running is left alone, or steady writing would keep putting off the
    // time-out.
    if (!c.stalledSince.isValid()) c.stalledSince.start();
    scheduleDrain();
    return length;
}

void TcpServer::scheduleDrain() {
    // Several writes within one pass share a single timer shot.
    if (!m_drainTimer->isActive()) m_drainTimer->start(0);
}

void TcpServer::drain() {
    for (auto& [handle, c] : m_clients)
        drain(*c);
}

void TcpServer::drain(Client& c) {
    if (c.draining) return; // the socket reports bytes written from inside its own flush
    c.draining = true;
    QTcpSocket& s = *c.socket;
    while (!c.queue.empty() && s.state() == QAbstractSocket::ConnectedState) {
        // With 60000 bytes still in the socket, room is 65536 - 60000 = 5536, and no more than
        // that leaves the queue in this round.
        qint64 room = kSocketAhead - s.bytesToWrite();
        if (room <= 0) {
            // Hands the system what it takes now; the rest leaves when it has room again.
            s.flush();
            // The system is full: bytesWritten calls drain() again once it has taken some.
            if (s.bytesToWrite() >= kSocketAhead) break;
            continue;
        }
        std::string_view front = c.queue.front();
        qint64 n = std::min<qint64>(room, qint64(front.size()));
        qint64 taken = s.write(front.data(), n);
        if (taken <= 0) break;
        c.queue.pop(std::size_t(taken));
    }
    if (s.bytesToWrite() > 0) s.flush();
    // The stall clock stops only when both the queue and the socket's own buffer are empty.
    if (c.queue.empty() && s.bytesToWrite() == 0) c.stalledSince.invalidate();
    c.draining = false;
}

std::int64_t TcpServer::pendingOutput(int client) const {
    auto it = m_clients.find(client);
    if (it == m_clients.end()) return 0;
    return std::int64_t(it->second->queue.size()) + it->second->socket->bytesToWrite();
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
    return it == m_clients.end() ? std::string() : it->second->name;
}

bool TcpServer::hasClient(int client) const {
    return m_clients.count(client) != 0;
}

} // namespace orv
