#pragma once
// Floods of one message kept off the disk and out of memory: the first few lines of a message in
// an interval are written as they come; the rest of that interval are only counted, and one
// summary line ("<message> REPEATED n TIMES") is written when the interval ends, then one per
// interval while the flood lasts. A message that comes no more than a few times an interval is
// written every time, exactly as before. The event log and the ARR file each keep one.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace orv {

class RepeatSummary {
  public:
    static constexpr int kWrittenPerInterval = 10;
    static constexpr std::int64_t kIntervalSeconds = 10;
    // Messages followed at once; a further message is written as it comes.
    static constexpr std::size_t kTracked = 32;
    // A time after every interval: summarise() then sums up every flood still being counted.
    static constexpr std::int64_t kEndOfRun = INT64_MAX / 2;

    // Writes a summary: the message (as first admitted), its tag (a colour) and how many times
    // it came without being written.
    using Write =
        std::function<void(std::string_view message, std::uint32_t tag, std::uint64_t count)>;

    // True: write this line. False: it is counted for the summary. `key` tells messages apart
    // (equal keys are the same message); `message` is what a summary repeats.
    bool admit(std::string_view key, std::string_view message, std::uint32_t tag,
               std::int64_t nowSeconds);
    bool admit(std::string_view message, std::uint32_t tag, std::int64_t nowSeconds) {
        return admit(message, message, tag, nowSeconds);
    }
    // Writes the summaries of the intervals that have ended by now; called before each admit
    // and once a tick, so a flood that stops is still summed up.
    void summarise(std::int64_t nowSeconds, const Write& write);

    // "<message> REPEATED n TIMES"
    static std::string summaryText(std::string_view message, std::uint64_t count);

  private:
    struct Entry {
        bool used = false;
        bool flooding = false; // summed up at least once: every line of it is counted
        std::string key, message;
        std::uint32_t tag = 0;
        std::int64_t intervalStart = 0, lastSeen = 0;
        int written = 0;
        std::uint64_t counted = 0;
    };
    Entry* find(std::string_view key, std::uint32_t tag);
    Entry* freeSlot();

    std::array<Entry, kTracked> m_entries;
};

} // namespace orv
