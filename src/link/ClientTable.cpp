/*
 * Keeps which client handle sits in which slot and mirrors each change on the relay client panel.
 * A slot number indexes the handles, names and rows alike, and a handle of -1 marks a free slot.
 * admit() finds a slot and occupies it, and release() empties it; both update the table before
 * redrawing the row.
 */
#include "link/ClientTable.h"

#include "app/Configuration.h"
#include "app/Services.h"
#include "db/TextSearch.h"
#include "rt/TcpServer.h"

#include <algorithm>

namespace orv {

namespace {
constexpr int kListenAddressLine = 29;
}

ClientTable::ClientTable(Services& services, std::string rowPrefix, int slotCount)
    : m_services(services), m_prefix(std::move(rowPrefix)), m_handles(std::size_t(slotCount), -1),
      m_names(std::size_t(slotCount)), m_rows(std::size_t(slotCount)) {}

int ClientTable::count() const {
    return int(std::count_if(m_handles.begin(), m_handles.end(), [](int h) { return h >= 0; }));
}

int ClientTable::freeSlot() const {
    // Free slots hold -1, so searching for that handle yields the lowest free one.
    return slotOf(-1);
}

int ClientTable::slotOf(int handle) const {
    auto it = std::find(m_handles.begin(), m_handles.end(), handle);
    return it == m_handles.end() ? -1 : int(it - m_handles.begin());
}

int ClientTable::slotOfButton(int control) {
    findRows();
    for (int slot = 0; slot < slotCount(); ++slot)
        if (m_rows[std::size_t(slot)].disconnect == control) return slot;
    return -1;
}

void ClientTable::findRows() {
    // The controls are looked up once, but only when the panel exists; until then each call tries
    // again.
    if (m_rowsFound) return;
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    if (panel <= 0) return;
    UserInterface& ui = m_services.ui();
    for (int i = 0; i < slotCount(); ++i) {
        // Slots count from 0 and panel rows from 1, so slot 0 with prefix "TCLIENT_" is
        // "TCLIENT_1".
        std::string base = m_prefix + std::to_string(i + 1);
        m_rows[std::size_t(i)] = {ui.findControl(panel, base + "_LAMP"),
                                  ui.findControl(panel, base),
                                  ui.findControl(panel, base + "_DISC")};
    }
    m_rowsFound = true;
}

void ClientTable::showRow(int slot, bool on) {
    findRows();
    int panel = m_services.panel(ui::PanelId::RELAY_CLIENTS);
    const Row& row = m_rows[std::size_t(slot)];
    // Without the panel or the row's name control nothing is drawn, yet the table stays up to
    // date.
    if (panel <= 0 || row.name < 0) return;
    m_services.ui().SetCtrlVal(panel, row.lamp, on ? 1.0 : 0.0);
    m_services.ui().SetCtrlVal(panel, row.name, on ? m_names[std::size_t(slot)] : std::string());
}

void ClientTable::occupy(int slot, int handle, std::string name) {
    m_handles[std::size_t(slot)] = handle;
    // Stored before the redraw, because showRow() takes the text from m_names.
    m_names[std::size_t(slot)] = std::move(name);
    showRow(slot, true);
}

int ClientTable::admit(const TcpServer& server, int client) {
    int slot = freeSlot();
    if (slot < 0) {
        m_services.LogEvent("Client failed to connect!", colors::Yellow);
        return -1;
    }
    occupy(slot, client, peerName(server, client));
    return slot;
}

void ClientTable::release(int slot) {
    m_handles[std::size_t(slot)] = -1;
    m_names[std::size_t(slot)].clear();
    showRow(slot, false);
}

std::string ClientTable::peerName(const TcpServer& server, int client) {
    std::string name = server.peerName(client);
    if (name.empty()) name = server.peerAddress(client);
    return upperCopy(name.substr(0, kNameMax));
}

std::string ClientTable::listenAddress(const Configuration& config) {
    std::string_view a = config.value(kListenAddressLine);
    if (a.empty()) return "127.0.0.1";
    // Both spellings become the empty text that stands for every interface, while a blank setting
    // keeps the server on the loopback address.
    if (a == "*" || a == "0.0.0.0") return {};
    return std::string(a);
}

} // namespace orv
