#include "console/Supervisor.h"

#include "alert/EmailAlerts.h"
#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "link/MocLinks.h"
#include "link/ScmServer.h"
#include "script/Schedule.h"
#include "script/ScriptRunner.h"
#include "tlm/StripCharts.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

namespace orv {

void Supervisor::showClock() {
    LocalTime now = m_services.clock().now();
    std::string text = dateString(now) + "  " + timeString(now);
    m_services.ui().SetCtrlVal(ui::CMDPANEL::CLOCK, text);
}

void Supervisor::idpuPacketArrived() {
    if (m_idpuSilence == kSilenceParked) m_services.LogEvent("TELEMETRY RESUMED!", colors::Green);
    m_idpuSilence = 0;
}

void Supervisor::spacecraftPacketArrived() {
    if (m_spacecraftSilence == kSilenceParked)
        m_services.LogEvent("SPACECRAFT TELEMETRY RESUMED!", colors::Green);
    m_spacecraftSilence = 0;
}

void Supervisor::telemetrySwitchedOff() {
    m_telemetrySilence = 0;
    m_reconnectionWait = 0;
    m_reconnectionCount = 0;
}

void Supervisor::reconnected() {
    m_services.ui().SetCtrlVal(ui::STATUS::TLM_SWITCH, 1.0);
    m_services.LogEvent("RECONNECTED TO TELEMETRY SERVER", colors::Yellow);
    m_telemetrySilence = 0;
}

void Supervisor::reconnectTelemetry(bool switchOn) {
    MocLinks& links = m_links;
    if (switchOn && links.reconnectionState() == 1) {
        links.clearTelemetryFirstConnect();
        links.RequestConnect(MocLinks::Telemetry);
        if (links.telemetryOpen()) {
            reconnected();
        } else {
            m_services.LogEvent("FAILED TO RECONNECT TO TELEMETRY SERVER", colors::Yellow);
            links.setReconnectionState(2);
        }
    }
    if (links.reconnectionState() == 2 && ++m_reconnectionWait >= kReconnectWait) {
        links.setReconnectionState(1);
        m_reconnectionWait = 0;
    }
}

void Supervisor::watchTelemetry(bool switchOn) {
    if (m_telemetrySilence < kTelemetrySilenceLimit && switchOn) ++m_telemetrySilence;
    if (m_telemetrySilence != kTelemetrySilenceLimit) return;
    MocLinks& links = m_links;
    links.disconnectTelemetry();
    m_services.LogEvent("NO TELEMETRY FOR 60 SECONDS!", colors::Yellow);
    m_services.LogEvent("DISCONNECTED TELEMETRY SERVER", colors::Yellow);
    links.clearTelemetryFirstConnect();
    m_services.clock().delay(2.0);
    links.RequestConnect(MocLinks::Telemetry);
    // A failed attempt leaves the reconnection state at 0, so only the link itself can say
    // whether it came back.
    if (links.telemetryOpen()) {
        reconnected();
        // After so many reconnections the watchdog rests until a frame comes.
        if (++m_reconnectionCount == m_services.config().reconnectionsBeforePause) {
            m_telemetrySilence = kWatchdogParked;
            m_reconnectionCount = 0;
        }
    } else {
        m_services.LogEvent("FAILED TO RECONNECT TO TELEMETRY SERVER", colors::Yellow);
        links.setReconnectionState(1);
        m_telemetrySilence = kWatchdogParked;
    }
}

void Supervisor::watchSilence(int& counter, bool switchOn, const char* text,
                              const Subscribers<>& stale) {
    if (counter < kSilenceAlarm && switchOn) ++counter;
    if (counter != kSilenceAlarm) return;
    counter = kSilenceParked;
    m_services.LogEvent(text, colors::Yellow);
    stale.notify();
}

int Supervisor::Tick() {
    showClock();
    m_links.releaseClosedLinks();
    bool switchOn = m_services.isLoaded(ui::PanelId::STATUS) &&
                    m_services.ui().GetCtrlNumber(ui::STATUS::TLM_SWITCH) != 0;
    reconnectTelemetry(switchOn);
    watchTelemetry(switchOn);
    watchSilence(m_idpuSilence, switchOn, "NO IDPU TELEMETRY FOR 60 SECS!", markUnitDisplaysStale);
    watchSilence(m_spacecraftSilence, switchOn, "NO SPACECRAFT TELEMETRY FOR 60 SECS!",
                 markSpacecraftDisplaysStale);

    RecordingFiles& files = m_recording;
    if (files.dayChanged(m_services.clock().now())) files.changeDay();
    // Frames are written through a buffer; a tick puts them on disk, with the summaries of
    // floods that have ended.
    files.flush();
    m_services.eventLog().summariseRepeats();
    files.summariseRepeats();

    // While the reply to the SCM just sent is awaited, the later duties wait too.
    if (auto ended = m_arr.waitDuty()) return *ended;

    // Script pacing: timed waits run out, a free runner resumes, a condition is read again.
    m_scripts.pace();

    m_email.tick();

    // A partner SCM that stopped coming is given up.
    m_scmServer.timeoutDuty();

    // The first schedule entry runs when it is due.
    m_schedule.duty();

    // The charts take a point every second tick.
    if (m_tickCounter % 2 == 1) m_charts.sample();

    ++m_tickCounter;
    return 0;
}

int Supervisor::ResetTime(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_tickCounter = 0;
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
