/*
 * Fills the spacecraft's packets with simulated readings. The constructor looks the labels up once
 * under each packet's suffix and keeps the points it finds in one list per APID, each with the
 * behaviour its wording calls for. For a packet, fill picks the list by APID, rawOf turns a
 * point's behaviour and the frame number into a raw reading, and insert sets its bits. Drifting
 * points keep state between packets and draw on the caller's random generator, which must outlive
 * the model; the databases are read during construction only.
 */
#include "tools/mocsim/SpacecraftModel.h"

#include "db/Databases.h"
#include "tlm/SpacecraftPage.h"

#include <string>

namespace orv::sim {

namespace {

bool has(const std::string& m, const char* part) {
    return m.find(part) != std::string::npos;
}

// Whether the console extracts these bits (the cases of its extraction).
bool extractable(int b, int w) {
    if (w <= 0) return false;
    if (b == 0) return w <= 16;
    // From start bits 1 to 7, a field of 8 bits or more may run into the second byte but a shorter
    // one may not: start 4 with width 8 ends at bit 12 and passes, with width 6 it is refused.
    if (b < 8) return b + w <= 8 || (w >= 8 && b + w <= 16);
    if (b == 8) return w <= 8;
    if (b < 16) return b - 8 + w <= 8;
    return b == 16;
}

} // namespace

SpacecraftModel::SpacecraftModel(const Databases& db, SimRandom& random) : m_random(random) {
    const SpacecraftTable& table = db.spacecraft();
    int statusWords = 0;
    for (std::size_t s = 0; s < kApids.size(); ++s) {
        const std::string suffix(kSpacecraftSuffixes[s]);
        for (const std::string& label : db.spacecraftLabels()) {
            if (label.empty()) continue;
            const std::string mnemonic = label + suffix;
            const PointHit hit = table.LookupSpacecraftPoint(mnemonic);
            if (!hit) continue;
            const SpacecraftRow& row = table.row(hit.row);
            if (!extractable(row.startBit, row.bitCount)) continue;
            ScPoint p;
            p.byteOffset = row.byteOffset;
            p.startBit = row.startBit;
            // Start bit 16 stands for a whole 16-bit word two bytes past the offset, whatever
            // width the row gives.
            p.bitCount = row.startBit == 16 ? 16 : row.bitCount;
            Point& d = p.drift;
            d.name = mnemonic;
            // A zero gain becomes 1 because the rate below is divided by it.
            d.gain = row.gain != 0 ? row.gain : 1;
            d.bias = row.offset;
            d.maxRaw = (1L << p.bitCount) - 1;
            d.phase = random.between(0, 6.283);
            // 6.283 is one full turn, so a swing takes 300 to 1500 frames.
            d.step = 6.283 / random.between(300, 1500);
            using W = SpacecraftPage::Wording;
            switch (SpacecraftPage::wordingOf(mnemonic)) {
            case W::Status:
                p.behaviour = Behaviour::Status;
                // Counted across all the packets, not per packet, so that status words take their
                // quiet spells in different turns.
                p.slot = statusWords++;
                break;
            case W::TellTale:
                p.behaviour = has(mnemonic, "_HTR") ? Behaviour::Cycling : Behaviour::On;
                break;
            case W::WhiteNumber:
                p.behaviour = has(mnemonic, "_CNT") && !has(mnemonic, "_ERR_")
                                  ? Behaviour::Counting
                                  : Behaviour::Constant;
                // A telemetry rate: 4096 bits per second.
                if (has(mnemonic, "_RATE")) p.constant = long(4096 / d.gain);
                break;
            case W::PowerRequest:
                break;
            case W::Number:
                // The spacecraft's mode: science; its attitude control: nominal.
                if (has(mnemonic, "_MODE")) p.constant = 3;
                break;
            default:
                if (row.hasLimits) {
                    p.behaviour = Behaviour::Drifting;
                    d.hasBand = d.hasLowLimit = d.hasHighLimit = true;
                    d.low = row.yellowLow;
                    d.high = row.yellowHigh;
                    d.hasRed = true;
                    d.redLow = row.redLow;
                    d.redHigh = row.redHigh;
                    settle(d);
                }
                break;
            }
            m_points[s].push_back(std::move(p));
        }
    }
}

std::size_t SpacecraftModel::pointCount() const {
    std::size_t n = 0;
    for (const auto& points : m_points)
        n += points.size();
    return n;
}

long SpacecraftModel::rawOf(ScPoint& p, std::uint64_t n) {
    switch (p.behaviour) {
    case Behaviour::Drifting:
        return driftingRaw(p.drift, n, m_random);
    // Slot 0 reads 4 in frames 6000 to 6199, slot 1 in 6200 to 6399; slots 30 apart share a turn.
    case Behaviour::Status:
        // Each status word in its turn goes unanswered for 200 frames of 12 000.
        return (n / 200) % 60 == std::uint64_t(30 + p.slot % 30) ? 4 : 0;
    case Behaviour::On:
        return 1;
    case Behaviour::Cycling:
        return (n / 900) % 2;
    case Behaviour::Counting:
        // The mask wraps the frame number at the field's width: 8 bits go from 255 back to 0.
        return long(n & std::uint64_t(p.drift.maxRaw));
    case Behaviour::Constant:
        break;
    }
    return p.constant;
}

void SpacecraftModel::insert(std::uint8_t* packet, const ScPoint& p, long raw) {
    const long last = p.byteOffset + (p.startBit + p.bitCount + 7) / 8;
    if (p.byteOffset < 6 || last > 271) return;
    for (int i = 0; i < p.bitCount; ++i) {
        // Bits are only ever set, never cleared, so the packet must come in with the point's bits
        // at zero.
        if (!((raw >> (p.bitCount - 1 - i)) & 1)) continue;
        const int bit = p.startBit + i;
        packet[p.byteOffset + bit / 8] |= std::uint8_t(0x80u >> (bit % 8));
    }
}

void SpacecraftModel::fill(std::uint8_t* packet, const PacketMoment& at) {
    std::size_t s = 0;
    while (s < kApids.size() && kApids[s] != at.apid)
        ++s;
    if (s == kApids.size()) return;
    std::vector<ScPoint>& points = m_points[s];
    // The spacecraft's points pass a limit more often than the instrument's own: their packets
    // come once in twenty frames.
    const std::uint32_t pick = m_random.below(3000);
    // A pick beyond the list starts nothing, so each drifting point has one chance in 3000 per
    // packet, however many points the packet has.
    if (at.excursions && pick < points.size() && points[pick].behaviour == Behaviour::Drifting)
        startExcursion(points[pick].drift, m_random);
    for (ScPoint& p : points)
        insert(packet, p, rawOf(p, at.frame));
}

} // namespace orv::sim
