#include "tools/mocsim/PartnerModel.h"

#include "db/Databases.h"
#include "db/TextSearch.h"
#include "tlm/PartnerRows.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace orv::sim {

namespace {

constexpr int kChannels = 15;

struct Named {
    std::string_view mnemonic;
    unsigned value;
};

// Page 1's constants: format 2A, high voltage at target (2) with both supplies enabled (3), no
// limit reached (0) in science mode (1), the heater regulating, a table checksum.
constexpr Named kConstants[] = {{"PHK_FORMAT_ID", 0x2A},        {"PQUELDARSW_STATUS1", 0x0024},
                                {"PQUELDARSW_STATUS2", 0x0001}, {"PHV_RAMP_STATUS", 0x23},
                                {"PHV_LIMIT_STATUS", 0x01},     {"PHEATER_STATUS", 0x01},
                                {"PTABLE_CHECKSUM", 0x5A3C}};
// Counters and how many frames each takes to count one.
constexpr Named kCounters[] = {
    {"PCMD_ACCEPT_CNT", 600}, {"PLAST_CMD_ID", 600}, {"PMEM_ERR_CNT", 9000}};

bool starts(std::string_view m, std::string_view prefix) {
    return m.substr(0, prefix.size()) == prefix;
}

} // namespace

int PartnerModel::channelOut(std::uint64_t n) {
    return int((n / kCycle) % kChannels);
}

std::uint8_t PartnerModel::analogFlags(std::uint64_t n) {
    // Yellow for a while, then red as well, then red alone, then clear again.
    const std::uint64_t t = n % kCycle;
    if (t >= 1200 && t < 1500) return 0x08;
    if (t >= 1500 && t < 1600) return 0x18;
    if (t >= 1600 && t < 1700) return 0x10;
    return 0;
}

std::uint8_t PartnerModel::pacFlags(std::uint64_t n) {
    // Every other round the supply runs out of safing sequences, and once discharges.
    if ((n / kCycle) % 2 == 0) return 0;
    const std::uint64_t t = n % kCycle;
    if (t >= 3000 && t < 3400) return 0x06; // sequences exceeded, safing in progress
    if (t >= 3400 && t < 3450) return 0x16; // a discharge as well
    return 0;
}

PartnerModel::PartnerModel(const Databases& db) {
    for (const PageRow& row : partnerRows()) {
        const PointHit hit = db.queldarPointHit(row.mnemonic);
        if (!hit) continue;
        PartnerPoint p;
        p.offset = std::atoi(std::string(tabColumn(db.queldarRows().text(hit.row), 2)).c_str());
        p.bytes = partnerRowBytes(row);
        // A low nibble shares the byte of the high nibble before it, which carries both.
        if (p.bytes == 0) continue;
        if (p.bytes > 2) p.bytes = 2;
        const std::string_view m = row.mnemonic;
        p.behaviour = Behaviour::Wandering;
        p.value = unsigned(m_points.size());
        for (const Named& c : kConstants)
            if (m == c.mnemonic) p.behaviour = Behaviour::Constant, p.value = c.value;
        for (const Named& c : kCounters)
            if (m == c.mnemonic) p.behaviour = Behaviour::Counting, p.value = c.value;
        if (m == "CCSDS_PKT_TIME") p.behaviour = Behaviour::Time;
        if (m == "PSAMPLE_TIME") p.behaviour = Behaviour::SampleClock;
        if (m == "PCMD_REJECT_CNT" || m == "PSAFING_STATE" || m == "PSTIM_STATUS" ||
            m == "PTEST_MODE")
            p.behaviour = Behaviour::Constant, p.value = 0;
        if (m == "PPAC_ALARM_FLAGS") p.behaviour = Behaviour::PacFlags;
        if (m == "PLIMIT_ALARM_FLAGS") p.behaviour = Behaviour::LimitFlags;
        if (m == "PRED_LIMIT_CNT") p.behaviour = Behaviour::RedCount;
        if (m == "PYEL_LIMIT_CNT") p.behaviour = Behaviour::YellowCount;
        if (m == "PPAC_SAFE_CNT" || m == "PPAC_RECOVERY_CNT")
            p.behaviour = Behaviour::Counting, p.value = unsigned(2 * kCycle);
        if (starts(m, "PANA") && m.size() > 6) {
            p.value = unsigned(std::atoi(std::string(m.substr(4, 2)).c_str()));
            p.behaviour = m.find("_FLAGS") != std::string_view::npos   ? Behaviour::AnalogFlags
                          : m.find("_VALUE") != std::string_view::npos ? Behaviour::AnalogReading
                                                                       : Behaviour::AnalogLimit;
        }
        m_points.push_back(p);
    }
}

unsigned PartnerModel::valueOf(const PartnerPoint& p, const PacketMoment& at) const {
    const std::uint64_t n = at.frame;
    const bool out = int(p.value) == channelOut(n);
    switch (p.behaviour) {
    case Behaviour::Time:
        return unsigned(at.onboardSeconds);
    case Behaviour::Constant:
        return p.value;
    case Behaviour::Counting:
        return unsigned(n / p.value);
    case Behaviour::SampleClock: {
        const std::int64_t s = at.onboardSeconds % 43200; // the unit's clock has 4 hour bits
        return unsigned((s / 3600) << 12 | ((s / 60) % 60) << 6 | (s % 60));
    }
    case Behaviour::Wandering:
        return unsigned(40 + (n / 40 + 7 * p.value) % 24);
    case Behaviour::PacFlags:
        return pacFlags(n);
    case Behaviour::LimitFlags: {
        // Monitor enabled, table valid, running; red and software-limit bits follow the channel.
        const std::uint8_t a = analogFlags(n);
        return 0x07u | (a & 0x10u) | (a & 0x08u);
    }
    case Behaviour::AnalogFlags:
        return out ? analogFlags(n) : 0u;
    case Behaviour::AnalogReading:
        return out && analogFlags(n) ? 0xF0u : 0x80u + p.value;
    case Behaviour::AnalogLimit:
        return out && analogFlags(n) ? 0xE0u : 0u;
    case Behaviour::RedCount:
        return unsigned(n / kCycle + (n % kCycle >= 1500 ? 1 : 0));
    case Behaviour::YellowCount:
        return unsigned(n / kCycle + (n % kCycle >= 1200 ? 1 : 0));
    }
    return 0;
}

void PartnerModel::fill(std::uint8_t* packet, const PacketMoment& at) {
    for (const PartnerPoint& p : m_points) {
        if (p.offset < 6 || p.offset + 6 > 271) continue;
        std::uint8_t* b = packet + p.offset;
        const unsigned v = valueOf(p, at);
        if (p.behaviour == Behaviour::Time) {
            // First word high, each word low byte first; then the fraction's word.
            b[0] = std::uint8_t(v >> 16), b[1] = std::uint8_t(v >> 24);
            b[2] = std::uint8_t(v), b[3] = std::uint8_t(v >> 8);
            const unsigned fraction = unsigned((at.frame % 10) * 6554);
            b[4] = std::uint8_t(fraction), b[5] = std::uint8_t(fraction >> 8);
        } else if (p.bytes == 2) {
            b[0] = std::uint8_t(v), b[1] = std::uint8_t(v >> 8);
        } else {
            b[0] = std::uint8_t(v);
        }
    }
}

} // namespace orv::sim
