#pragma once
// A TCP server of the run-time: clients get integer handles, events reach one callback, and
// writes never block: a client whose output has not drained for the write time-out is reported
// so the caller can drop it without stalling anyone else. A held server's events wait while a
// popup is open.

#include "rt/EventGate.h"
#include "rt/TcpError.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QTcpServer;
class QTcpSocket;
class QElapsedTimer;

namespace orv {

class TcpServer {
  public:
    using Callback = std::function<void(int client, TcpEvent event, int error)>;

    TcpServer(EventGate& gate, DuringPopup during, Callback callback);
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
    // Queues the bytes; returns the count, or a negative error when the client is gone or has
    // not drained its earlier output for stallMs.
    int write(int client, const char* data, int length, int stallMs);
    std::int64_t pendingOutput(int client) const;
    void disconnectClient(int client);
    std::string peerAddress(int client) const;
    std::string peerName(int client) const;
    bool hasClient(int client) const;

  private:
    struct Client;
    void accept();
    void deliver(int client, TcpEvent event, int error);
    void retire(int client);

    EventGate& m_gate;
    DuringPopup m_during;
    Callback m_callback;
    std::unique_ptr<QTcpServer> m_server;
    std::map<int, std::unique_ptr<Client>> m_clients;
    int m_nextHandle = 1;
    std::shared_ptr<bool> m_alive;
};

} // namespace orv
