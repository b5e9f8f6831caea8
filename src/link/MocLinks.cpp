/*
 * Opens, closes and supervises the telemetry and command connections and keeps the status panel's
 * lamps and switches in step. A switch event leads to RequestConnect(), which uses the configured
 * server the first time and asks the operator after that; connect() then fills the link's slot.
 * Events come back through a callback to telemetryEvent() or commandEvent(). Every close goes
 * through retire(), which raises the link's generation number so that late events of an old
 * connection are ignored.
 */
#include "link/MocLinks.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "app/TelemetryWatch.h"
#include "db/TextSearch.h"
#include "link/FrameReceiver.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <algorithm>
#include <cstdlib>

namespace orv {

namespace {
constexpr int kStartupLinksLine = 31;

// The word counts anywhere in the answer and in any case, so a host name that contains "exit" also
// cancels.
bool containsExit(std::string_view answer) {
    std::string lower(answer);
    // The unsigned char parameter matters, since std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("exit") != std::string::npos;
}
} // namespace

void MocLinks::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    r.addControlCallback("TCP_SWITCH", [this](const UiEvent& e) { return TCP_SWITCH(e); });
    r.addControlCallback("MocsetFile", [this](const UiEvent& e) { return MocsetFile(e); });
}

void MocLinks::init() {
    // Runs once, so later calls do not overwrite a host or port chosen since.
    if (m_initialised) return;
    m_initialised = true;
    const Configuration& c = m_services.config();
    m_telemetryHost = c.telemetryHost;
    m_commandHost = c.commandHost;
    m_telemetryPortConfigured = m_telemetryPort = c.telemetryPort;
    m_commandPortConfigured = m_commandPort = c.commandPort;
}

const std::string& MocLinks::telemetryHost() const {
    return m_initialised ? m_telemetryHost : m_services.config().telemetryHost;
}

const std::string& MocLinks::commandHost() const {
    return m_initialised ? m_commandHost : m_services.config().commandHost;
}

void MocLinks::setTelemetryServer(const std::string& host, int port) {
    // The configuration is loaded first; otherwise a later init() would replace the server set
    // here.
    init();
    m_telemetryHost = host.substr(0, 255);
    m_telemetryPortConfigured = port;
    // Makes the next telemetry request connect straight to this server instead of asking.
    // RequestConnect() copies the configured port into m_telemetryPort before it connects.
    m_telemetryAsked = false;
}

void MocLinks::setStatus(ui::Ctrl<ui::PanelId::STATUS> control, bool on) {
    if (m_services.isLoaded(ui::PanelId::STATUS))
        m_services.ui().SetCtrlVal(control, on ? 1.0 : 0.0);
}

// Closes the link in a slot and leaves the slot empty; an empty slot is left as it is. The
// argument must be m_telemetry or m_command itself, because its address tells which link is meant.
void MocLinks::retire(std::unique_ptr<TcpClient>& link) {
    if (!link) return;
    const bool telemetry = &link == &m_telemetry;
    ++m_generation[telemetry ? Telemetry : Command];
    // Done before the disconnect, while the count of unread bytes can still be asked of the
    // client.
    if (telemetry) m_frames.linkClosed(link->bytesAvailable());
    link->disconnect();
    // The client is kept rather than destroyed, because retire() can run inside that client's own
    // event callback.
    m_closed.push_back(std::move(link));
    // Sent last, when the slot is already empty, so listeners do not find the old client there.
    if (!telemetry) commandClosed.notify();
}

bool MocLinks::connect(Link link) {
    UserInterface& ui = m_services.ui();
    ui.SetWaitCursor(true);
    int error = NoError;
    std::unique_ptr<TcpClient>& slot = link == Telemetry ? m_telemetry : m_command;
    retire(slot);
    // Raised here as well because retire() does nothing for an empty slot. With an open link at
    // generation 4, retire() makes it 5 and the new callback carries 6, so a late event carrying 4
    // is dropped.
    unsigned generation = ++m_generation[link];
    auto callback = [this, link, generation](TcpEvent e, int err) {
        if (generation != m_generation[link]) return;
        if (link == Telemetry)
            telemetryEvent(e, err);
        else
            commandEvent(e, err);
    };
    // Frames keep coming while the operator reads a popup; ARRs wait for the answer.
    std::unique_ptr<TcpClient> client =
        link == Telemetry
            ? TcpClient::connectTo(m_telemetryHost, m_telemetryPort, kConnectTimeoutMs,
                                   m_services.gate(), DuringPopup::Runs, callback, error)
            : TcpClient::connectTo(m_commandHost, m_commandPort, kConnectTimeoutMs,
                                   m_services.gate(), DuringPopup::Held, callback, error);
    // Reset before the result is tested, so a failed connection does not leave the wait cursor on.
    ui.SetWaitCursor(false);
    if (!client) return false;
    slot = std::move(client);
    return true;
}

void MocLinks::startMocset() {
    m_services.focus().makeCommandLineActive(0);
    m_services.ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, m_mocsetCommand);
    m_services.clock().delay(1.0);
    m_services.focus().executeCommandLine(m_mocsetCommand);
}

std::string MocLinks::askHost(const std::string& remembered, bool& exit) {
    std::string answer = m_services.dialogs().PromptPopup(
        "Server Name?",
        "Type the name or IP adress of the server.\n(Click OK for " + remembered + ")", 255);
    exit = containsExit(answer);
    // An empty answer accepts the remembered host. On exit the host is returned too, but the
    // caller must look at the flag first.
    return answer.empty() || exit ? remembered : answer;
}

int MocLinks::askPort(const char* title, const char* what, int remembered) {
    std::string answer =
        m_services.dialogs().PromptPopup(title,
                                         std::string("Type the port number for ") + what +
                                             ".\n(Click OK for " + std::to_string(remembered) + ")",
                                         31);
    return answer.empty() ? remembered : int(decimalValue(answer));
}

// Connects one link. The first request uses the stored host and configured port without a
// question; later ones go through askAndConnect(). The remembered values are taken before the
// ports are reset to the configured ones, so the prompt can offer the last port used: with 5000
// configured and 5010 typed last, it offers 5010.
void MocLinks::RequestConnect(int link) {
    init();
    releaseClosedLinks();
    int rememberedTelemetryPort =
        m_telemetryPort != 0 ? m_telemetryPort : m_telemetryPortConfigured;
    int rememberedCommandPort = m_commandPort != 0 ? m_commandPort : m_commandPortConfigured;
    std::string rememberedTelemetryHost = m_telemetryHost;
    std::string rememberedCommandHost = m_commandHost;
    m_telemetryPort = m_telemetryPortConfigured;
    m_commandPort = m_commandPortConfigured;

    if (link == Telemetry && !m_telemetryAsked) {
        // Set before the attempt, so a failed first connection also makes the next request ask,
        // unless setTelemetryServer() clears the flag.
        m_telemetryAsked = true;
        if (!connect(Telemetry)) {
            // An automatic reconnection reports its own failure.
            if (m_reconnectionState == 0)
                m_services.LogEvent("TCP Client Telemetry port connection failed!", colors::Yellow);
            return;
        }
        setStatus(ui::STATUS::TLM_LAMP, true);
        m_services.focus().makeCommandLineActive(0);
        // Suppression counts only on this direct path; a connection made through the prompts
        // starts the MOCSET command regardless.
        if (!m_mocsetSuppressed) startMocset();
        // Cleared only after success, so a failed automatic reconnection stays marked as one and
        // remains silent here.
        m_reconnectionState = 0;
        return;
    }
    if (link == Command && !m_commandAsked) {
        m_commandAsked = true;
        if (!connect(Command)) {
            // The switch goes back to off so that it does not show a link that failed to open.
            setStatus(ui::STATUS::CMD_SWITCH, false);
            m_services.LogEvent("Command port connection failed!", colors::Yellow);
            return;
        }
        commandLinkUp();
        return;
    }

    if (link == Telemetry) {
        if (!askAndConnect(Telemetry, rememberedTelemetryHost, rememberedTelemetryPort)) return;
        setStatus(ui::STATUS::TLM_LAMP, true);
        m_services.focus().makeCommandLineActive(0);
        startMocset();
        return;
    }
    if (askAndConnect(Command, rememberedCommandHost, rememberedCommandPort)) commandLinkUp();
}

// Asks for host and port, then connects; true means the link is up. The answers are stored before
// the attempt, so after a failure the next prompt offers them again. Typing exit leaves the stored
// host unchanged and skips the port question.
bool MocLinks::askAndConnect(Link link, const std::string& rememberedHost, int rememberedPort) {
    const bool telemetry = link == Telemetry;
    bool exit = false;
    std::string host = askHost(rememberedHost, exit);
    if (exit) {
        setStatus(telemetry ? ui::STATUS::TLM_LAMP : ui::STATUS::CMD_LAMP, false);
        return false;
    }
    (telemetry ? m_telemetryHost : m_commandHost) = host;
    (telemetry ? m_telemetryPort : m_commandPort) =
        telemetry ? askPort("Telemetry Port Number?", "telemetry", rememberedPort)
                  : askPort("Command Port Number?", "commands", rememberedPort);
    if (connect(link)) return true;
    setStatus(telemetry ? ui::STATUS::TLM_SWITCH : ui::STATUS::CMD_SWITCH, false);
    m_services.LogEvent(telemetry ? "Telemetry port connection failed!"
                                  : "Command port connection failed!",
                        colors::Yellow);
    return false;
}

void MocLinks::commandLinkUp() {
    setStatus(ui::STATUS::CMD_LAMP, true);
    setStatus(ui::STATUS::CMD_SWITCH, true);
    m_services.focus().makeCommandLineActive(0);
}

// Opens the command link again without prompts, using the host and port currently stored. Unlike
// commandLinkUp() it leaves the keyboard focus alone.
void MocLinks::reconnectCommandLink() {
    init();
    if (!connect(Command)) {
        m_services.LogEvent("Command port connection failed!", colors::Yellow);
        return;
    }
    setStatus(ui::STATUS::CMD_LAMP, true);
    setStatus(ui::STATUS::CMD_SWITCH, true);
}

void MocLinks::disconnectTelemetry() {
    retire(m_telemetry);
}
void MocLinks::disconnectCommand() {
    retire(m_command);
}

int MocLinks::TCP_SWITCH(const UiEvent& event) {
    // Other event kinds are ignored, so a link is changed only when a new switch value is
    // committed.
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    bool on = ui.GetCtrlNumber(event.panel, event.control) != 0;
    if (event.control == ui::STATUS::CMD_SWITCH) {
        if (on) {
            RequestConnect(Command);
        } else {
            retire(m_command);
            setStatus(ui::STATUS::CMD_LAMP, false);
        }
    } else if (event.control == ui::STATUS::TLM_SWITCH) {
        if (on) {
            RequestConnect(Telemetry);
        } else {
            m_watch.telemetrySwitchedOff();
            // Clears the mark left by a server-side close, since the operator now wants the link
            // off.
            m_reconnectionState = 0;
            // The spacecraft is forgotten only when a link was really open.
            if (m_telemetry) {
                retire(m_telemetry);
                m_recording.forgetSpacecraft();
            }
            setStatus(ui::STATUS::TLM_LAMP, false);
        }
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

void MocLinks::turnSwitchOn(ui::Ctrl<ui::PanelId::STATUS> control) {
    UserInterface& ui = m_services.ui();
    // The value must be set before the event is fired, because TCP_SWITCH() reads it back from the
    // control. Start-up thus follows the same path as an operator's click.
    ui.SetCtrlVal(control, 1.0);
    ui.fireControlEvent(UiEvent{ui.panelOf(control), control, EventKind::Commit, 0, 0});
}

void MocLinks::switchOnConfiguredLinks() {
    std::string_view list = m_services.config().value(kStartupLinksLine);
    bool telemetry = false, command = false;
    // Takes one word per pass; without a further comma the rest is the last word and the list
    // becomes empty. Empty words are skipped and repeats have no further effect, so "tlm,,TLM"
    // asks for telemetry once.
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view word = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (equalsNoCase(word, "tlm"))
            telemetry = true;
        else if (equalsNoCase(word, "cmd"))
            command = true;
        else if (!word.empty())
            m_services.LogEvent("cfg/orvalet.cfg line 31 (links on at start-up): \"" +
                                    std::string(word) +
                                    "\" is not a link (tlm or cmd) and is left out",
                                colors::Yellow);
    }
    // Telemetry first, as the status panel lists them.
    if (telemetry) turnSwitchOn(ui::STATUS::TLM_SWITCH);
    if (command) turnSwitchOn(ui::STATUS::CMD_SWITCH);
}

int MocLinks::MocsetFile(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    FileSelection chosen =
        m_services.dialogs().FileSelectPopup("cmd", "mocset*.*", "Select MOCSET command file");
    if (chosen.status == FileSelection::Selected) {
        // The path is cut together with its "START " prefix to the command's maximum length. A
        // cancelled selection keeps the previous command.
        m_mocsetCommand = ("START " + chosen.path).substr(0, kMocsetCommandMax);
    } else if (chosen.status == FileSelection::Error) {
        m_services.dialogs().MessagePopup("Error", "The file selection failed.");
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

void MocLinks::telemetryEvent(TcpEvent event, int error) {
    // With the slot empty there is no client to read from or to close.
    if (!m_telemetry) return;
    if (event == TcpEvent::DataReady) {
        m_frames.dataReady(*m_telemetry);
        return;
    }
    if (event != TcpEvent::Disconnected) return;
    // Only codes from -18 to 0 are logged with their text; the link is closed for other codes too.
    if (error >= -18 && error <= 0)
        m_services.LogEvent("Server has closed TLM Port! " + std::string(tcpErrorText(error)),
                            colors::Yellow);
    // The supervisor reconnects at its next tick while the switch stays on.
    m_reconnectionState = 1;
    setStatus(ui::STATUS::TLM_LAMP, false);
    // Also drops a partly received frame, through linkClosed().
    retire(m_telemetry);
}

void MocLinks::commandEvent(TcpEvent event, int error) {
    if (!m_command) return;
    if (event == TcpEvent::DataReady) {
        // The bytes are not read here; listeners are told that they can be fetched.
        commandDataReady.notify();
        return;
    }
    if (event != TcpEvent::Disconnected) return;
    if (error >= -18 && error <= 0)
        m_services.LogEvent("Server has closed CMD Port! " + std::string(tcpErrorText(error)),
                            colors::Yellow);
    setStatus(ui::STATUS::CMD_LAMP, false);
    // The switch goes off as well, unlike telemetry's, which stays on for the automatic
    // reconnection.
    setStatus(ui::STATUS::CMD_SWITCH, false);
    // Lamp and switch are already off when this notifies the listeners of commandClosed.
    retire(m_command);
}

} // namespace orv
