#pragma once
// A TCP server of the run-time: clients get integer handles, events reach one callback, and
// writes never block. Each client's output waits in a queue of its own (OutputQueue) with a
// bound; every client's queue is handed to the system at the next pass of the event loop after
// a write, and again whenever its socket has taken bytes, so output leaves while input keeps
// arriving. A client over its bound, or whose output has not drained for the write time-out,
// is reported so the caller can drop it without stalling anyone else. A held server's events
// wait while a popup is open. A new client's name is looked up without blocking: its connection
// is reported once the name is known, or after kNameWaitMs with its address alone, in the order
// clients connected, and what it sends meanwhile waits.

#include "rt/EventGate.h"
#include "rt/TcpError.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QObject;
class QTcpServer;
class QTcpSocket;
class QElapsedTimer;
class QTimer;

namespace orv {

class TcpServer {
  public:
    using Callback = std::function<void(int client, TcpEvent event, int error)>;
    // Looks up the name of an address and calls done with it (empty when there is none), later
    // or at once; never blocks.
    using NameLookup = std::function<void(const std::string& address, QObject& context,
                                          std::function<void(std::string name)> done)>;
    // How long a connection waits for its peer's name before it is reported without it.
    static constexpr int kNameWaitMs = 2000;

    // Output a client may have waiting before writes to it fail with OutOfMemory.
    static constexpr std::size_t kDefaultOutputBound = 1024 * 1024;

    TcpServer(EventGate& gate, DuringPopup during, Callback callback,
              std::size_t outputBound = kDefaultOutputBound);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on address:port (port 0 lets the system choose). Returns NoError or
    // UnableToRegisterService.
    int listen(const std::string& address, int port);
    void close();
    bool isListening() const;
    int port() const;

    int read(int client, char* buffer, int maxBytes);
    std::int64_t bytesAvailable(int client) const;
    // Queues the bytes; returns the count, or a negative error: the client is gone, has not
    // drained its earlier output for stallMs (TimeOutErr), or the bytes would take its queue
    // past the bound (OutOfMemory; nothing is queued).
    int write(int client, const char* data, int length, int stallMs);
    // Bytes queued for the client and not yet taken by the system.
    std::int64_t pendingOutput(int client) const;
    // Hands every client's queue to the system as far as it takes it (done at every pass of
    // the event loop after a write; callers need not).
    void drain();
    void disconnectClient(int client);
    std::string peerAddress(int client) const;
    // The peer's name as looked up when it connected; empty when it has none.
    std::string peerName(int client) const;
    // Replaces the system's name lookup (tests stand in for a name server that never answers).
    void setNameLookup(NameLookup lookup, int waitMs = kNameWaitMs);
    bool hasClient(int client) const;

  private:
    struct Client;
    void accept();
    void announceInOrder();
    void announce(int client);
    void deliver(int client, TcpEvent event, int error);
    void retire(int client);
    void drain(Client& c);
    void scheduleDrain();

    EventGate& m_gate;
    DuringPopup m_during;
    Callback m_callback;
    std::unique_ptr<QTcpServer> m_server;
    std::map<int, std::unique_ptr<Client>> m_clients;
    std::deque<int> m_unannounced; // connected, not yet reported, in the order they came
    std::size_t m_outputBound;
    std::unique_ptr<QTimer> m_drainTimer;
    NameLookup m_nameLookup;
    int m_nameWaitMs = kNameWaitMs;
    int m_nextHandle = 1;
    std::shared_ptr<bool> m_alive;
};

} // namespace orv
