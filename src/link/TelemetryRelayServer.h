#pragma once
// The telemetry relay server: up to 20 local clients, each sent every frame unchanged, shown on
// the relay client panel; the short texts clients send back appear in the client notice. A
// client whose output has not drained for the write time-out is dropped; nobody waits for it.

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
