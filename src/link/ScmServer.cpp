/*
 * Turns TCP blocks from partners into SCMs for forwarding or stored-SCM sends. clientData() reads
 * and gives a free lock to the sender, takeBlock() tells a line from an SCM, and the collector
 * decides when an SCM is whole or refused. m_locked and m_current say whom replies go to, so a
 * refused SCM is answered first, then its bytes are dropped, then the lock is released. That
 * release posts a timer which returns to clients left waiting.
 */
#include "link/ScmServer.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandLine.h"
#include "cmd/PartnerScm.h"
#include "cmd/ScmFileName.h"
#include "db/TextSearch.h"
#include "rt/TcpServer.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Sep.h"

#include <QtCore/QTimer>
#include <algorithm>

namespace orv {

namespace {
// Looks at four letters in either case, so "SENDER" passes here and is turned down by
// partnerLine(), which wants the space too.
bool beginsWithSend(const std::uint8_t* b, std::size_t n) {
    static const char word[] = "send";
    if (n < 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(b[i]) != word[i]) return false;
    return true;
}
} // namespace

ScmServer::ScmServer(Services& services, PartnerScm& partner, ArrHandler& arr,
                     CommandLine& commandLine)
    : m_services(services), m_partner(partner), m_arr(arr), m_commandLine(commandLine),
      m_table(services, "SCLIENT_", kSlots),
      m_registration(services, {"SCM Port Number?",
                                "Type SCM server port number\n(Click OK for last port used.)",
                                "SCM Port: ", colors::Yellow}),
      m_alive(std::make_shared<bool>(true)) {}

// A timer posted by releaseLock() may still be pending; the cleared flag keeps it from calling
// into a destroyed server.
ScmServer::~ScmServer() {
    *m_alive = false;
}

void ScmServer::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    r.addControlCallback("SCM_SERV", [this](const UiEvent& e) { return SCM_SERV(e); });
    r.addControlCallback("DisconnectSServer",
                         [this](const UiEvent& e) { return DisconnectSServer(e); });
    r.addControlCallback("DisconnectS", [this](const UiEvent& e) { return DisconnectS(e); });
}

bool ScmServer::listening() const {
    return m_server && m_server->isListening();
}
int ScmServer::port() const {
    return listening() ? m_server->port() : 0;
}

void ScmServer::setServerLamp(bool on) {
    if (m_services.isLoaded(ui::PanelId::RELAY_SERVERS))
        m_services.ui().SetCtrlVal(ui::RELAY_SERVERS::SSERV_LAMP, on ? 1.0 : 0.0);
}

void ScmServer::showClientCount() {
    if (m_services.isLoaded(ui::PanelId::RELAY_SERVERS))
        m_services.ui().SetCtrlVal(ui::RELAY_SERVERS::SSERV_CLIENTS, double(clientCount()));
}

// m_current keeps its old slot after a release, so the lock is tested too; otherwise a reply could
// go to a partner no longer being served.
int ScmServer::currentHandle() const {
    return m_locked && m_current >= 0 ? m_table.handle(m_current) : -1;
}

// Kept as well as applied, because the server does not exist until SCM_SERV() first switches it
// on.
void ScmServer::setNameLookup(TcpServer::NameLookup lookup) {
    m_nameLookup = std::move(lookup);
    if (m_server && m_nameLookup) m_server->setNameLookup(m_nameLookup);
}

int ScmServer::SCM_SERV(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    bool on = m_services.ui().GetCtrlNumber(event.panel, event.control) != 0;
    if (on) {
        if (!m_server)
            m_server = makeServer(m_services.gate(), DuringPopup::Held,
                                  {[this](int c) { clientConnected(c); },
                                   [this](int c) { clientDisconnected(c); },
                                   [this](int c) { clientData(c); }});
        if (m_nameLookup) m_server->setNameLookup(m_nameLookup);
        for (int i = 0; i < kSlots; ++i)
            freeSlot(i, true);
        m_registration.registerOn(*m_server, m_services.config().scmServerPort);
    } else {
        // Closing the server drops its clients, so their rows go with them.
        for (int i = 0; i < kSlots; ++i)
            freeSlot(i, true);
        if (m_server) m_server->close();
        setServerLamp(false);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

void ScmServer::clientConnected(int client) {
    int slot = m_table.admit(*m_server, client);
    if (slot < 0) return;
    const std::string& name = m_table.name(slot);
    setServerLamp(true);
    m_busyReplied[std::size_t(slot)] = false;
    showClientCount();
    m_services.LogEvent(name + " CONNECTED TO COMMAND SERVER", colors::Green);
}

// Pass false for disconnect when the connection is already gone. An empty row returns at once, so
// callers can loop over all slots without checking.
void ScmServer::freeSlot(int slot, bool disconnect) {
    int handle = m_table.handle(slot);
    if (handle < 0) return;
    if (disconnect && m_server) m_server->disconnectClient(handle);
    m_table.release(slot);
    m_busyReplied[std::size_t(slot)] = false;
    showClientCount();
    if (m_locked && slot == m_current) {
        // A partner gone mid-SCM leaves nothing behind, and no reply is owed to it any more.
        discardCollection();
        // Comes after the collection is emptied, because releasePartner() does nothing while bytes
        // are held.
        m_partner.partnerGone();
        releaseLock();
    }
}

void ScmServer::clientDisconnected(int client) {
    int slot = m_table.slotOf(client);
    if (slot < 0) return;
    // A copy, since freeSlot() gives up the row before the name is logged.
    std::string name = m_table.name(slot);
    freeSlot(slot, false);
    m_services.LogEvent(name + " DISCONNECTED FROM COMMAND SERVER", colors::Green);
    if (clientCount() == 0) setServerLamp(false);
}

// Reads until the socket is empty or the client has to wait. Server, slot and lock are checked
// again on each pass, because handling a block can change them. A 5000-byte SCM needs at least
// three reads of up to 2048 bytes.
void ScmServer::clientData(int client) {
    while (m_server && m_server->bytesAvailable(client) > 0) {
        int slot = m_table.slotOf(client);
        if (slot < 0) return; // a client the table could not take is not served
        // A client whose last block released the lock takes it again here if it has more bytes,
        // ahead of waiting clients, which are served later from the event loop.
        if (!m_locked) {
            m_current = slot;
            m_busyReplied[std::size_t(slot)] = false;
            m_locked = true;
        }
        if (slot != m_current) {
            // Its data waits in the socket until the partner lock is free.
            if (!m_busyReplied[std::size_t(slot)]) {
                // Stays set until the client gets the lock or its row is freed, so further data
                // while it waits brings no second busy reply.
                m_busyReplied[std::size_t(slot)] = true;
                replyTo(client, m_block.data(), m_blockSize, partner_codes::Busy);
            }
            return;
        }
        int n = m_server->read(client, reinterpret_cast<char*>(m_block.data()), int(kBlockSize));
        if (n <= 0) {
            m_services.LogEvent("TCP Server read error!", colors::Yellow);
            return;
        }
        m_blockSize = std::size_t(n);
        takeBlock(m_blockSize);
    }
}

void ScmServer::takeBlock(std::size_t size) {
    // Only a block that starts no SCM and continues none can be a line: an SCM's own bytes may
    // begin with anything.
    if (!m_collector.collecting() && beginsWithSend(m_block.data(), size)) {
        partnerLine(std::string_view(reinterpret_cast<const char*>(m_block.data()), size));
        return;
    }
    // Started by the first block and not restarted by later ones, so the limit covers the whole
    // SCM, not the gap between reads. Zero means off.
    if (!m_collector.collecting()) m_timer = 1;
    switch (m_collector.add(m_block.data(), size)) {
    case ScmCollector::Outcome::Complete: {
        m_timer = 0;
        m_partNoted = false;
        // Emptied first, so that the hand-over may free the partner lock; the bytes stay.
        std::size_t complete = m_collector.received();
        m_collector.discard();
        // Unlike the refusals below, this keeps the lock, so that writeToPartner() can still reach
        // the partner; releasePartner() frees it.
        m_partner.ForwardPartnerScm(m_collector.bytes(), complete);
        return;
    }
    case ScmCollector::Outcome::NotAnScm:
        // Refused at once, before its bytes are waited for.
        m_services.LogEvent("SCM refused; syntax error! ", colors::Red);
        replyTo(currentHandle(), m_collector.bytes(), m_collector.received(),
                partner_codes::NotAnScm);
        discardCollection();
        releaseLock();
        return;
    case ScmCollector::Outcome::TooManyBytes:
        tooManyBytes();
        return;
    case ScmCollector::Outcome::Partial:
        break;
    }
    if (!m_partNoted) {
        m_services.LogEvent("SEP SCM PART RECEIVED, TIMER ON", colors::Green);
        m_partNoted = true;
    }
}

// With 100 announced the whole SCM is 114 bytes, so blocks of 60 and 60 make 120 and are refused,
// even if the last 6 begin another SCM. The reply goes first: after the resets there is no length
// to quote and no current handle.
void ScmServer::tooManyBytes() {
    replyTo(currentHandle(), m_collector.bytes(), m_collector.received(),
            partner_codes::TooManyBytes);
    m_services.LogEvent("SEP SCM TOO MANY BYTES, BAD ARR SENT", colors::Yellow);
    discardCollection();
    releaseLock();
}

void ScmServer::partnerLine(std::string_view block) {
    std::string line(block.substr(0, kLineMax));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    line = upperCopy(line);
    // Only the send keyword with a plain file name: the rest of the keyword table (scripts,
    // links, switches) is not the partner's to use.
    std::string_view name = std::string_view(line).substr(std::min<std::size_t>(5, line.size()));
    // The cut at 5 is capped because substr() throws past the end: "send" and a line end trim to
    // four letters, which give an empty name and fail the prefix test.
    if (line.rfind("SEND ", 0) != 0 || !isPlainScmName(name)) {
        std::string peer = m_current >= 0 ? m_table.name(m_current) : std::string();
        m_services.LogEvent("PARTNER LINE REFUSED FROM " + peer + ": " + printable(line),
                            colors::Red);
        replyTo(currentHandle(), m_block.data(), m_blockSize, partner_codes::NotAnScm);
        return;
    }
    UserInterface& ui = m_services.ui();
    const bool panel = m_services.isLoaded(ui::PanelId::CMDPANEL);
    if (panel) ui.SetCtrlVal(ui::CMDPANEL::CMD_LINE, line);
    if (!m_arr.readyForMessage()) {
        if (panel) ui.SetCtrlVal(ui::CMDPANEL::CMD_LINE, "WAITING FOR ARR; COMMAND NOT SENT!");
        return;
    }
    // A file that was not opened returns early, before the log entry and the clearing of the
    // command field.
    int status = m_partner.SendStoredScm(line);
    if (status == PartnerScm::NotOpened) {
        m_commandLine.ReportNotSent(line);
        return;
    }
    m_services.LogEvent(status == PartnerScm::ChosenInDialog ? m_partner.chosenFile() : line,
                        colors::Black);
    if (panel) ui.SetCtrlVal(ui::CMDPANEL::CMD_LINE, "");
}

// A negative client is skipped, so callers can pass currentHandle() unchecked.
void ScmServer::replyTo(int client, const std::uint8_t* source, std::size_t size,
                        std::string_view code) {
    if (client < 0 || !m_server) return;
    PartnerReply r =
        buildPartnerReply(source, size, RecordingFiles::timeTag(m_services.clock().now()), code);
    m_server->write(client, reinterpret_cast<const char*>(r.data()), int(r.size()),
                    kReplyTimeoutMs);
}

void ScmServer::writeToPartner(const std::uint8_t* bytes, std::size_t size, int timeoutMs) {
    int client = currentHandle();
    if (client < 0 || !m_server) return;
    // Queued without waiting; a partner that has gone or stopped reading is simply not answered.
    m_server->write(client, reinterpret_cast<const char*>(bytes), int(size), timeoutMs);
}

// The lock is then left to the end of that collection: a refusal, time-out or disconnect releases
// it, and completion starts another hand-over.
void ScmServer::releasePartner() {
    if (m_collector.collecting()) return;
    releaseLock();
}

void ScmServer::discardCollection() {
    m_collector.discard();
    m_timer = 0;
    m_partNoted = false;
}

// A second call finds the lock free and posts nothing. Callers may still be inside the
// clientData() loop, and serving other clients directly from here would nest it.
void ScmServer::releaseLock() {
    if (!m_locked) return;
    m_locked = false;
    // Clients that sent while the lock was taken are served now, after this callback.
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, [this, alive] {
        if (!alive.expired() && *alive.lock()) serveWaitingClients();
    });
}

// Waiting clients were turned away with their data unread, so their rows are looked at again, in
// slot order, until one keeps the lock.
void ScmServer::serveWaitingClients() {
    if (!m_server) return;
    for (int slot = 0; slot < kSlots && !m_locked; ++slot) {
        int handle = m_table.handle(slot);
        if (handle >= 0 && m_server->bytesAvailable(handle) > 0) clientData(handle);
    }
}

void ScmServer::timeoutDuty() {
    if (m_timer == 0) return;
    // The first block sets the timer to 1. With a configured time-out of 5 the limit is 7: six
    // ticks raise the timer from 1 to 7, and the seventh sends the time-out reply.
    if (m_timer < m_services.config().partnerScmTimeout + 2) {
        ++m_timer;
        return;
    }
    replyTo(currentHandle(), m_collector.bytes(), m_collector.received(), partner_codes::TimedOut);
    m_services.LogEvent("TIMEOUT WAITING FOR SEP SCM, BAD ARR SENT", colors::Red);
    discardCollection();
    releaseLock();
}

int ScmServer::DisconnectSServer(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int slot = m_table.slotOfButton(event.control);
    if (slot >= 0 && m_table.handle(slot) >= 0) {
        // Logged while the row still holds the name.
        m_services.LogEvent(m_table.name(slot) + " DISCONNECTED FROM COMMAND SERVER",
                            colors::Green);
        freeSlot(slot, true);
        if (clientCount() == 0) setServerLamp(false);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

int ScmServer::DisconnectS(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    for (int slot = 0; slot < kSlots; ++slot)
        freeSlot(slot, true);
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
