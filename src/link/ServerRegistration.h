#pragma once
// How the switch of one of the console's servers registers it: on the configured port the first
// time, later on the port the operator types (an empty answer keeps the last one); the outcome
// goes to the event log.

#include "rt/Color.h"
#include "rt/EventGate.h"
#include "rt/TcpServer.h"

#include <functional>
#include <memory>
#include <string>

namespace orv {

class Services;
class TcpServer;

struct ServerWording {
    std::string promptTitle;
    std::string promptText;
    std::string portLabel; // "Telemetry Port: ", "SCM Port: "
    Rgb failureColour;
};

// What a server does when a client connects, disconnects or sends.
struct ClientHandlers {
    std::function<void(int client)> connected, disconnected, dataReady;
};
// `outputBound`: what a client may have waiting before writes to it fail (TcpServer).
std::unique_ptr<TcpServer> makeServer(EventGate& gate, DuringPopup during, ClientHandlers handlers,
                                      std::size_t outputBound = TcpServer::kDefaultOutputBound);

class ServerRegistration {
  public:
    ServerRegistration(Services& services, ServerWording wording)
        : m_services(services), m_wording(std::move(wording)) {}

    // Chooses the port and listens on it.
    void registerOn(TcpServer& server, int configuredPort);

  private:
    Services& m_services;
    ServerWording m_wording;
    bool m_usedBefore = false;
    int m_lastPort = 0;
};

} // namespace orv
