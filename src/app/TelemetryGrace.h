#pragma once
// The start-up grace period: limit checks, status alarms, missing points, illegal APIDs, bad
// checksums and command-verification warnings stay silent until the configured number of reads
// of the telemetry link has been taken (a grace count of 255 never ends it).

#include "app/Configuration.h"

#include <cstdint>

namespace orv {

class TelemetryGrace {
  public:
    explicit TelemetryGrace(const Configuration& config) : m_config(config) {}

    // One read of the telemetry link was taken.
    void countRead() {
        const std::uint8_t limit = m_config.graceCount;
        if (m_count < limit && limit < 255) ++m_count;
    }
    bool reached() const { return m_count >= m_config.graceCount; }
    std::uint8_t count() const { return m_count; }

  private:
    const Configuration& m_config;
    std::uint8_t m_count = 0;
};

} // namespace orv
