#pragma once
// What the processing-unit housekeeping tells command verification: the unit's command count,
// the identifier and name of its last command, and the sequence byte of that command extended
// to 14 bits per command stream.

#include <array>
#include <string_view>

namespace orv {

struct CommandReport {
    unsigned commandCount = 0; // housekeeping command count, 16 bits
    int lastId = 0;            // identifier byte of the last command executed
    std::string_view lastName; // its name from the command list (the database's text)
    int extendedSequence = 0;  // of the current command stream
};

// The sequence bytes seen per command stream (0 unused, 1-4 the counters A-D) and the part of
// the 14-bit count above them. Command verification keeps the reference count and the current
// stream and resets offsets on a clear or a counter commit.
struct SequenceTracking {
    static constexpr int kStreams = 5;
    static constexpr int kWrapLimit = 16384;

    std::array<int, kStreams> previousByte{};
    std::array<int, kStreams> wrapOffset{};
    std::array<int, kStreams> extended{};
    int currentStream = 1;
    unsigned referenceCount = 0;

    // A new sequence byte s of the current stream: when it went back by exactly the commands
    // counted since the last check, the byte wrapped and the offset rises by 256 (back to 0 at
    // 16384). Returns the extended count s + offset.
    int extend(int s, unsigned commandCount) {
        const int k = (currentStream >= 0 && currentStream < kStreams) ? currentStream : 0;
        const long long moved =
            (long long)previousByte[k] + commandCount - (long long)referenceCount - s;
        if (s < previousByte[k] && moved == 256) wrapOffset[k] += 256;
        if (wrapOffset[k] >= kWrapLimit) wrapOffset[k] = 0;
        extended[k] = s + wrapOffset[k];
        previousByte[k] = s;
        return extended[k];
    }
    int currentWrapOffset() const {
        return wrapOffset[(currentStream >= 0 && currentStream < kStreams) ? currentStream : 0];
    }
};

} // namespace orv
