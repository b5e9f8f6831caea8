#pragma once
// The main window's timer callback: the console's clock. Each tick runs the periodic duties in a
// fixed order; thresholds count ticks.

#include "rt/Subscribers.h"

namespace orv {

class Console;
struct UiEvent;

class Supervisor {
  public:
    static constexpr int kTelemetrySilenceLimit = 900;
    static constexpr int kWatchdogParked = 901;
    static constexpr int kReconnectWait = 60;
    static constexpr int kSilenceAlarm = 60;
    static constexpr int kSilenceParked = 61;

    explicit Supervisor(Console& console) : m_console(console) {}

    int Tick();
    int ResetTime(const UiEvent& event);
    unsigned tickCounter() const { return m_tickCounter; }

    // What the telemetry road tells the supervisor.
    void telemetryFrameArrived() { m_telemetrySilence = 0; }
    void idpuPacketArrived() { m_idpuSilence = 0; }
    void spacecraftPacketArrived() { m_spacecraftSilence = 0; }
    // The operator turned the telemetry switch off.
    void telemetrySwitchedOff();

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

    Console& m_console;
    unsigned m_tickCounter = 0;
    int m_telemetrySilence = 0;
    int m_reconnectionWait = 0;
    int m_reconnectionCount = 0;
    int m_idpuSilence = 0;
    int m_spacecraftSilence = 0;
};

} // namespace orv
