/*
 * Builds the console's parts, connects them and carries the program from start-up to shutdown. The
 * constructor hands the subsystems a reference to the console, then binds callback names to
 * methods so that panel events reach the part that handles them. start() runs start-up and, if
 * that lets the program continue, sets up the timer whose ticks drive the supervisor; Quit_a ends
 * the run. The remaining methods are shared services: typing into the command line, resolving
 * paths and holding the script queue.
 */
#include "app/Console.h"

#include "app/Startup.h"

namespace orv {

// Members are built in the order the class declares them, not the order written here, and many
// receive *this while later members do not exist yet. A subsystem's constructor may keep that
// reference but must not use parts declared after it.
Console::Console(ConsoleEnvironment env)
    : m_env(std::move(env)), m_dialogs(m_env.dialogs, m_gate), m_ui(m_env.resources, m_callbacks),
      m_eventLog(*this), m_recording(*this), m_commandLine(*this, m_commanding), m_menus(*this),
      m_quickCommands(*this), m_supervisor(*this), m_links(*this), m_frames(*this), m_relay(*this),
      m_packets(*this), m_interpreter(*this), m_encoder(*this, m_commanding),
      m_scmHeader(*this, m_commanding), m_scmAssembler(*this, m_commanding),
      m_arr(*this, m_commanding), m_verification(*this, m_commanding), m_decoder(*this),
      m_limits(*this), m_housekeeping(*this, m_limits), m_commandPort(m_links) {
    registerCallbacks();
}

Console::~Console() = default;

void Console::registerCallbacks() {
    CallbackRegistry& r = m_callbacks;
    r.addControlCallback("Quit_a", [this](const UiEvent& e) { return Quit_a(e); });
    r.addControlCallback("Tick", [this](const UiEvent&) { return m_supervisor.Tick(); });
    r.addControlCallback("ResetTime",
                         [this](const UiEvent& e) { return m_supervisor.ResetTime(e); });
    r.addControlCallback("CmdLine", [this](const UiEvent& e) { return m_commandLine.CmdLine(e); });
    r.addControlCallback("recordOnOff", [this](const UiEvent& e) {
        if (e.kind != EventKind::Commit) return 0;
        int status = panel(ui::PanelId::STATUS);
        m_recording.recordOnOff(m_ui.GetCtrlNumber(status, ui::STATUS::REC_SWITCH) != 0);
        makeCommandLineActive();
        return 0;
    });
    m_menus.registerCallbacks();
    m_quickCommands.registerCallbacks();
    m_links.registerCallbacks();
    m_relay.registerCallbacks();
    m_packets.registerCallbacks();
    r.addControlCallback("MocHeader",
                         [this](const UiEvent& e) { return m_scmHeader.MocHeader(e); });
    r.addControlCallback("Scm_buttons",
                         [this](const UiEvent& e) { return m_scmHeader.Scm_buttons(e); });
    r.addControlCallback("CVClear", [this](const UiEvent& e) { return m_verification.CVClear(e); });
    // Processing-unit housekeeping decodes the packet area of the validated working copy.
    m_frames.setDecoder(512, [this](const std::uint8_t* work) {
        m_housekeeping.ProcessUnitHousekeeping(work + PacketValidator::kPacketOffset);
    });
    m_verification.QueueAlertText = [this](std::string_view text) {
        m_limits.QueueAlertText(text);
    };
    m_verification.graceReached = [this] { return m_frames.graceReached(); };
    m_supervisor.markUnitDisplaysStale.subscribe([this] { m_housekeeping.markStale(); });
    // commandLink() is evaluated when the signal fires, not here, so a link substituted later
    // through setCommandLink is the one used.
    m_links.commandDataReady.subscribe([this] { m_arr.dataReady(commandLink()); });
}

std::optional<int> Console::start() {
    auto status = Startup(*this).run();
    if (status) return status;
    m_packets.counters().labelGroups();
    m_scmHeader.initialise();
    // The housekeeping displays show the stale colour until their telemetry arrives.
    m_housekeeping.markStale();
    int main = panel(ui::PanelId::MAIN);
    // A positive period from the environment wins: 250 there gives 250, while 0 falls back to the
    // timer control's number. If that is not positive either, or ticks are manual, the timer is
    // created but not started here.
    int period = m_env.tickPeriodMs > 0 ? m_env.tickPeriodMs
                                        : int(m_ui.control(main, ui::MAIN::TICK_TIMER).number);
    m_timer = std::make_unique<TickTimer>(m_gate, [this] { Tick(); });
    if (!m_env.manualTicks && period > 0) m_timer->start(period);
    return std::nullopt;
}

// Ticks stop before the links are dropped, so the timer no longer drives the supervisor during
// shutdown. m_finished is set before QuitUserInterface and onFinished run, so a further close
// event returns at once.
int Console::Quit_a(const UiEvent& event) {
    if (event.kind != EventKind::Close || m_finished) return 0;
    m_ui.DisplayPanel(panel(ui::PanelId::CLOSING));
    m_ui.SetWaitCursor(true);
    if (m_timer) m_timer->stop();
    m_links.disconnectCommand();
    m_links.disconnectTelemetry();
    m_recording.flush();
    m_finished = true;
    m_ui.QuitUserInterface();
    if (onFinished) onFinished();
    return 0;
}

void Console::makeCommandLineActive(int keyCode) {
    int cmd = panel(ui::PanelId::CMDPANEL);
    if (cmd <= 0) return;
    m_ui.SetActivePanel(cmd);
    m_ui.SetActiveCtrl(cmd, ui::CMDPANEL::CMD_LINE);
    if (keyCode != 0) m_ui.FakeKeystroke(keyCode);
}

void Console::executeCommandLine(std::string_view text) {
    int cmd = panel(ui::PanelId::CMDPANEL);
    if (cmd <= 0) return;
    m_ui.SetCtrlVal(cmd, ui::CMDPANEL::CMD_LINE, text);
    // Key code 0 suppresses the extra key press, leaving Enter as the one keystroke faked after
    // the text is in place.
    makeCommandLineActive(0);
    m_ui.FakeKeystroke(keys::Enter);
}

// A path starting with '/' is returned unchanged; an empty one gives the mission directory with a
// trailing slash.
std::string Console::path(std::string_view relative) const {
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    return m_env.workDir + "/" + std::string(relative);
}

std::string Console::databaseRevisionText() const {
    return RevisionDateText(m_databases);
}

// The "Wait" entry goes in at index 0, ahead of the queued script lines. With an empty queue
// nothing is inserted and the lamp stays as it was.
void Console::pauseScriptQueue() {
    int list = panel(ui::PanelId::CMDLIST);
    if (list <= 0 || m_ui.GetNumListItems(list, ui::CMDLIST::SCRIPT_QUEUE) == 0) return;
    m_ui.InsertListItem(list, ui::CMDLIST::SCRIPT_QUEUE, 0, "Wait");
    m_ui.SetCtrlVal(panel(ui::PanelId::CMDPANEL), ui::CMDPANEL::WAIT_LAMP, 1.0);
}

} // namespace orv
