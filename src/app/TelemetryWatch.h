#pragma once
// What the telemetry road and the telemetry switch tell the supervisor, whose watchdogs count
// the ticks since telemetry last came.

namespace orv {

class TelemetryWatch {
  public:
    virtual void telemetryFrameArrived() = 0;
    virtual void idpuPacketArrived() = 0;
    virtual void spacecraftPacketArrived() = 0;
    // The operator turned the telemetry switch off.
    virtual void telemetrySwitchedOff() = 0;

  protected:
    ~TelemetryWatch() = default;
};

} // namespace orv
