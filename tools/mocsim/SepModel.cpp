/*
 * Builds a particle suite's housekeeping packet by running the console's conversions backwards.
 * The constructor turns each page row found in the table into a point with its place, scaling,
 * band and source; fill() then walks the points once per packet and writes what each source
 * yields. A value point gets an engineering value from target(), a raw count from rawFor() and its
 * bytes from put(). The random generator, the packet count, the running excursion and the last
 * supply count carry over between packets, so the output depends on the calls made before.
 */
#include "tools/mocsim/SepModel.h"

#include "db/Conversions.h"
#include "db/TlmFieldView.h"
#include "tlm/SepRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace orv::sim {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Also reads gain and bias. Text that is empty, starts with N or holds no number counts as absent;
// characters after a number are ignored.
bool limit(std::string_view text, double& v) {
    if (text.empty() || text[0] == 'N' || text[0] == 'n') return false;
    const std::string s(text);
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str();
}

// The layer pair of a leakage detector, as the console applies it.
struct LayerPair {
    int a, b;
};
// The sixth character of the name picks the layer; a shorter name or another character falls to
// the last pair. leakageBlock() adds the pair to the two halves of the detector's reading.
LayerPair layerPair(std::string_view detector) {
    const char layer = detector.size() > 5 ? detector[5] : '2';
    if (layer == '3') return {2, 23};
    if (layer == '1') return {0, 18};
    return {1, 0};
}

// Tabulates the conversion over the 256 values of a byte and sorts by result, so that nearest()
// can search it even where the curve falls with rising counts.
std::vector<std::pair<double, int>> inverseOf(double (*f)(const ConversionParameters&, double),
                                              const ConversionParameters& params) {
    std::vector<std::pair<double, int>> table;
    for (int raw = 0; raw < 256; ++raw)
        table.push_back({f(params, raw), raw});
    std::sort(table.begin(), table.end());
    return table;
}

int nearest(const std::vector<std::pair<double, int>>& table, double value) {
    if (table.empty()) return 0;
    // The -1 sorts before each raw count, so an exact match finds the lowest count with that
    // value. With entries at 20.0 and 20.4, a value of 20.1 takes the first; a tie takes the upper
    // one.
    auto it = std::lower_bound(table.begin(), table.end(), std::pair<double, int>{value, -1});
    if (it == table.end()) return table.back().second;
    if (it != table.begin() && value - std::prev(it)->first < it->first - value)
        return std::prev(it)->second;
    return it->second;
}

} // namespace

SepModel::SepModel(const Databases& db, std::uint32_t randomStart)
    : m_random(randomStart), m_db(db) {
    const ConversionParameters& params = m_db.conversionParameters();
    m_letInverse = inverseOf(LetTemperature, params);
    m_sepInverse = inverseOf(SepTemperature, params);
    m_points.clear();
    const auto rows = sepRows();
    // Rows the table lacks are skipped, so a point's place in m_points can differ from its row in
    // sepRows(); Point::row keeps the latter.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const PointHit hit = m_db.sepRows().find(rows[i].mnemonic))
            m_points.push_back(pointFor(i, m_db.sepRows().view(hit.row)));
    for (std::size_t k = 0; k < m_points.size(); ++k)
        if (m_points[k].source == Source::Value || m_points[k].source == Source::Leakage)
            m_checked.push_back(k);
}

SepModel::Point SepModel::pointFor(std::size_t i, const TlmFieldView& v) {
    const PageRow& row = sepRows()[i];
    Point p;
    p.row = i;
    p.offset = v.byteOffset();
    p.bytes = sepPointWidth(row);
    double x = 0;
    // A gain of zero becomes 1 because rawFor() divides by it.
    p.gain = limit(v.column(5), x) && x != 0 ? x : 1;
    p.bias = limit(v.column(6), x) ? x : 0;
    double rl = 0, yl = 0, yh = 0, rh = 0;
    const bool hrl = limit(v.column(8), rl), hyl = limit(v.column(9), yl),
               hyh = limit(v.column(10), yh), hrh = limit(v.column(11), rh);
    Band& b = p.band;
    b.checked = hrl || hyl || hyh || hrh;
    b.hasLow = hrl || hyl;
    b.hasHigh = hrh || hyh;
    b.low = hyl ? yl : rl;
    b.high = hyh ? yh : rh;
    b.redLow = hrl ? rl : b.low;
    b.redHigh = hrh ? rh : b.high;
    // A band open on one side drifts between a fifth of its limit and the limit.
    if (!b.hasLow) b.low = b.high > 0 ? 0.2 * b.high : b.high - 10;
    // With only a low limit of 40 the band is 40 to 80; with 5 it is 5 to 15, as the width is at
    // least 10.
    if (!b.hasHigh) b.high = b.low + std::max(10.0, std::fabs(b.low));
    // Two draws per point, in row order: adding a row or a draw changes the drift of the points
    // after it.
    p.phase = m_random.between(0, kTwoPi);
    p.period = m_random.between(200, 900);

    using Pr = SepProcedure;
    if (row.kind == RowKind::ReadByProcedure) {
        p.source = row.mnemonic == "UTCf" ? Source::Fraction : Source::None;
    } else if (row.kind == RowKind::BitMask) {
        p.source = Source::Flags;
        p.unit = row.mnemonic == "HET_Error_Flags" ? 0 : row.mnemonic == "SIT_ErrFlags" ? 1 : 2;
    } else if (row.kind == RowKind::Procedure) {
        switch (Pr(row.procedure)) {
        case Pr::PacketTime:
            p.source = Source::Time;
            break;
        case Pr::SeptNsStatus:
        case Pr::SeptEStatus:
            p.source = Source::Status;
            p.unit = Pr(row.procedure) == Pr::SeptEStatus;
            break;
        case Pr::LeakageBlock:
            p.source = Source::Leakage;
            break;
        case Pr::SitSupply:
        case Pr::SitMonitor:
        case Pr::SitTemperature:
            p.source = Source::Value;
            break;
        default:
            p.source = Source::None;
        }
    } else {
        p.source = b.checked ? Source::Value : Source::Counter;
    }
    return p;
}

void SepModel::startExcursion(std::uint64_t n) {
    // One point at a time leaves its band for a while: yellow mostly, red now and then.
    const std::vector<std::size_t>& checked = m_checked;
    // Set before the return below, so an empty list is not tried again on each packet. The gap is
    // 150 to 399 packets and an excursion lasts at most 30, so one ends before the next starts.
    m_nextExcursion = n + 150 + m_random.below(250);
    if (checked.empty()) return;
    Point& p = m_points[checked[m_random.below(std::uint32_t(checked.size()))]];
    const Band& b = p.band;
    const bool red = m_random.oneIn(3);
    // Only a side with a limit of its own is crossed; with limits on both sides a coin decides.
    const bool up = b.hasHigh && (!b.hasLow || m_random.oneIn(2));
    const double half = (b.high - b.low) / 2;
    const double edge = up ? (red ? b.redHigh : b.high) : (red ? b.redLow : b.low);
    // Past the limit by a tenth of the band, so that the converted count lies beyond it too.
    p.excursionValue = edge + (up ? 1 : -1) * 0.1 * (half > 0 ? half : 1);
    p.excursion = 10 + int(m_random.below(21));
    // In the leakage block, one detector of the 54.
    if (p.source == Source::Leakage) p.unit = int(m_random.below(kLeakageDetectors));
}

// Uses up one packet of a running excursion, so it must be called once per point and packet.
double SepModel::target(Point& p, std::uint64_t n) {
    if (p.excursion > 0) {
        --p.excursion;
        return p.excursionValue;
    }
    const Band& b = p.band;
    const double mid = (b.low + b.high) / 2, half = (b.high - b.low) / 2;
    // Stays within 0.33 of the half width from the middle: a band of 10 to 50 gives 23.4 to 36.6.
    return mid + 0.3 * half * std::sin(p.phase + kTwoPi * double(n) / p.period) +
           0.03 * half * m_random.between(-1, 1);
}

long SepModel::rawFor(const Point& p, double value, Spacecraft sc) const {
    const PageRow& row = sepRows()[p.row];
    double raw = (value - p.bias) / p.gain;
    if (row.kind == RowKind::HetTemp) {
        // Solves value = 10 + 39.4 * tan(0.0085 * (v - 116)) for v; a value of 10 gives 116.
        const double v = 116.0 + std::atan((value - 10.0) / 39.4) / 0.0085;
        raw = (v - p.bias) / p.gain;
    } else if (row.kind == RowKind::LetTemp) {
        return nearest(m_letInverse, value);
    } else if (row.kind == RowKind::SepTemp) {
        return nearest(m_sepInverse, value);
    } else if (row.kind == RowKind::Procedure) {
        // The SIT points with the offset and gain of their table row for the spacecraft.
        static constexpr std::string_view kSitRows[] = {
            "SIT_HVMon",  "SIT_DTOF_Temp", "SIT_Foil_Temp", "SIT_SSD_Temp",
            "SIT_P33Mon", "SIT_P25Mon",    "SIT_P5DMon",    "SIT_P6Mon"};
        const ConversionParameters& c = m_db.conversionParameters();
        int r = 0;
        // The position in kSitRows is the coefficient row, so the order of the names matters.
        while (r < 8 && kSitRows[r] != row.mnemonic)
            ++r;
        if (r == 8) return 0;
        const int k = sc == Spacecraft::B ? 2 : 0;
        const double offset = c.sitCoefficient(r, k), gain = c.sitCoefficient(r, k + 1);
        raw = gain != 0 ? (value - offset) / gain : 0;
        if (SepProcedure(row.procedure) == SepProcedure::SitTemperature) {
            const double m1 = c.sitCoefficient(8, k), m2 = c.sitCoefficient(8, k + 1);
            // Uses the supply count fill() stored last. The supply point has to come before the
            // temperatures in m_points, or they are corrected with the previous packet's count,
            // which is 0 at the start.
            raw += m2 * (m_supply - m1);
        }
    }
    // One byte holds up to 255, two up to 65535; values beyond the ends stick there instead of
    // wrapping.
    const double maxRaw = std::ldexp(1.0, 8 * std::clamp(p.bytes, 1, 3)) - 1;
    return long(std::clamp(std::round(raw), 0.0, maxRaw));
}

long SepModel::counterFor(const Point& p, std::uint64_t n) const {
    // Points without limits: frame counters that count, singles counters that move, versions
    // and checksums that stay.
    const std::string_view m = sepRows()[p.row].mnemonic;
    if (m == "HET_Mjrfrm_num" || m == "SIT_MJR_FRM#") return long(n & 0xFFFF);
    // Swings between 25000 and 55000, which fits 16 bits.
    if (m.find("SinglesCtr") != std::string_view::npos)
        return long(40000 + 15000 * std::sin(p.phase + kTwoPi * double(n) / p.period));
    if (m.find("Chan_ID") != std::string_view::npos)
        return m.find("PHA1") != std::string_view::npos ? 9 : 4;
    if (m == "HET_Software_version_ID") return 0x0203;
    if (m == "SIT_Softversion") return 0x0105;
    if (m == "HET_Table_chksum") return 0x5A3C71;
    if (m == "SIT_TableChecksum") return 0x00A1B2;
    if (m == "SIT_CalGain") return 1000;
    if (m.find("DAC") != std::string_view::npos) return 0x40 + long(p.offset % 4);
    return long(n / 900 % 8);
}

unsigned SepModel::statusByte(int unit, std::uint64_t n) const {
    // Both housekeeping sides valid, the date response valid, the temperature reported; the
    // singles address steps through its eight values. Now and then a side's housekeeping is
    // missing for a few packets, more rarely the date response.
    unsigned b = 0x0Fu | unsigned((n / 4) % 8) << 4;
    const std::uint64_t cycle = unit ? 700 : 600;
    const std::uint64_t at = (n + (unit ? 450u : 300u)) % cycle;
    // The offsets keep the two units from dropping out together at first: unit 0 at packets 300 to
    // 302, unit 1 at 250 to 252. At packet 300 the address is 3, so unit 0 gives 0x3E instead of
    // 0x3F.
    if (at < 3) b &= ~(unit ? 0x02u : 0x01u);
    const std::uint64_t date = n % 1800, from = 900 + 450 * std::uint64_t(unit);
    if (date >= from && date < from + 2) b &= ~0x08u;
    return b;
}

unsigned SepModel::flagWord(int word, std::uint64_t n) const {
    // A few flags that rise and fall, each at a pace of its own.
    switch (word) {
    case 0:
        // The lowest flag is up for 40 packets of every 200, the next for 300 of every 900, the
        // top one for 6 of every 1000.
        return ((n / 40) % 5 == 0 ? 0x0001u : 0u) | ((n / 300) % 3 == 1 ? 0x0100u : 0u) |
               ((n % 1000) < 6 ? 0x8000u : 0u);
    case 1:
        return ((n / 60) % 4 == 0 ? 0x04u : 0u) | ((n % 800) < 8 ? 0x80u : 0u);
    default:
        return (n / 120) % 6 == 0 ? 0x02u : 0u;
    }
}

void SepModel::leakageBlock(std::uint8_t* packet, const Point& first, std::uint64_t n) {
    // Each detector a few microamperes, drifting by one now and then; the excursion of the
    // block's point takes one detector over its limit.
    const auto rows = sepRows();
    // Four 10-bit readings make a 40-bit group of five bytes; the 54 detectors fill 13 groups and
    // half of the last.
    std::uint64_t groups[14] = {};
    const int over = first.excursion > 0 ? first.unit : -1;
    for (int d = 0; d < kLeakageDetectors; ++d) {
        // Relies on the detectors' rows following the block's first row without a gap.
        const LayerPair pair = layerPair(rows[first.row + std::size_t(d)].mnemonic);
        int micro = 2 + (d * 7 + int(n / 97)) % 4;
        // The excursion value only chooses between two fixed levels, 22 beyond the red limit and
        // 12 otherwise.
        if (d == over) micro = first.excursionValue > first.band.redHigh ? 22 : 12;
        const unsigned hi = unsigned(std::clamp(pair.a + micro, 0, 31));
        const unsigned lo = unsigned(std::clamp(pair.b + int((n + unsigned(d)) % 5), 0, 31));
        // A pair of {0, 18} with 3 microamperes and no drift gives 3 << 5 | 18 = 114.
        const unsigned value = hi << 5 | lo;
        groups[d / 4] |= std::uint64_t(value) << (30 - 10 * (d % 4));
    }
    std::uint8_t* b = packet + first.offset;
    // High byte first; the byte limit keeps the half-filled last group from running over what
    // follows the block.
    for (int g = 0; g < 14; ++g)
        for (int k = 0; k < 5 && 5 * g + k < kLeakageBlockBytes; ++k)
            b[5 * g + k] = std::uint8_t(groups[g] >> (32 - 8 * k));
}

void SepModel::put(std::uint8_t* packet, const Point& p, long raw) const {
    const std::uint32_t v = std::uint32_t(raw);
    std::uint8_t* b = packet + p.offset;
    // The row's reading sets the byte order and count; p.bytes serves only the range checks.
    switch (sepRows()[p.row].reading) {
    case Reading::Byte:
        b[0] = std::uint8_t(v);
        break;
    case Reading::Word:
        b[0] = std::uint8_t(v), b[1] = std::uint8_t(v >> 8);
        break;
    case Reading::WordHigh:
        b[0] = std::uint8_t(v >> 8), b[1] = std::uint8_t(v);
        break;
    case Reading::Bytes3High:
        b[0] = std::uint8_t(v >> 16), b[1] = std::uint8_t(v >> 8), b[2] = std::uint8_t(v);
        break;
    case Reading::Bytes3Low:
        b[0] = std::uint8_t(v), b[1] = std::uint8_t(v >> 8), b[2] = std::uint8_t(v >> 16);
        break;
    case Reading::Time:
        // High word first, each word low byte first: 0x12345678 goes out as 34 12 78 56.
        b[0] = std::uint8_t(v >> 16), b[1] = std::uint8_t(v >> 24);
        b[2] = std::uint8_t(v), b[3] = std::uint8_t(v >> 8);
        break;
    default:
        break;
    }
}

void SepModel::fill(std::uint8_t* packet, const PacketMoment& at) {
    const Spacecraft sc = at.spacecraft == 0xEB ? Spacecraft::B : Spacecraft::A;
    const std::int64_t onboardSeconds = at.onboardSeconds;
    // The model's pace is the suite's own packets, whatever else the link carries.
    const std::uint64_t n = m_packets++;
    // Comes before the loop, so a new excursion already shows in this packet. With excursions
    // switched off, one already running still plays out.
    if (at.excursions && n >= m_nextExcursion) startExcursion(n);
    // 272 bytes of packet area, the last one the frame's checksum.
    constexpr int kArea = 271;
    for (Point& p : m_points) {
        // Offsets below 6 would overwrite the packet's primary header.
        if (p.source == Source::None || p.offset < 6 || p.offset + std::max(p.bytes, 1) > kArea)
            continue;
        switch (p.source) {
        case Source::Time:
            put(packet, p, long(onboardSeconds));
            break;
        case Source::Fraction:
            // 37 is odd, so the byte takes all 256 values before it repeats.
            packet[p.offset] = std::uint8_t(n * 37);
            break;
        case Source::Status:
            packet[p.offset] = std::uint8_t(statusByte(p.unit, n));
            break;
        case Source::Flags:
            put(packet, p, long(flagWord(p.unit, n)));
            break;
        case Source::Leakage:
            leakageBlock(packet, p, n);
            // target() is not called for the block, so its excursion is counted down here, after
            // leakageBlock() has read it.
            if (p.excursion > 0) --p.excursion;
            break;
        case Source::Counter:
            put(packet, p, counterFor(p, n));
            break;
        case Source::Value: {
            const long raw = rawFor(p, target(p, n), sc);
            // Kept for the temperatures that rawFor() converts later in this loop.
            if (sepRows()[p.row].procedure == std::uint8_t(SepProcedure::SitSupply) &&
                sepRows()[p.row].kind == RowKind::Procedure)
                m_supply = int(raw);
            put(packet, p, raw);
            break;
        }
        case Source::None:
            break;
        }
    }
}

} // namespace orv::sim
