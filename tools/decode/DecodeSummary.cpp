/*
 * Keeps running totals per APID as decoded frames come in, and prints them as a table with a
 * closing total line. add() compares each frame with the one before it of the same APID, so frames
 * must arrive in recording order, while different APIDs may be interleaved freely. print() only
 * reads what add() has gathered.
 */
#include "tools/decode/DecodeSummary.h"

#include "tools/decode/CsvTable.h"

namespace orv::decode {

namespace {
constexpr int kSequenceModulo = 1 << 14;
}

void DecodeSummary::add(const DecodedFrame& f) {
    Apid& a = m_apids[f.apid];
    if (a.frames == 0) {
        a.firstSeconds = f.seconds;
        a.firstFraction = f.fraction;
    } else if (f.sequence == a.lastSequence) {
        ++a.repeats;
    } else if (f.sequence != (a.lastSequence + 1) % kSequenceModulo) {
        ++a.gaps;
        // The count wraps at 16384: a 1 after 16382 gives (1 - 16382 - 1 + 16384) % 16384 = 2, for
        // the skipped 16383 and 0.
        a.missing +=
            std::uint64_t((f.sequence - a.lastSequence - 1 + kSequenceModulo) % kSequenceModulo);
    }
    ++a.frames;
    a.lastSequence = f.sequence;
    a.lastSeconds = f.seconds;
    a.lastFraction = f.fraction;
    if (f.badChecksum) ++a.badChecksums;
    a.illegal = a.illegal || f.illegal;
}

void DecodeSummary::print(std::FILE* out) const {
    std::fprintf(out, "%5s %9s %-23s %-23s %6s %8s %8s %13s %s\n", "APID", "frames", "first",
                 "last", "gaps", "missing", "repeats", "bad-checksums", "illegal");
    std::uint64_t frames = 0, bad = 0, illegal = 0;
    for (const auto& [apid, a] : m_apids) {
        char first[32], last[32];
        first[formatPacketTime(first, sizeof first, a.firstSeconds, a.firstFraction)] = '\0';
        last[formatPacketTime(last, sizeof last, a.lastSeconds, a.lastFraction)] = '\0';
        std::fprintf(out, "%5d %9llu %-23s %-23s %6llu %8llu %8llu %13llu %s\n", apid,
                     (unsigned long long)a.frames, first, last, (unsigned long long)a.gaps,
                     (unsigned long long)a.missing, (unsigned long long)a.repeats,
                     (unsigned long long)a.badChecksums, a.illegal ? "yes" : "no");
        frames += a.frames;
        bad += a.badChecksums;
        // One illegal frame marks its APID for good, so all frames of that APID count here.
        if (a.illegal) illegal += a.frames;
    }
    std::fprintf(out, "total: %llu frames, %llu bad checksums, %llu with an illegal APID\n",
                 (unsigned long long)frames, (unsigned long long)bad, (unsigned long long)illegal);
}

} // namespace orv::decode
