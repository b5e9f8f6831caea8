/*
 * Builds a console server around its owner's client handlers and gets it listening. makeServer
 * turns the server's events into calls of those handlers; registerOn picks a port and tries it.
 */
#include "link/ServerRegistration.h"

#include "app/Services.h"
#include "link/ClientTable.h"
#include "rt/TcpServer.h"

namespace orv {

std::unique_ptr<TcpServer> makeServer(EventGate& gate, DuringPopup during, ClientHandlers handlers,
                                      std::size_t outputBound) {
    // The handlers move into the callback and live as long as it does. All three must be set, as
    // calling an empty std::function throws.
    return std::make_unique<TcpServer>(
        gate, during,
        [handlers = std::move(handlers)](int client, TcpEvent event, int) {
            switch (event) {
            case TcpEvent::Connected:
                handlers.connected(client);
                break;
            case TcpEvent::Disconnected:
                handlers.disconnected(client);
                break;
            case TcpEvent::DataReady:
                handlers.dataReady(client);
                break;
            }
        },
        outputBound);
}

void ServerRegistration::registerOn(TcpServer& server, int configuredPort) {
    int port = m_lastPort;
    if (!m_usedBefore) {
        port = configuredPort;
    } else {
        std::string answer =
            m_services.dialogs().PromptPopup(m_wording.promptTitle, m_wording.promptText, 31);
        if (!answer.empty()) port = int(decimalValue(answer));
    }
    // Set before listening, so a failed first attempt also leads to the prompt next time, where an
    // empty answer tries the same port again.
    m_usedBefore = true;
    m_lastPort = port;
    // A port such as 70000 fails the range test, and listen is then not called.
    if (port < 0 || port > 65535 ||
        server.listen(ClientTable::listenAddress(m_services.config()), port) != NoError) {
        m_services.LogEvent("RegisterTCPServer failed!", m_wording.failureColour);
    } else {
        m_services.LogEvent(m_wording.portLabel + "TCP/IP SERVER " + std::to_string(server.port()),
                            colors::Yellow);
    }
}

} // namespace orv
