/*
 * Holds back repeated messages using a fixed table of slots. admit() tells the caller whether to
 * write a line or counts it in the message's slot, and summarise() closes ended intervals, hands
 * out the counts and frees quiet slots. summarise() has to run regularly, because admit() restarts
 * an interval only when nothing was counted in it.
 */
#include "app/RepeatSummary.h"

namespace orv {

RepeatSummary::Entry* RepeatSummary::find(std::string_view key, std::uint32_t tag) {
    for (Entry& e : m_entries)
        if (e.used && e.tag == tag && e.key == key) return &e;
    return nullptr;
}

// Gives null when no slot can be dropped without losing a count or ending a flood.
RepeatSummary::Entry* RepeatSummary::freeSlot() {
    Entry* oldest = nullptr;
    for (Entry& e : m_entries) {
        if (!e.used) return &e;
        // A message with nothing counted can be forgotten: it was written every time.
        if (e.counted == 0 && !e.flooding && (!oldest || e.lastSeen < oldest->lastSeen))
            oldest = &e;
    }
    return oldest;
}

bool RepeatSummary::admit(std::string_view key, std::string_view message, std::uint32_t tag,
                          std::int64_t now) {
    Entry* e = find(key, tag);
    if (!e) {
        e = freeSlot();
        if (!e) return true; // every slot holds a flood being counted: this one is written
        e->used = true;
        e->flooding = false;
        e->key.assign(key);
        e->message.assign(message);
        e->tag = tag;
        e->intervalStart = now;
        e->written = 0;
        e->counted = 0;
    }
    e->lastSeen = now;
    // With lines counted, the interval is left to summarise(), or the count would run on
    // unreported.
    if (!e->flooding && now - e->intervalStart >= kIntervalSeconds && e->counted == 0) {
        e->intervalStart = now;
        e->written = 0;
    }
    // Thirteen equal lines in one fresh interval: ten are written, three counted, and the summary
    // says 3.
    if (!e->flooding && e->written < kWrittenPerInterval) {
        ++e->written;
        return true;
    }
    ++e->counted;
    return false;
}

void RepeatSummary::summarise(std::int64_t now, const Write& write) {
    for (Entry& e : m_entries) {
        if (!e.used || now - e.intervalStart < kIntervalSeconds) continue;
        if (e.counted == 0) {
            // A quiet interval ends the flood (or a message that never flooded).
            e.used = false;
            continue;
        }
        std::uint64_t count = e.counted;
        e.counted = 0;
        e.flooding = true;
        e.intervalStart = now;
        write(e.message, e.tag, count);
    }
}

std::string RepeatSummary::summaryText(std::string_view message, std::uint64_t count) {
    std::string text(message);
    text += " REPEATED ";
    text += std::to_string(count);
    text += " TIMES";
    return text;
}

} // namespace orv
