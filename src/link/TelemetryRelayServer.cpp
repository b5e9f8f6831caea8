#include "link/TelemetryRelayServer.h"

#include "app/Services.h"
#include "rt/TcpServer.h"
#include "ui/panels/Sep.h"

#include <algorithm>

namespace orv {

namespace {
constexpr int kListenAddressLine = 29;
constexpr int kSilencedPeersLine = 30;

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}
} // namespace

TelemetryRelayServer::TelemetryRelayServer(Services& services) : m_services(services) {
    m_slots.fill(-1);
}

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
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](int h) { return h >= 0; }));
}

void TelemetryRelayServer::findRows() {
    if (m_rowsFound) return;
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    if (panel <= 0) return;
    UserInterface& ui = m_services.ui();
    for (int i = 0; i < kSlots; ++i) {
        std::string base = "TCLIENT_" + std::to_string(i + 1);
        m_rows[std::size_t(i)] = {ui.findControl(panel, base + "_LAMP"),
                                  ui.findControl(panel, base),
                                  ui.findControl(panel, base + "_DISC")};
    }
    m_rowsFound = true;
}

std::string TelemetryRelayServer::listenAddress() const {
    // The relay serves this workstation unless the configuration opens it to the network.
    std::string_view a = m_services.config().value(kListenAddressLine);
    if (a.empty()) return "127.0.0.1";
    if (a == "*" || a == "0.0.0.0") return {};
    return std::string(a);
}

bool TelemetryRelayServer::silenced(const std::string& name) const {
    std::string_view list = m_services.config().value(kSilencedPeersLine);
    int taken = 0;
    std::size_t start = 0;
    while (start <= list.size() && taken < 2) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        std::string peer = upper(std::string(list.substr(start, comma - start)));
        if (!peer.empty()) {
            ++taken;
            if (peer == name) return true;
        }
        start = comma + 1;
    }
    return false;
}

std::string TelemetryRelayServer::peerName(int client) const {
    std::string name = m_server->peerName(client);
    if (name.empty()) name = m_server->peerAddress(client);
    return upper(name.substr(0, kNameMax));
}

void TelemetryRelayServer::setServerLamp(bool on) {
    if (m_services.isLoaded(ui::PanelId::RELAY_SERVERS))
        m_services.ui().SetCtrlVal(ui::RELAY_SERVERS::TSERV_LAMP, on ? 1.0 : 0.0);
}

void TelemetryRelayServer::showClientCount() {
    if (m_services.isLoaded(ui::PanelId::RELAY_SERVERS))
        m_services.ui().SetCtrlVal(ui::RELAY_SERVERS::TSERV_CLIENTS, double(clientCount()));
}

void TelemetryRelayServer::freeSlot(int slot, bool disconnect) {
    int& handle = m_slots[std::size_t(slot)];
    if (disconnect && handle >= 0 && m_server) m_server->disconnectClient(handle);
    handle = -1;
    m_names[std::size_t(slot)].clear();
    findRows();
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    const Row& row = m_rows[std::size_t(slot)];
    if (panel > 0 && row.name >= 0) {
        m_services.ui().SetCtrlVal(panel, row.name, "");
        m_services.ui().SetCtrlVal(panel, row.lamp, 0.0);
    }
    showClientCount();
}

int TelemetryRelayServer::TCP_SERV(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    bool on = ui.GetCtrlNumber(event.panel, event.control) != 0;
    if (on) {
        int port = m_lastPort;
        if (!m_usedBefore) {
            port = m_services.config().relayPort;
        } else {
            std::string answer = m_services.dialogs().PromptPopup(
                "Telemetry Port Number?",
                "Type telemetry server port number\n(Click OK for last port used.)", 31);
            if (!answer.empty()) port = int(decimalValue(answer));
        }
        m_usedBefore = true;
        m_lastPort = port;
        if (!m_server)
            m_server = std::make_unique<TcpServer>(
                m_services.gate(), DuringPopup::Runs,
                [this](int c, TcpEvent e, int err) { serverEvent(c, e, err); });
        for (int i = 0; i < kSlots; ++i)
            freeSlot(i, true);
        if (port < 0 || port > 65535 || m_server->listen(listenAddress(), port) != NoError) {
            m_services.LogEvent("RegisterTCPServer failed!", colors::Red);
        } else {
            m_services.LogEvent("Telemetry Port: TCP/IP SERVER " + std::to_string(m_server->port()),
                                colors::Yellow);
        }
    } else {
        if (m_server) m_server->close();
        setServerLamp(false);
        for (int i = 0; i < kSlots; ++i)
            freeSlot(i, false);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

void TelemetryRelayServer::serverEvent(int client, TcpEvent event, int error) {
    switch (event) {
    case TcpEvent::Connected:
        clientConnected(client);
        break;
    case TcpEvent::Disconnected:
        clientDisconnected(client);
        break;
    case TcpEvent::DataReady:
        clientData(client);
        break;
    }
}

void TelemetryRelayServer::clientConnected(int client) {
    auto free = std::find(m_slots.begin(), m_slots.end(), -1);
    if (free == m_slots.end()) {
        // Not in the table: it stays connected and is sent nothing.
        m_services.LogEvent("Client failed to connect!", colors::Yellow);
        return;
    }
    int slot = int(free - m_slots.begin());
    *free = client;
    std::string name = peerName(client);
    m_names[std::size_t(slot)] = name;
    setServerLamp(true);
    findRows();
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    const Row& row = m_rows[std::size_t(slot)];
    if (panel > 0 && row.name >= 0) {
        m_services.ui().SetCtrlVal(panel, row.lamp, 1.0);
        m_services.ui().SetCtrlVal(panel, row.name, name);
    }
    showClientCount();
    if (!silenced(name))
        m_services.LogEvent(name + " CONNECTED TO TELEMETRY SERVER", colors::Green);
}

void TelemetryRelayServer::clientDisconnected(int client) {
    auto it = std::find(m_slots.begin(), m_slots.end(), client);
    if (it == m_slots.end()) return; // never served, or already dropped
    int slot = int(it - m_slots.begin());
    std::string name = m_names[std::size_t(slot)];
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
        std::string name = peerName(client);
        int notice = m_services.panel(ui::PanelId::CLIENT_NOTICE);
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
        int handle = m_slots[std::size_t(slot)];
        if (handle < 0) continue;
        int r =
            m_server->write(handle, reinterpret_cast<const char*>(frame), length, kWriteTimeoutMs);
        if (r >= 0 || r < -18) continue;
        // The client's own row is cleared: two clients of one host have rows with one name.
        std::string name = m_names[std::size_t(slot)];
        freeSlot(slot, true);
        m_services.LogEvent("TCP Write Error! " + std::string(tcpErrorText(r)) + " " + name,
                            colors::Yellow);
    }
}

int TelemetryRelayServer::Display_TServers(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    UserInterface& ui = m_services.ui();
    if (ui.panel(panel).visible)
        ui.HidePanel(panel);
    else
        ui.DisplayPanel(panel);
    m_services.focus().makeCommandLineActive();
    return 0;
}

int TelemetryRelayServer::DisconnectTServer(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    findRows();
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_rows[std::size_t(slot)].disconnect != event.control) continue;
        if (m_slots[std::size_t(slot)] < 0) break; // an empty row has nobody to disconnect
        m_services.LogEvent(m_names[std::size_t(slot)] + " DISCONNECTED FROM TELEMETRY SERVER",
                            colors::Green);
        freeSlot(slot, true);
        if (clientCount() == 0) setServerLamp(false);
        break;
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

int TelemetryRelayServer::DisconnectAll(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_slots[std::size_t(slot)] >= 0) freeSlot(slot, true);
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
