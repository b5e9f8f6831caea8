#pragma once
// The two client connections to the MOC: the telemetry link (frames in) and the command link
// (SCMs out, ARRs in). Opens and closes them from the link switches, silently for the supervisor
// and scripts, and again after the MOC closed a link; starts the MOC set-up script after every
// telemetry connection.

#include "rt/Subscribers.h"
#include "rt/TcpClient.h"
#include "rt/UiEvent.h"
#include "ui/PanelId.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class FrameReceiver;
class RecordingFiles;
class Services;
class TelemetryWatch;

class MocLinks {
  public:
    enum Link { Telemetry = 0, Command = 1 };
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr std::size_t kMocsetCommandMax = 259;

    MocLinks(Services& services, FrameReceiver& frames, RecordingFiles& recording,
             TelemetryWatch& watch)
        : m_services(services), m_frames(frames), m_recording(recording), m_watch(watch) {}
    void registerCallbacks();

    // Connects one link, silently the first time and with the host and port prompts after that.
    void RequestConnect(int link);
    // Opens the command link silently with the command host and the current command port.
    void reconnectCommandLink();
    int TCP_SWITCH(const UiEvent& event);
    int MocsetFile(const UiEvent& event);
    // Configuration line 31: turns on the link switches it names, as the operator would.
    void switchOnConfiguredLinks();

    // The supervisor's watchdog and the scripts' "set MOC OFF": closes the telemetry link.
    void disconnectTelemetry();
    void disconnectCommand();
    bool telemetryOpen() const { return m_telemetry != nullptr; }
    bool commandOpen() const { return m_command != nullptr; }
    TcpClient* telemetryClient() { return m_telemetry.get(); }
    TcpClient* commandClient() { return m_command.get(); }

    // Shared with the supervisor: 0 normal, 1 reconnect at the next tick, 2 waiting.
    int reconnectionState() const { return m_reconnectionState; }
    void setReconnectionState(int state) { m_reconnectionState = state; }
    void clearTelemetryFirstConnect() { m_telemetryAsked = false; }
    // The script's MOC directive connects without starting the MOC set-up script.
    void setMocsetSuppressed(bool on) { m_mocsetSuppressed = on; }
    const std::string& mocsetCommand() const { return m_mocsetCommand; }

    // The script's TSRV directive: the configured telemetry host and port.
    void setTelemetryServer(const std::string& host, int port);
    const std::string& telemetryHost() const;
    const std::string& commandHost() const;
    int currentTelemetryPort() const { return m_telemetryPort; }
    int currentCommandPort() const { return m_commandPort; }

    // Data ready on the command link: the ARR handling reads it.
    Subscribers<> commandDataReady;
    // The command link was closed or replaced: what was read of it is the old connection's.
    Subscribers<> commandClosed;

    // Old connections are deleted here, never inside their own socket's signal.
    void releaseClosedLinks() { m_closed.clear(); }

  private:
    void init();
    bool connect(Link link);
    void telemetryEvent(TcpEvent event, int error);
    void commandEvent(TcpEvent event, int error);
    void startMocset();
    void turnSwitchOn(ui::Ctrl<ui::PanelId::STATUS> control);
    void setStatus(ui::Ctrl<ui::PanelId::STATUS> control, bool on);
    std::string askHost(const std::string& remembered, bool& exit);
    // The port prompt: an empty answer keeps the remembered port.
    int askPort(const char* title, const char* what, int remembered);
    // The prompted connection: host, port, connect; false (reported) when it did not connect.
    bool askAndConnect(Link link, const std::string& rememberedHost, int rememberedPort);
    void commandLinkUp();
    void retire(std::unique_ptr<TcpClient>& link);

    Services& m_services;
    FrameReceiver& m_frames;
    RecordingFiles& m_recording;
    TelemetryWatch& m_watch;
    bool m_initialised = false;
    std::unique_ptr<TcpClient> m_telemetry, m_command;
    std::vector<std::unique_ptr<TcpClient>> m_closed;
    std::string m_telemetryHost, m_commandHost;
    int m_telemetryPortConfigured = 0, m_commandPortConfigured = 0;
    int m_telemetryPort = 0, m_commandPort = 0;
    bool m_telemetryAsked = false; // the first-connect flags
    bool m_commandAsked = false;
    bool m_mocsetSuppressed = false;
    std::string m_mocsetCommand = "START MOCSET";
    int m_reconnectionState = 0;
    // Events of a link that has since been closed or replaced are ignored.
    unsigned m_generation[2] = {0, 0};
};

} // namespace orv
