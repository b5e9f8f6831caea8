#pragma once
// From the decoders' byte order to the bytes on the link: the particle-suite and spacecraft
// packets have their body words swapped, and configuration line 6 asks for the whole packet
// area in the other byte order.

#include "tools/mocsim/HousekeepingModel.h"

#include <iterator>

namespace orv::sim {

// The mix of packets the instrument sends: housekeeping every other frame.
inline constexpr int kDefaultMix[] = {512, 577, 512, 787, 512, 513, 512, 514, 512, 576,
                                      512, 11,  512, 12,  512, 13,  512, 28,  512, 30};

inline void toWireOrder(Frame& frame, int apid, bool swapPacketArea) {
    if (apid == 577 || apid == 11 || apid == 12 || apid == 13 || apid == 28 || apid == 30)
        swapWords(&frame[36], 131);
    if (swapPacketArea) swapWords(&frame[kPacketOffset], 136);
}

} // namespace orv::sim
