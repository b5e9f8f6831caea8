#pragma once
// The main window's timer callback: the console's clock. Each tick runs the periodic duties in a
// fixed order; thresholds count ticks.

#include "app/TelemetryWatch.h"
#include "rt/Subscribers.h"

namespace orv {

class ArrHandler;
class EmailAlerts;
class StripCharts;
class MocLinks;
class RecordingFiles;
class Schedule;
class ScriptRunner;
class ScmServer;
class Services;
struct UiEvent;

class Supervisor : public TelemetryWatch {
  public:
    static constexpr int kTelemetrySilenceLimit = 900;
    static constexpr int kWatchdogParked = 901;
    static constexpr int kReconnectWait = 60;
    static constexpr int kSilenceAlarm = 60;
    static constexpr int kSilenceParked = 61;

    Supervisor(Services& services, MocLinks& links, RecordingFiles& recording, ArrHandler& arr,
               EmailAlerts& email, ScriptRunner& scripts, Schedule& schedule, ScmServer& scmServer,
               StripCharts& charts)
        : m_services(services), m_links(links), m_recording(recording), m_arr(arr), m_email(email),
          m_scripts(scripts), m_schedule(schedule), m_scmServer(scmServer), m_charts(charts) {}

    int Tick();
    int ResetTime(const UiEvent& event);
    unsigned tickCounter() const { return m_tickCounter; }

    // What the telemetry road tells the supervisor.
    void telemetryFrameArrived() override { m_telemetrySilence = 0; }
    // After a silence the unit's telemetry is said to have resumed.
    void idpuPacketArrived() override;
    // After a silence the spacecraft's telemetry is said to have resumed.
    void spacecraftPacketArrived() override;
    void telemetrySwitchedOff() override;

    int telemetrySilence() const { return m_telemetrySilence; }
    int idpuSilence() const { return m_idpuSilence; }
    int spacecraftSilence() const { return m_spacecraftSilence; }
    int reconnectionCount() const { return m_reconnectionCount; }
    int reconnectionWait() const { return m_reconnectionWait; }

    // The pages give their displays the stale colour when their telemetry stops; each page
    // subscribes for its own displays.
    Subscribers<> markUnitDisplaysStale;
    Subscribers<> markSpacecraftDisplaysStale;

  private:
    void showClock();
    void reconnectTelemetry(bool switchOn);
    void watchTelemetry(bool switchOn);
    void watchSilence(int& counter, bool switchOn, const char* text, const Subscribers<>& stale);
    void reconnected();

    Services& m_services;
    MocLinks& m_links;
    RecordingFiles& m_recording;
    ArrHandler& m_arr;
    EmailAlerts& m_email;
    ScriptRunner& m_scripts;
    Schedule& m_schedule;
    ScmServer& m_scmServer;
    StripCharts& m_charts;
    unsigned m_tickCounter = 0;
    int m_telemetrySilence = 0;
    int m_reconnectionWait = 0;
    int m_reconnectionCount = 0;
    int m_idpuSilence = 0;
    int m_spacecraftSilence = 0;
};

} // namespace orv
