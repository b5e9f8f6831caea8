/*
 * Cuts a stream into whole frames in order and counts the bytes of a partial last one.
 */
#include "tools/mocsim/ReplayFile.h"

namespace orv::sim {

ReplayFrames readReplayFrames(std::istream& in) {
    ReplayFrames out;
    Frame f;
    while (in.read(reinterpret_cast<char*>(f.data()), kFrameSize))
        out.frames.push_back(f);
    out.trailingBytes = std::size_t(in.gcount());
    return out;
}

} // namespace orv::sim
