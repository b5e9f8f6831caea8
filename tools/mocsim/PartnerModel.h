#pragma once
// The partner unit's alarm packet (APID 787): every point its five digital housekeeping pages
// read, at the offsets of the queldar housekeeping database. The unit runs in science mode with
// its high voltage at target and counters that count; now and then one analog channel passes
// its yellow and then its red limit and comes back, the limit monitor says so, and now and then
// the post-acceleration supply runs its safing sequences.

#include "tools/mocsim/PacketSource.h"

#include <cstdint>
#include <vector>

namespace orv {
class Databases;
}

namespace orv::sim {

class PartnerModel : public PacketSource {
  public:
    // Frames in one round of the alarm cycle (ten minutes at the demo's ten frames a second).
    static constexpr std::uint64_t kCycle = 6000;

    explicit PartnerModel(const Databases& db);
    void fill(std::uint8_t* packet, const PacketMoment& at) override;
    std::size_t pointCount() const { return m_points.size(); }

    // What the alarm cycle sets at frame `n`: the analog channel that is out, and its flags.
    static int channelOut(std::uint64_t n);
    static std::uint8_t analogFlags(std::uint64_t n);
    static std::uint8_t pacFlags(std::uint64_t n);

  private:
    enum class Behaviour : std::uint8_t {
        Time,          // on-board seconds and a 16-bit fraction
        Constant,      // a fixed reading
        Counting,      // one more every `period` frames
        SampleClock,   // hh:mm:ss packed into 16 bits
        Wandering,     // a count moving slowly over a small range
        PacFlags,      // the post-acceleration alarm flags
        LimitFlags,    // the limit monitor's summary flags
        AnalogFlags,   // an analog channel's alarm flags
        AnalogReading, // an analog channel's last reading
        AnalogLimit,   // the limit an analog channel last passed
        RedCount,      // red limit failures counted
        YellowCount,   // yellow limit failures counted
    };
    struct PartnerPoint {
        int offset = 0;
        int bytes = 1;
        Behaviour behaviour = Behaviour::Constant;
        unsigned value = 0; // the constant, the counting period or the channel
    };

    unsigned valueOf(const PartnerPoint& p, const PacketMoment& at) const;

    std::vector<PartnerPoint> m_points;
};

} // namespace orv::sim
