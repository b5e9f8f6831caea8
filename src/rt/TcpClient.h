#pragma once
// A TCP client connection of the run-time. Connecting blocks for at most the given time-out, as
// the console expects to know the outcome at once. A held link's events reach the callback only
// while no popup is open; data that arrives meanwhile is announced when the popup closes.

#include "rt/EventGate.h"
#include "rt/TcpError.h"

#include <QtCore/QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QTcpSocket;

namespace orv {

class TcpClient {
  public:
    using Callback = std::function<void(TcpEvent event, int error)>;
    static constexpr std::int64_t kReadBufferBytes = 64 * 1024;

    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Connects to host:port within timeoutMs. On failure returns null and sets error
    // (UnableToEstablishConnection for refused, unreachable and unresolvable hosts alike,
    // TimeOutErr when the time ran out).
    static std::unique_ptr<TcpClient> connectTo(const std::string& host, int port, int timeoutMs,
                                                EventGate& gate, DuringPopup during,
                                                Callback callback, int& error);

    // Starts connecting and returns at once, so nothing waits for a slow or unreachable host:
    // the callback hears Connected, or Disconnected with UnableToEstablishConnection or
    // TimeOutErr when no connection came within timeoutMs. Null for a port out of range.
    static std::unique_ptr<TcpClient> connectInBackground(const std::string& host, int port,
                                                          int timeoutMs, EventGate& gate,
                                                          DuringPopup during, Callback callback);

    // Reads what has arrived, at most maxBytes, without waiting. Returns the count (0 when
    // nothing is there) or a negative error.
    int read(char* buffer, int maxBytes);
    std::int64_t bytesAvailable() const;
    // Queues the bytes and waits up to timeoutMs for them to leave. Returns the count written or
    // a negative error.
    int write(const char* data, int length, int timeoutMs);
    void disconnect();
    bool isOpen() const;

  private:
    TcpClient(EventGate& gate, DuringPopup during, Callback callback);
    bool held() const { return m_during == DuringPopup::Held && m_gate.closed(); }
    void dataArrived();
    void closedByPeer();
    void watchData();

    std::unique_ptr<QTcpSocket> m_socket;
    EventGate& m_gate;
    DuringPopup m_during;
    Callback m_callback;
    bool m_wakePending = false;
    std::shared_ptr<bool> m_alive;
};

} // namespace orv
