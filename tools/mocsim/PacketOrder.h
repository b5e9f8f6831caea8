#pragma once
// From the decoders' byte order to the bytes on the link: the particle-suite and spacecraft
// packets have their body words swapped, and configuration line 6 asks for the whole packet
// area in the other byte order.

#include "tools/mocsim/HousekeepingModel.h"

namespace orv::sim {

inline void toWireOrder(Frame& frame, int apid, bool swapPacketArea) {
    if (apid == 577 || apid == 11 || apid == 12 || apid == 13 || apid == 28 || apid == 30)
        swapWords(&frame[36], 131);
    if (swapPacketArea) swapWords(&frame[kPacketOffset], 136);
}

} // namespace orv::sim
