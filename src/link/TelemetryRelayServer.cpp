/*
 * Passes telemetry frames on to the clients in a table of slots and shows what clients send back.
 * TCP_SERV makes the server once and opens or closes it; connection events fill and free the rows,
 * and relayFrame writes a frame to the occupied rows in slot order. Rows are released through
 * freeSlot, which also refreshes the count shown, whether the operator, the client or a failed
 * write ends the connection.
 */
#include "link/TelemetryRelayServer.h"

#include "app/Services.h"
#include "db/TextSearch.h"
#include "rt/TcpServer.h"
#include "ui/panels/Sep.h"

#include <algorithm>

namespace orv {

namespace {
// The configuration entry that silenced() reads: client names separated by commas.
constexpr int kSilencedPeersLine = 30;

} // namespace

TelemetryRelayServer::TelemetryRelayServer(Services& services)
    : m_services(services), m_table(services, "TCLIENT_", kSlots),
      m_registration(services, {"Telemetry Port Number?",
                                "Type telemetry server port number\n(Click OK for last port used.)",
                                "Telemetry Port: ", colors::Red}) {}

TelemetryRelayServer::~TelemetryRelayServer() = default;

void TelemetryRelayServer::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    r.addControlCallback("TCP_SERV", [this](const UiEvent& e) { return TCP_SERV(e); });
    r.addControlCallback("Display_TServers",
                         [this](const UiEvent& e) { return Display_TServers(e); });
    r.addControlCallback("DisconnectTServer",
                         [this](const UiEvent& e) { return DisconnectTServer(e); });
    r.addControlCallback("DisconnectAll", [this](const UiEvent& e) { return DisconnectAll(e); });
}

bool TelemetryRelayServer::listening() const {
    return m_server && m_server->isListening();
}
int TelemetryRelayServer::port() const {
    return listening() ? m_server->port() : 0;
}

int TelemetryRelayServer::clientCount() const {
    return m_table.count();
}

// Gives 0 for an empty row and before the server has been made, so 0 does not prove that a client
// is connected.
std::int64_t TelemetryRelayServer::pendingOutput(int slot) const {
    int handle = m_table.handle(slot);
    return handle >= 0 && m_server ? m_server->pendingOutput(handle) : 0;
}

// Tells whether a client's connects and disconnects stay out of the log. Entries are put in upper
// case, but blanks are kept and the name is compared as given. From "alpha,,beta,gamma" the empty
// entry is skipped, ALPHA and BETA are compared, and GAMMA is not reached because two names are
// the limit.
bool TelemetryRelayServer::silenced(const std::string& name) const {
    std::string_view list = m_services.config().value(kSilencedPeersLine);
    int taken = 0;
    std::size_t start = 0;
    while (start <= list.size() && taken < 2) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        std::string peer = upperCopy(list.substr(start, comma - start));
        if (!peer.empty()) {
            ++taken;
            if (peer == name) return true;
        }
        // After the last entry comma equals the list size, so start passes it and the loop ends;
        // an empty list gets one pass with nothing to compare.
        start = comma + 1;
    }
    return false;
}

void TelemetryRelayServer::setServerLamp(bool on) {
    if (m_services.isLoaded(ui::PanelId::RELAY_SERVERS))
        m_services.ui().SetCtrlVal(ui::RELAY_SERVERS::TSERV_LAMP, on ? 1.0 : 0.0);
}

void TelemetryRelayServer::showClientCount() {
    if (m_services.isLoaded(ui::PanelId::RELAY_SERVERS))
        m_services.ui().SetCtrlVal(ui::RELAY_SERVERS::TSERV_CLIENTS, double(clientCount()));
}

// The handle must be fetched and the client disconnected before the row is released. Callers pass
// false when the connection is already gone, as after a disconnect event or a closed server.
void TelemetryRelayServer::freeSlot(int slot, bool disconnect) {
    int handle = m_table.handle(slot);
    if (disconnect && handle >= 0 && m_server) m_server->disconnectClient(handle);
    m_table.release(slot);
    showClientCount();
}

int TelemetryRelayServer::TCP_SERV(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    bool on = ui.GetCtrlNumber(event.panel, event.control) != 0;
    if (on) {
        if (!m_server)
            m_server = makeServer(m_services.gate(), DuringPopup::Runs,
                                  {[this](int c) { clientConnected(c); },
                                   [this](int c) { clientDisconnected(c); },
                                   [this](int c) { clientData(c); }},
                                  kOutputBound);
        for (int i = 0; i < kSlots; ++i)
            freeSlot(i, true);
        m_registration.registerOn(*m_server, m_services.config().relayPort);
    } else {
        // The close comes first here, so the rows are then freed without disconnecting each
        // client.
        if (m_server) m_server->close();
        setServerLamp(false);
        for (int i = 0; i < kSlots; ++i)
            freeSlot(i, false);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

void TelemetryRelayServer::clientConnected(int client) {
    // A client not in the table stays connected and is sent nothing.
    int slot = m_table.admit(*m_server, client);
    if (slot < 0) return;
    const std::string& name = m_table.name(slot);
    setServerLamp(true);
    showClientCount();
    if (!silenced(name))
        m_services.LogEvent(name + " CONNECTED TO TELEMETRY SERVER", colors::Green);
}

void TelemetryRelayServer::clientDisconnected(int client) {
    int slot = m_table.slotOf(client);
    if (slot < 0) return; // never served, or already dropped
    std::string name = m_table.name(slot);
    freeSlot(slot, false);
    if (!silenced(name))
        m_services.LogEvent(name + " DISCONNECTED FROM TELEMETRY SERVER", colors::Green);
    if (clientCount() == 0) setServerLamp(false);
}

void TelemetryRelayServer::clientData(int client) {
    // One "data ready" per block of at most 499 bytes, until the client's bytes are read.
    while (m_server && m_server->bytesAvailable(client) > 0) {
        int n = m_server->read(client, m_readBuffer.data(), kReadMax);
        if (n <= 0) {
            m_services.LogEvent("TCP Server read error!", colors::Yellow);
            return;
        }
        // Taken from the connection, not from the table, since a client without a row may send
        // too.
        std::string name = ClientTable::peerName(*m_server, client);
        int notice = m_services.panel(ui::PanelId::CLIENT_NOTICE);
        // Without the panel the block is dropped, but the loop goes on reading until the socket
        // holds no more.
        if (notice <= 0) continue;
        UserInterface& ui = m_services.ui();
        ui.SetPanelAttribute(notice, PanelAttr::Title, name);
        ui.ResetTextBox(ui::CLIENT_NOTICE::TEXT,
                        std::string(m_readBuffer.data(), std::size_t(n)) + "\n");
        ui.DisplayPanel(notice);
    }
}

void TelemetryRelayServer::relayFrame(const std::uint8_t* frame, int length) {
    if (!m_server) return;
    for (int slot = 0; slot < kSlots; ++slot) {
        int handle = m_table.handle(slot);
        if (handle < 0) continue;
        int r =
            m_server->write(handle, reinterpret_cast<const char*>(frame), length, kWriteTimeoutMs);
        // Results from -1 to -18 drop the client; 0 and above, or -19 and below, leave it
        // connected for the next frame.
        if (r >= 0 || r < -18) continue;
        // The client's own row is cleared: two clients of one host have rows with one name.
        std::string name = m_table.name(slot);
        freeSlot(slot, true);
        m_services.LogEvent("TCP Write Error! " + std::string(tcpErrorText(r)) + " " + name,
                            colors::Yellow);
    }
}

int TelemetryRelayServer::Display_TServers(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    UserInterface& ui = m_services.ui();
    // The same control shows and hides the client list, going by the panel's present state.
    if (ui.panel(panel).visible)
        ui.HidePanel(panel);
    else
        ui.DisplayPanel(panel);
    m_services.focus().makeCommandLineActive();
    return 0;
}

int TelemetryRelayServer::DisconnectTServer(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int slot = m_table.slotOfButton(event.control);
    // An empty row has nobody to disconnect.
    if (slot >= 0 && m_table.handle(slot) >= 0) {
        // Logged before freeSlot, which releases the row; a disconnect event that arrives later
        // finds no slot and is not logged a second time.
        m_services.LogEvent(m_table.name(slot) + " DISCONNECTED FROM TELEMETRY SERVER",
                            colors::Green);
        freeSlot(slot, true);
        if (clientCount() == 0) setServerLamp(false);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

int TelemetryRelayServer::DisconnectAll(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // Empty rows are skipped here because this class's freeSlot would release them and redraw the
    // count regardless. The server goes on listening.
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_table.handle(slot) >= 0) freeSlot(slot, true);
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
