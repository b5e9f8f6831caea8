#pragma once
// Validation, counting and raw display of every complete frame, and the callbacks of the
// status panel's raw frame view, the APID counter panels and the raw APID views.

#include "tlm/ApidCounters.h"
#include "tlm/PacketValidator.h"
#include "tlm/RawViews.h"

namespace orv {

class RecordingFiles;
class Services;
class TelemetryGrace;

class TelemetryPackets {
  public:
    TelemetryPackets(Services& services, const TelemetryGrace& grace, RecordingFiles& recording)
        : m_services(services), m_validator(services, grace, m_counters, m_views),
          m_counters(services, m_views), m_views(services, recording, m_validator) {}
    void registerCallbacks();

    int validate(const std::uint8_t* frame) { return m_validator.validate(frame); }
    const std::uint8_t* workingCopy() const { return m_validator.workingCopy(); }
    void showReceivedFrame(const std::uint8_t* frame) { m_views.showReceivedFrame(frame); }
    void countPacket(int apid) { m_counters.countPacket(apid); }

    PacketValidator& validator() { return m_validator; }
    ApidCounters& counters() { return m_counters; }
    RawViews& views() { return m_views; }

  private:
    Services& m_services;
    PacketValidator m_validator;
    ApidCounters m_counters;
    RawViews m_views;
};

} // namespace orv
