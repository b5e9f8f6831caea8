#pragma once
// The telemetry relay server: up to 20 local clients, each sent every frame unchanged, shown on
// the relay client panel; the short texts clients send back appear in the client notice. A
// client whose output has not drained for the write time-out, or that has fallen the output
// bound behind, is dropped; nobody waits for it.

#include "link/ClientTable.h"
#include "link/ServerRegistration.h"
#include "rt/TcpError.h"
#include "rt/UiEvent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class Services;
class TcpServer;

class TelemetryRelayServer {
  public:
    static constexpr int kSlots = 20;
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr int kReadMax = 499;
    // Frames a client may have waiting: 4 MiB, 14 000 frames, 14 s of a stream of 1 000
    // frames/s. A client further behind is dropped ("TCP Write Error! -10  OutOfMemory").
    static constexpr std::size_t kOutputBound = 4 * 1024 * 1024;

    explicit TelemetryRelayServer(Services& services);
    ~TelemetryRelayServer();
    void registerCallbacks();

    int TCP_SERV(const UiEvent& event);
    int Display_TServers(const UiEvent& event);
    int DisconnectTServer(const UiEvent& event);
    int DisconnectAll(const UiEvent& event);

    // Sends a complete frame to every client, in slot order.
    void relayFrame(const std::uint8_t* frame, int length);

    bool listening() const;
    int port() const; // the port listened on, 0 when off
    int clientCount() const;
    int slotHandle(int slot) const { return m_table.handle(slot); }
    // Bytes waiting to go to the client of a slot.
    std::int64_t pendingOutput(int slot) const;

  private:
    void clientConnected(int client);
    void clientDisconnected(int client);
    void clientData(int client);
    void freeSlot(int slot, bool disconnect);
    void showClientCount();
    bool silenced(const std::string& name) const;
    void setServerLamp(bool on);

    Services& m_services;
    std::unique_ptr<TcpServer> m_server;
    ClientTable m_table;
    ServerRegistration m_registration;
    std::array<char, kReadMax + 1> m_readBuffer{};
};

} // namespace orv
