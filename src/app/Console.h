#pragma once
// The console: owns every subsystem and the run-time model, wires them with references, and
// registers the callbacks the panel resources name. Tests make a fresh one per case.

#include "app/Configuration.h"
#include "app/EventLog.h"
#include "app/RecordingFiles.h"
#include "app/Supervisor.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandDecoder.h"
#include "cmd/CommandEncoder.h"
#include "cmd/CommandLine.h"
#include "cmd/CommandVerification.h"
#include "cmd/Commanding.h"
#include "cmd/MocCommandPort.h"
#include "cmd/ScmAssembler.h"
#include "cmd/ScmHeaderPanel.h"
#include "db/Databases.h"
#include "link/FrameReceiver.h"
#include "link/MocLinks.h"
#include "link/TelemetryRelayServer.h"
#include "rt/CallbackRegistry.h"
#include "rt/Clock.h"
#include "rt/EventGate.h"
#include "rt/KeyCodes.h"
#include "rt/ModalDialogs.h"
#include "rt/TickTimer.h"
#include "rt/UserInterface.h"
#include "script/Interpreter.h"
#include "tlm/LimitChecker.h"
#include "tlm/ProcessingUnitPages.h"
#include "tlm/TelemetryPackets.h"
#include "ui/Menus.h"
#include "ui/PanelIds.h"
#include "ui/QuickCommandPanel.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    static constexpr const char* kVersionLabel = "ORVALET 06-10-2014";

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

    // --- shared operations ------------------------------------------------------------------
    void LogEvent(std::string_view text, Rgb color, LogKind kind = LogKind::Plain) {
        m_eventLog.LogEvent(text, color, kind);
    }
    // Makes the command panel active with its command line as the active control, then fakes
    // one key press on it (ignored by the command line's key handling).
    void makeCommandLineActive(int keyCode = keys::AfterMenu);
    // Types the text into the command line and presses Enter, as an operator would.
    void executeCommandLine(std::string_view text);
    void Tick() { m_supervisor.Tick(); }

    // --- what the command line asks of the parts that run scripts and commands ------------
    // The ARR wait state is idle: commands may leave the console.
    bool arrWaitIdle() const { return m_arr.state() == ArrHandler::Idle; }
    void clearInterpreterStatus() {}
    // A hazardous command was cancelled: the script stops.
    void scriptCanceled() {}
    // A line was not sent: a running script waits before its next line.
    void pauseScriptQueue();
    // The revisions of the command, partner and SEP databases, for the menu's pop-up.
    std::string databaseRevisionText() const;

    // --- access -----------------------------------------------------------------------------
    UserInterface& ui() { return m_ui; }
    ModalDialogs& dialogs() { return m_dialogs; }
    Clock& clock() { return m_env.clock; }
    EventGate& gate() { return m_gate; }
    const Configuration& config() const { return m_config; }
    Configuration& config() { return m_config; }
    EventLog& eventLog() { return m_eventLog; }
    RecordingFiles& recording() { return m_recording; }
    Commanding& commanding() { return m_commanding; }
    CommandLine& commandLine() { return m_commandLine; }
    Menus& menus() { return m_menus; }
    QuickCommandPanel& quickCommands() { return m_quickCommands; }
    CallbackRegistry& callbacks() { return m_callbacks; }
    Supervisor& supervisor() { return m_supervisor; }
    MocLinks& links() { return m_links; }
    FrameReceiver& frames() { return m_frames; }
    TelemetryRelayServer& relay() { return m_relay; }
    TelemetryPackets& packets() { return m_packets; }
    Interpreter& interpreter() { return m_interpreter; }
    CommandEncoder& encoder() { return m_encoder; }
    ScmHeaderPanel& scmHeader() { return m_scmHeader; }
    ScmAssembler& scmAssembler() { return m_scmAssembler; }
    ArrHandler& arr() { return m_arr; }
    CommandVerification& verification() { return m_verification; }
    CommandDecoder& decoder() { return m_decoder; }
    LimitChecker& limits() { return m_limits; }
    ProcessingUnitPages& housekeeping() { return m_housekeeping; }
    // The MOC command link as the commanding side writes and reads it; tests may substitute one.
    CommandLinkPort& commandLink() {
        return m_commandLinkOverride ? *m_commandLinkOverride : m_commandPort;
    }
    void setCommandLink(CommandLinkPort* link) { m_commandLinkOverride = link; }
    Databases& databases() { return m_databases; }
    const Databases& databases() const { return m_databases; }
    const std::array<int, 256>& countDecompression() const { return m_countTable; }

    // The handle of a loaded panel, 0 before it is loaded.
    int panel(ui::PanelId id) const { return m_handles[static_cast<int>(id)]; }
    // A path below the mission directory ("log/x.tlm" -> "<workdir>/log/x.tlm").
    std::string path(std::string_view relative) const;
    const std::string& workDir() const { return m_env.workDir; }

  private:
    friend class Startup;
    void registerCallbacks();
    int Quit_a(const UiEvent& event);

    ConsoleEnvironment m_env;
    EventGate m_gate;
    ModalDialogs m_dialogs;
    CallbackRegistry m_callbacks;
    UserInterface m_ui;
    Configuration m_config;
    std::array<int, ui::kPanelIdCount> m_handles{};
    std::array<int, 256> m_countTable{};
    Commanding m_commanding;
    Databases m_databases;
    EventLog m_eventLog;
    RecordingFiles m_recording;
    CommandLine m_commandLine;
    Menus m_menus;
    QuickCommandPanel m_quickCommands;
    Supervisor m_supervisor;
    MocLinks m_links;
    FrameReceiver m_frames;
    TelemetryRelayServer m_relay;
    TelemetryPackets m_packets;
    Interpreter m_interpreter;
    CommandEncoder m_encoder;
    ScmHeaderPanel m_scmHeader;
    ScmAssembler m_scmAssembler;
    ArrHandler m_arr;
    CommandVerification m_verification;
    CommandDecoder m_decoder;
    LimitChecker m_limits;
    ProcessingUnitPages m_housekeeping;
    MocCommandPort m_commandPort;
    CommandLinkPort* m_commandLinkOverride = nullptr;
    std::unique_ptr<TickTimer> m_timer;
    bool m_finished = false;
};

} // namespace orv
