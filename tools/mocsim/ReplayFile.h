#pragma once
// A recorded telemetry file to replay: whole 298-byte frames in file order, sent unchanged.

#include "tools/mocsim/HousekeepingModel.h"

#include <cstddef>
#include <istream>
#include <vector>

namespace orv::sim {

struct ReplayFrames {
    std::vector<Frame> frames;
    std::size_t trailingBytes = 0; // of a partial frame at the end, left out
};

ReplayFrames readReplayFrames(std::istream& in);

} // namespace orv::sim
