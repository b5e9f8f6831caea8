#pragma once
// The spacecraft's packets about the instrument (APIDs 11, 12, 13, 28 and 30): every point the
// console's spacecraft panels show, found as the console finds it (a label of the label file
// joined to the packet's suffix), placed at its bits in the packet. Currents, voltages and
// temperatures drift inside their limits and now and then pass one; the switch tell-tales of the
// instrument's feeds are on and the heaters cycle; the alive and packet counters count; the
// status words are OK, now and then NO_RESPONSE for a while.

#include "tlm/SpacecraftRows.h"
#include "tools/mocsim/PacketSource.h"
#include "tools/mocsim/SimRandom.h"
#include "tools/mocsim/SimulatedPoint.h"

#include <array>
#include <vector>

namespace orv {
class Databases;
}

namespace orv::sim {

class SpacecraftModel : public PacketSource {
  public:
    static constexpr const auto& kApids = kSpacecraftApids;

    SpacecraftModel(const Databases& db, SimRandom& random);
    void fill(std::uint8_t* packet, const PacketMoment& at) override;
    std::size_t pointCount() const;

  private:
    enum class Behaviour : std::uint8_t {
        Drifting, // inside its limits, now and then past one
        Status,   // 0 OK, now and then 4 NO_RESPONSE
        On,       // 1
        Cycling,  // on and off in turn (the heaters)
        Counting, // one more each packet
        Constant, // a fixed reading
    };
    struct ScPoint {
        Point drift; // its band, gain and offset as a drifting point
        int byteOffset = 0, startBit = 0, bitCount = 0;
        Behaviour behaviour = Behaviour::Constant;
        long constant = 0;
        int slot = 0; // which status word's turn to go quiet
    };

    // Writes the raw reading into the point's bits, counted from the most significant bit of
    // its byte, as the console extracts them.
    static void insert(std::uint8_t* packet, const ScPoint& p, long raw);
    long rawOf(ScPoint& p, std::uint64_t frame);

    SimRandom& m_random;
    std::array<std::vector<ScPoint>, kApids.size()> m_points;
};

} // namespace orv::sim
