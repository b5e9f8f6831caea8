#pragma once
// The --summary of orvalet-decode: per APID the frames, the first and last packet time, the
// gaps and repeats of the sequence count, the bad checksums and whether the APID is illegal.

#include "tools/decode/RecordingDecoder.h"

#include <cstdint>
#include <cstdio>
#include <map>

namespace orv::decode {

class DecodeSummary {
  public:
    void add(const DecodedFrame& frame);
    void print(std::FILE* out) const;

    struct Apid {
        std::uint64_t frames = 0;
        long long firstSeconds = 0, lastSeconds = 0;
        unsigned firstFraction = 0, lastFraction = 0;
        int lastSequence = -1;
        std::uint64_t gaps = 0;    // places where the count jumped ahead
        std::uint64_t missing = 0; // counts those jumps passed over
        std::uint64_t repeats = 0; // a count the same as the one before
        std::uint64_t badChecksums = 0;
        bool illegal = false;
    };
    const std::map<int, Apid>& apids() const { return m_apids; }

  private:
    std::map<int, Apid> m_apids;
};

} // namespace orv::decode
