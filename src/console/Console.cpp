/*
 * Joins all the parts of the program and runs it from start to end. The constructor makes each
 * part with references to those it calls, then registers the named callbacks and ties together
 * parts that do not know each other, so that packets, link signals and operator actions reach
 * their handlers. start() comes next: it runs the start-up steps, fills the panels they loaded and
 * begins the ticks. The run ends through Quit_a or the interpreter's end hook; both set
 * m_finished, stop the timer and call onFinished.
 */
#include "console/Console.h"

#include "console/Startup.h"
#include "ui/PendingCallbacks.h"
#include "ui/panels/Orval.h"

#include <QtCore/QTimer>

namespace orv {

// C++ makes the members in the order the header declares them, whatever the order of this list.
// Many parts are given references to members made later, so a constructor may keep such a
// reference but must not use it yet. m_email is stricter: it calls m_limits.alerts() here, so
// m_limits has to be declared before it.
Console::Console(ConsoleEnvironment env)
    : m_env(std::move(env)), m_dialogs(m_env.dialogs, m_gate),
      m_ui(m_env.resources, m_callbacks, ui::kPanelResources),
      m_services({m_ui, m_dialogs, m_env.clock, m_gate, m_callbacks, m_config, m_databases,
                  m_eventLog, m_env.workDir}),
      m_eventLog(m_services, m_recording), m_recording(m_services), m_grace(m_config),
      m_supervisor(m_services, m_links, m_recording, m_arr, m_email, m_scripts, m_schedule,
                   m_scmServer, m_charts),
      m_mocCommandPort(m_links), m_commandLink(m_mocCommandPort),
      m_scmHeader(m_services, m_commanding),
      m_verification(m_services, m_commanding, m_scmHeader, m_grace),
      m_arr(m_services, m_commanding, m_commandLink, m_recording, m_verification),
      m_scmAssembler(m_services, m_commanding,
                     {m_scmHeader, m_commandLink, m_recording, m_arr, m_verification}),
      m_quickCommands(m_services), m_layouts(m_services),
      m_interpreter(m_services, {m_commandLine, m_scripts, m_variables, m_conditions, m_sequence,
                                 m_schedule, m_encoder, m_scmHeader, m_scmAssembler, m_recording,
                                 m_links, m_quickCommands, m_partnerScm, m_email, m_layouts}),
      m_variables(m_services), m_conditions(m_databases, m_scripts, m_variables),
      m_scripts(m_services, {m_encoder, m_commanding, m_commandLine, m_arr, m_interpreter,
                             m_scmAssembler, m_conditions}),
      m_sequence(m_services, m_encoder, m_commanding, m_scripts), m_schedule(m_services),
      m_scriptPanel(m_services, m_scripts),
      m_scmServer(m_services, m_partnerScm, m_arr, m_commandLine),
      m_partnerScm(m_services, m_commanding,
                   {m_scmHeader, m_decoder, m_commandLink, m_arr, m_verification, m_scmAssembler,
                    m_interpreter, m_scmServer}),
      m_encoder(m_services, m_commanding, m_scmHeader, m_scmAssembler, m_commandLine),
      m_commandLine(m_services, m_commanding, m_encoder, m_arr, m_interpreter),
      m_decoder(m_services), m_limits(m_services, m_grace, m_recording),
      m_housekeeping(m_services, m_limits, m_verification), m_tableDumps(m_services, m_decoder),
      m_eventPackets(m_services), m_sep(m_services, m_limits, m_housekeeping),
      m_partnerAlarms(m_services, m_limits, m_housekeeping),
      m_spacecraftPage(m_services, m_limits, m_supervisor), m_details(m_services),
      m_packets(m_services, m_grace, m_recording), m_relay(m_services),
      m_frames(m_services, {m_grace, m_supervisor, m_relay, m_recording, m_packets, m_links}),
      m_links(m_services, m_frames, m_recording, m_supervisor),
      m_email(m_services, m_limits.alerts(), m_grace), m_charts(m_services), m_menus(m_services) {
    // Runs in the body, when every member exists, because the lambdas reach into them. It also
    // puts the callbacks in the registry before start() loads the first panel.
    registerCallbacks();
}

// Defined here and not in the header because the header only forward-declares QTimer, and
// destroying m_linksAtStart needs the complete type.
Console::~Console() = default;

void Console::registerCallbacks() {
    CallbackRegistry& r = m_callbacks;
    r.addControlCallback("Quit_a", [this](const UiEvent& e) { return Quit_a(e); });
    r.addControlCallback("Tick", [this](const UiEvent&) { return m_supervisor.Tick(); });
    r.addControlCallback("ResetTime",
                         [this](const UiEvent& e) { return m_supervisor.ResetTime(e); });
    r.addControlCallback("CmdLine", [this](const UiEvent& e) { return m_commandLine.CmdLine(e); });
    // Only a commit acts; other events on the switch return 0 untouched. The new state is read
    // from the control itself, since the event is used only for its kind.
    r.addControlCallback("recordOnOff", [this](const UiEvent& e) {
        if (e.kind != EventKind::Commit) return 0;
        m_recording.recordOnOff(m_ui.GetCtrlNumber(ui::STATUS::REC_SWITCH) != 0);
        // The click took the operator away from the command line, so it is made active again for
        // typing.
        m_services.focus().makeCommandLineActive();
        return 0;
    });
    m_menus.registerCallbacks();
    m_quickCommands.registerCallbacks();
    m_layouts.registerCallbacks();
    m_links.registerCallbacks();
    m_relay.registerCallbacks();
    m_scmServer.registerCallbacks();
    m_packets.registerCallbacks();
    m_tableDumps.registerCallbacks();
    m_email.registerCallbacks();
    m_charts.registerCallbacks();
    m_sep.registerCallbacks();
    m_details.registerCallbacks();
    r.addControlCallback("MocHeader",
                         [this](const UiEvent& e) { return m_scmHeader.MocHeader(e); });
    r.addControlCallback("Scm_buttons",
                         [this](const UiEvent& e) { return m_scmHeader.Scm_buttons(e); });
    r.addControlCallback("CVClear", [this](const UiEvent& e) { return m_verification.CVClear(e); });
    registerScriptCallbacks();
    declarePendingCallbacks(r);
    // Processing-unit housekeeping decodes the packet area of the validated working copy.
    m_frames.setDecoder(512, [this](const std::uint8_t* work) {
        m_housekeeping.ProcessUnitHousekeeping(work + PacketValidator::kPacketOffset);
    });
    // Table dumps, event records and text messages of the processing unit.
    m_frames.setDecoder(513, [this](const std::uint8_t* work) {
        m_tableDumps.ShowTableDump(work + PacketValidator::kPacketOffset);
    });
    m_frames.setDecoder(514, [this](const std::uint8_t* work) {
        m_eventPackets.ShowEventPacket(work + PacketValidator::kPacketOffset);
    });
    m_frames.setDecoder(576, [this](const std::uint8_t* work) {
        m_eventPackets.ShowMessagePacket(work + PacketValidator::kPacketOffset);
    });
    // The table dumps hold a reference to the decoder, and this is the way back: decoded lines
    // return with their target number, without the decoder knowing the displays.
    m_decoder.output = [this](int target, std::string_view line) {
        m_tableDumps.sequenceLine(target, line);
    };
    // Four displays share this event: the table dumps here, and housekeeping, SEP and partner
    // alarms below. The spacecraft page listens to an event of its own, so the two groups can go
    // stale separately. A new unit display needs a subscription here and a markStale() call in
    // start().
    m_supervisor.markUnitDisplaysStale.subscribe([this] { m_tableDumps.markStale(); });
    m_frames.setDecoder(577, [this](const std::uint8_t* work) {
        m_sep.ShowSepHousekeeping(work + PacketValidator::kPacketOffset);
    });
    // Verification is not given the limit checker, so its warnings reach the alert queue through
    // this subscription.
    m_verification.warningGiven.subscribe(
        [this](std::string_view text) { m_limits.QueueAlertText(text); });
    m_supervisor.markUnitDisplaysStale.subscribe([this] { m_housekeeping.markStale(); });
    m_supervisor.markUnitDisplaysStale.subscribe([this] { m_sep.markStale(); });
    m_frames.setDecoder(787, [this](const std::uint8_t* work) {
        m_partnerAlarms.ProcessPartnerAlarmPacket(work + PacketValidator::kPacketOffset);
    });
    // The suffix index is worked out once per packet type at registration and captured by value,
    // so each decoder keeps its own and outlives the loop variable.
    for (const int apid : {11, 12, 13, 28, 30})
        m_frames.setDecoder(
            apid, [this, s = SpacecraftPage::suffixIndex(apid)](const std::uint8_t* work) {
                m_spacecraftPage.ShowSpacecraftTelemetry(work + PacketValidator::kPacketOffset, s);
            });
    m_supervisor.markUnitDisplaysStale.subscribe([this] { m_partnerAlarms.markStale(); });
    m_supervisor.markSpacecraftDisplaysStale.subscribe([this] { m_spacecraftPage.markStale(); });
    m_links.commandDataReady.subscribe([this] { m_arr.dataReady(); });
    // A partner whose SCM went out gets the MOC's success reply.
    m_arr.forwardSuccess = [this](const std::uint8_t* arr) { m_partnerScm.arrSucceeded(arr); };
    m_links.commandClosed.subscribe([this] { m_arr.linkClosed(); });
}

// Capturing p by reference binds to the member m_scriptPanel, not to the local name, so these
// callbacks stay valid after this function returns.
void Console::registerScriptCallbacks() {
    CallbackRegistry& r = m_callbacks;
    ScriptPanel& p = m_scriptPanel;
    r.addControlCallback("button_cancel", [&p](const UiEvent& e) { return p.button_cancel(e); });
    r.addControlCallback("button_go", [&p](const UiEvent& e) { return p.button_go(e); });
    r.addControlCallback("button_wait", [&p](const UiEvent& e) { return p.button_wait(e); });
    r.addControlCallback("button_start", [&p](const UiEvent& e) { return p.button_start(e); });
    r.addControlCallback("selectCmd", [&p](const UiEvent& e) { return p.selectCmd(e); });
    r.addControlCallback("logView", [&p](const UiEvent& e) { return p.logView(e); });
    r.addControlCallback("cvView", [&p](const UiEvent& e) { return p.cvView(e); });
    r.addControlCallback("EditVar", [this](const UiEvent& e) { return m_variables.EditVar(e); });
    r.addControlCallback("ClearSchedule",
                         [this](const UiEvent& e) { return m_schedule.ClearSchedule(e); });
    // While sequence recording is on, the encoder's packets become records of the load script.
    m_encoder.recorder = [this](const std::uint8_t* packet, std::size_t size,
                                std::string_view line) { m_sequence.record(packet, size, line); };
    // The supervisor is constructed with the script runner, so the runner gets the tick counter
    // through a function instead of a second reference.
    m_scripts.tickCount = [this] { return m_supervisor.tickCounter(); };
    // The flag is set before onFinished runs, so a listener asking finished() gets true. It also
    // makes a later window close return at once from Quit_a.
    m_interpreter.endEventLoop = [this] {
        m_finished = true;
        // The interpreter can end the run before start() has made the timer, hence the test.
        if (m_timer) m_timer->stop();
        if (onFinished) onFinished();
    };
}

// Runs the start-up steps and then readies the parts that write to panels, so nothing after run()
// may move ahead of it.
std::optional<int> Console::start() {
    auto status = Startup(m_services, m_quickCommands, m_recording, m_layouts).run();
    // This tests whether there is a status, not its value: an exit status of 0 also ends the
    // program here. m_timer then stays null, which is why the users of it check.
    if (status) return status;
    m_packets.counters().labelGroups();
    m_scmHeader.initialise();
    m_email.initialise();
    m_scripts.InitScriptState();
    m_charts.initialise();
    // The housekeeping displays show the stale colour until their telemetry arrives.
    m_housekeeping.markStale();
    m_tableDumps.labelTablePanels();
    m_tableDumps.markStale();
    m_sep.markStale();
    m_partnerAlarms.markStale();
    m_spacecraftPage.labelFields();
    m_spacecraftPage.markStale();
    // A positive period from the environment wins; with 0 the main window's timer control supplies
    // it. If that is not positive either, the timer is made but not started.
    int period = m_env.tickPeriodMs > 0 ? m_env.tickPeriodMs
                                        : int(m_ui.control(ui::MAIN::TICK_TIMER).number);
    // Made even with manual ticks, where only its start is left out and the driver calls Tick()
    // itself.
    m_timer = std::make_unique<TickTimer>(m_gate, [this] { Tick(); });
    if (!m_env.manualTicks && period > 0) m_timer->start(period);
    // The links configuration line 31 names are switched on once the event loop runs, as the
    // operator's first turn of each switch: start-up itself never connects.
    m_linksAtStart = std::make_unique<QTimer>();
    m_linksAtStart->setSingleShot(true);
    QObject::connect(m_linksAtStart.get(), &QTimer::timeout,
                     [this] { m_links.switchOnConfiguredLinks(); });
    // A zero interval fires on the first pass of the event loop, and single shot keeps it from
    // firing again. As a member the timer dies with the console, which drops the connection and
    // its captured this.
    m_linksAtStart->start(0);
    return std::nullopt;
}

// Shuts down in a fixed order: ticks first, so none works on parts already closed, then both links
// and the mail, then the recording files, and the user interface last.
int Console::Quit_a(const UiEvent& event) {
    // Other window events are ignored, and so is a close after the run has ended, so the shutdown
    // is not repeated.
    if (event.kind != EventKind::Close || m_finished) return 0;
    m_ui.DisplayPanel(panel(ui::PanelId::CLOSING));
    m_ui.SetWaitCursor(true);
    if (m_timer) m_timer->stop();
    m_links.disconnectCommand();
    m_links.disconnectTelemetry();
    m_email.smtp().stop();
    m_recording.flush();
    // What a flood left counted is still said.
    m_services.eventLog().finishRepeats();
    m_recording.finishRepeats();
    // Set before the user interface quits, so a close event raised while quitting finds the work
    // done and returns.
    m_finished = true;
    m_ui.QuitUserInterface();
    if (onFinished) onFinished();
    return 0;
}

} // namespace orv
