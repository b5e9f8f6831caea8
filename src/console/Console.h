#pragma once
// The console: the one owner of the run-time model, the services bundle and every subsystem. It
// constructs each subsystem with the services and the subsystems that one calls, wires the
// events several parts listen to, registers the callbacks the panel resources name, and is
// driven by the main programs, the headless harness and the tests. Tests make a fresh one per
// case.

#include "alert/EmailAlerts.h"
#include "app/Configuration.h"
#include "app/EventLog.h"
#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "app/TelemetryGrace.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandDecoder.h"
#include "cmd/CommandEncoder.h"
#include "cmd/CommandLine.h"
#include "cmd/CommandLinkSwitch.h"
#include "cmd/CommandVerification.h"
#include "cmd/Commanding.h"
#include "cmd/PartnerScm.h"
#include "cmd/ScmAssembler.h"
#include "cmd/ScmHeaderPanel.h"
#include "console/Supervisor.h"
#include "db/Databases.h"
#include "link/FrameReceiver.h"
#include "link/MocCommandPort.h"
#include "link/MocLinks.h"
#include "link/ScmServer.h"
#include "link/TelemetryRelayServer.h"
#include "rt/CallbackRegistry.h"
#include "rt/Clock.h"
#include "rt/EventGate.h"
#include "rt/ModalDialogs.h"
#include "rt/TickTimer.h"
#include "rt/UserInterface.h"
#include "script/ConditionWait.h"
#include "script/Interpreter.h"
#include "script/Schedule.h"
#include "script/ScriptPanel.h"
#include "script/ScriptRunner.h"
#include "script/ScriptVariables.h"
#include "script/SequenceRecorder.h"
#include "tlm/DetailPanels.h"
#include "tlm/EventPackets.h"
#include "tlm/LimitChecker.h"
#include "tlm/PartnerAlarmPage.h"
#include "tlm/ProcessingUnitPages.h"
#include "tlm/SepPages.h"
#include "tlm/SpacecraftPage.h"
#include "tlm/StripCharts.h"
#include "tlm/TableDumps.h"
#include "tlm/TelemetryPackets.h"
#include "ui/DisplayLayouts.h"
#include "ui/Menus.h"
#include "ui/PanelId.h"
#include "ui/QuickCommandPanel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace orv {

struct ConsoleEnvironment {
    Dialogs& dialogs;
    Clock& clock;
    const ResourceSource& resources;
    std::string workDir = "."; // the mission directory: cfg/, database/, log/, cmd/, scm/
    bool manualTicks = false;  // ticks only when Tick() is called (tests, the harness)
    int tickPeriodMs = 0;      // 0: the main window's timer period
};

class Console {
  public:
    explicit Console(ConsoleEnvironment env);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs start-up. nullopt: the console runs (callbacks from now on); otherwise start-up
    // ended the program with that exit status.
    std::optional<int> start();
    // True once the main window was closed; the event loop should end with exitStatus().
    bool finished() const { return m_finished; }
    int exitStatus() const { return 0; }
    std::function<void()> onFinished; // called when the console has shut down

    // --- driving it
    void LogEvent(std::string_view text, Rgb color, LogKind kind = LogKind::Plain) {
        m_services.LogEvent(text, color, kind);
    }
    // Types the text into the command line and presses Enter, as an operator would.
    void executeCommandLine(std::string_view text) { m_services.focus().executeCommandLine(text); }
    void Tick() { m_supervisor.Tick(); }
    // The MOC command link as the commanding side uses it; a test may put its own in its place
    // (nullptr: the MOC's again).
    void setCommandLink(CommandLinkPort* link) { m_commandLink.substitute(link); }

    // --- what the drivers look at and change
    UserInterface& ui() { return m_ui; }
    EventGate& gate() { return m_gate; }
    ModalDialogs& dialogs() { return m_dialogs; }
    CallbackRegistry& callbacks() { return m_callbacks; }
    const Configuration& config() const { return m_config; }
    Configuration& config() { return m_config; }
    Databases& databases() { return m_databases; }
    const Databases& databases() const { return m_databases; }
    EventLog& eventLog() { return m_eventLog; }
    RecordingFiles& recording() { return m_recording; }
    Supervisor& supervisor() { return m_supervisor; }
    Commanding& commanding() { return m_commanding; }
    CommandLine& commandLine() { return m_commandLine; }
    CommandEncoder& encoder() { return m_encoder; }
    ScmHeaderPanel& scmHeader() { return m_scmHeader; }
    ScmAssembler& scmAssembler() { return m_scmAssembler; }
    ArrHandler& arr() { return m_arr; }
    CommandVerification& verification() { return m_verification; }
    CommandDecoder& decoder() { return m_decoder; }
    LimitChecker& limits() { return m_limits; }
    ProcessingUnitPages& housekeeping() { return m_housekeeping; }
    TableDumps& tableDumps() { return m_tableDumps; }
    EventPackets& eventPackets() { return m_eventPackets; }
    SepPages& sep() { return m_sep; }
    PartnerAlarmPage& partnerAlarms() { return m_partnerAlarms; }
    SpacecraftPage& spacecraftPage() { return m_spacecraftPage; }
    DetailPanels& details() { return m_details; }
    TelemetryPackets& packets() { return m_packets; }
    MocLinks& links() { return m_links; }
    FrameReceiver& frames() { return m_frames; }
    TelemetryRelayServer& relay() { return m_relay; }
    EmailAlerts& email() { return m_email; }
    DisplayLayouts& layouts() { return m_layouts; }
    Interpreter& interpreter() { return m_interpreter; }
    ScriptRunner& scripts() { return m_scripts; }
    ScriptVariables& variables() { return m_variables; }
    ConditionWait& conditions() { return m_conditions; }
    SequenceRecorder& sequence() { return m_sequence; }
    Schedule& schedule() { return m_schedule; }
    ScriptPanel& scriptPanel() { return m_scriptPanel; }
    ScmServer& scmServer() { return m_scmServer; }
    PartnerScm& partnerScm() { return m_partnerScm; }
    QuickCommandPanel& quickCommands() { return m_quickCommands; }
    StripCharts& charts() { return m_charts; }

    // The handle of a loaded panel, 0 before it is loaded.
    int panel(ui::PanelId id) const { return m_services.panel(id); }

  private:
    void registerCallbacks();
    void registerScriptCallbacks();
    int Quit_a(const UiEvent& event);

    // Declared so that every object handed on as one of its interfaces (TelemetryWatch,
    // CommandLinkPort, LineInterpreter, QuickCommandFile, PartnerLink) is made before the
    // subsystems it is handed to; a reference to a concrete subsystem may be handed on before
    // that one is made.
    ConsoleEnvironment m_env;
    EventGate m_gate;
    ModalDialogs m_dialogs;
    CallbackRegistry m_callbacks;
    UserInterface m_ui;
    Configuration m_config;
    Databases m_databases;
    Services m_services;
    EventLog m_eventLog;
    RecordingFiles m_recording;
    TelemetryGrace m_grace;
    Supervisor m_supervisor;

    MocCommandPort m_mocCommandPort;
    CommandLinkSwitch m_commandLink;
    Commanding m_commanding;
    ScmHeaderPanel m_scmHeader;
    CommandVerification m_verification;
    ArrHandler m_arr;
    ScmAssembler m_scmAssembler;
    QuickCommandPanel m_quickCommands;
    // Made before the interpreter, which holds it as its display recall.
    DisplayLayouts m_layouts;
    Interpreter m_interpreter;
    ScriptVariables m_variables;
    ConditionWait m_conditions;
    ScriptRunner m_scripts;
    SequenceRecorder m_sequence;
    Schedule m_schedule;
    ScriptPanel m_scriptPanel;
    ScmServer m_scmServer;
    PartnerScm m_partnerScm;
    CommandEncoder m_encoder;
    CommandLine m_commandLine;
    CommandDecoder m_decoder;

    LimitChecker m_limits;
    ProcessingUnitPages m_housekeeping;
    TableDumps m_tableDumps;
    EventPackets m_eventPackets;
    SepPages m_sep;
    PartnerAlarmPage m_partnerAlarms;
    SpacecraftPage m_spacecraftPage;
    DetailPanels m_details;
    TelemetryPackets m_packets;

    TelemetryRelayServer m_relay;
    FrameReceiver m_frames;
    MocLinks m_links;
    EmailAlerts m_email;
    StripCharts m_charts;

    Menus m_menus;

    std::unique_ptr<TickTimer> m_timer;
    std::unique_ptr<QTimer> m_linksAtStart;
    bool m_finished = false;
};

} // namespace orv
