#pragma once
// What fills the packets of one APID beyond the points the model drifts: each packet kind of the
// simulated instrument is a source of its own file, registered with the model for its APIDs.

#include <cstdint>

namespace orv::sim {

// The moment a packet is built for.
struct PacketMoment {
    int apid = 0;
    std::uint64_t frame = 0; // the frame's number since the simulator started, from 1
    std::int64_t onboardSeconds = 0;
    std::uint8_t spacecraft = 0xEA;
    bool excursions = true; // points may start an excursion past a limit
};

class PacketSource {
  public:
    virtual ~PacketSource() = default;
    // The packet area (272 bytes, the primary header already written, each word low byte
    // first as the console reads it); bytes 6 to 270 are the source's, the last one is the
    // checksum's.
    virtual void fill(std::uint8_t* packet, const PacketMoment& at) = 0;
};

} // namespace orv::sim
