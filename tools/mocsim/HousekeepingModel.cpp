/*
 * Builds the simulated instrument's telemetry frames and the values inside them. load() turns the
 * mission's databases into points grouped by APID, the offsets of the unit's status words, and
 * packet sources; without a telemetry database a small fixed set of points stands in. build() then
 * writes a frame in layers: headers, drifting points, supply currents worked out from the voltages
 * just written, status words, and last the sources registered for the APID, so a later layer
 * overwrites an earlier one at the same bytes. build() leaves the checksum byte to seal(), which
 * has to follow the last change to a packet byte's value.
 */
#include "tools/mocsim/HousekeepingModel.h"

#include "db/Conversions.h"
#include "tlm/DeclaredPoints.h"
#include "tools/mocsim/PartnerModel.h"
#include "tools/mocsim/SepModel.h"
#include "tools/mocsim/SpacecraftModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace orv::sim {

namespace {

// A file that can't be opened and an empty file both give an empty string, so load() treats an
// empty telemetry database as a missing one.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names of the model's unit words, in the order of HousekeepingModel::UnitWord.
constexpr const char* kUnitWordNames[] = {"InterfaceEnables", "InterfaceActive", "ISWEASTEDDig",
                                          "ISTEUDig",         "ITelemEnables",   "PTelemEnables",
                                          "ICodePageStatus",  "ISCStatus",       "IAutoLUT",
                                          "ICmdSeqMask",      "IMagHKP",         "IErrorCode"};

} // namespace

// Exchanges the two bytes of each word in place, touching 2 * words bytes; a second call restores
// the original order.
void swapWords(std::uint8_t* bytes, int words) {
    for (int i = 0; i < words; ++i)
        std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

// The last byte is cleared first so that an earlier checksum doesn't enter the sum. If the other
// bytes add up to 0x35 modulo 256, the byte becomes 0xCB, and 0x35 + 0xCB = 0x100, which is 0 in 8
// bits. Reordering bytes within the area afterwards keeps the sum.
void seal(Frame& frame) {
    frame[kFrameSize - 1] = 0;
    std::uint8_t sum = 0;
    for (int i = kPacketOffset; i < kFrameSize; ++i)
        sum = std::uint8_t(sum + frame[std::size_t(i)]);
    frame[kFrameSize - 1] = std::uint8_t(-sum);
}

HousekeepingModel::HousekeepingModel(std::uint32_t randomStart) : m_random(randomStart) {
    // -1 marks a word whose place is unknown. The array's default of 0 would pass the o >= 0 test
    // in processingUnitStatus() and let status words overwrite the packet header.
    m_unitOffsets.fill(-1);
}

HousekeepingModel::~HousekeepingModel() = default;

// Counts the model's own points; fields written by packet sources are not included.
std::size_t HousekeepingModel::pointCount() const {
    std::size_t n = 0;
    for (const PointGroup& g : m_groups)
        n += g.points.size();
    return n;
}

// An APID may have several sources: build() runs them in the order they were added, over the same
// packet.
void HousekeepingModel::addSource(int apid, std::shared_ptr<PacketSource> source) {
    m_sources.push_back({apid, std::move(source)});
}

// The pointer leads into m_groups, so it must not be kept across an addPoint() that opens a new
// group, as the vector may then move.
HousekeepingModel::PointGroup* HousekeepingModel::groupOf(int apid) {
    for (PointGroup& g : m_groups)
        if (g.apid == apid) return &g;
    return nullptr;
}

// Points keep their order of arrival within the group. findSupplyCurrents() stores positions in
// that list and relies on voltages standing before their current.
void HousekeepingModel::addPoint(Point p) {
    PointGroup* g = groupOf(p.apid);
    if (!g) g = &m_groups.emplace_back(PointGroup{p.apid, {}});
    g->points.push_back(std::move(p));
}

// Meant to be called once per model: points and sources are appended, and nothing here clears
// those from an earlier call. On a false return the conversions, status words and database-driven
// sources stay absent.
bool HousekeepingModel::load(const std::filesystem::path& missionDir) {
    std::filesystem::path db = missionDir / "database";
    std::string tlm = slurp(db / dbfiles::Telemetry);
    if (tlm.empty()) {
        addBuiltIn();
        return false;
    }
    m_db.setTelemetryDatabase(tlm);
    m_haveConversions = true;
    const ConversionParameters& params = m_db.conversionParameters();
    // The processing unit's packet carries what its page reads, where the console reads it.
    for (const PagePoint& point : declaredPagePoints().unitHousekeeping) {
        // A successful lookup also selects the row that lastLookupRow() returns below, so no other
        // lookup may come between the two.
        if (m_db.LookupTlmPoint(point.name) < 0) continue;
        Point p =
            pointFromRow(tabColumns(std::string(m_db.telemetryRows().text(m_db.lastLookupRow()))),
                         512, m_random, &params);
        // The width the page reads, in bytes, replaces the one from the row, and the largest raw
        // value shrinks to fit: 1 byte allows 255, 2 bytes 65535. From 32 bits on a fixed bound is
        // used, because shifting a 32-bit long that far is undefined. settle() comes after this,
        // once the range is final.
        p.bits = 8 * point.width;
        if (p.bits > 0)
            p.maxRaw = std::min(p.maxRaw, p.bits >= 32 ? 0x7FFFFFFFL : (1L << p.bits) - 1);
        settle(p);
        addPoint(std::move(p));
    }
    // Runs after the loop because it records positions among the unit's finished points.
    findSupplyCurrents();
    for (std::size_t w = 0; w < kUnitWords; ++w)
        if (m_db.LookupTlmPoint(kUnitWordNames[w]) >= 0) {
            const int o = m_db.fieldView().byteOffset();
            // Offsets below 6 would hit the primary header. The upper test leaves room for four
            // bytes, which the sequence mask needs, before the checksum at byte 271, so 267 is the
            // last offset accepted.
            if (o >= 6 && o + 3 < kPacketBytes - 1) m_unitOffsets[w] = o;
        }
    // The other files the console reads, for the packet sources.
    std::string sep = slurp(db / dbfiles::Sep);
    m_db.setSepDatabase(sep);
    // The particle suite's packet is the SEP page's rows, filled by a source of its own.
    if (!sep.empty())
        addSource(577, std::make_shared<SepModel>(m_db, std::uint32_t(m_random.next())));
    m_db.setQueldarDatabase(slurp(db / dbfiles::Queldar));
    m_db.setSpacecraftDatabase(slurp(db / dbfiles::Spacecraft));
    m_db.setSpacecraftLabels(slurp(db / dbfiles::Labels));
    m_db.setCommandDatabase(slurp(db / dbfiles::Command));
    m_db.setErrorDatabase(slurp(db / dbfiles::Error));
    m_db.setApidDatabase(slurp(db / dbfiles::Apid));
    m_db.setSequenceDatabase(slurp(db / dbfiles::Sequence));
    m_db.setTableDefinitions(slurp(db / dbfiles::TableDefs));

    // The packet kinds with rules of their own.
    auto spacecraft = std::make_shared<SpacecraftModel>(m_db, m_random);
    // One spacecraft model serves all its APIDs, so whatever state it holds is common to those
    // packets.
    for (const int apid : SpacecraftModel::kApids)
        addSource(apid, spacecraft);
    addSource(787, std::make_shared<PartnerModel>(m_db));
    return true;
}

// Links each supply current to the three voltages its conversion needs, as positions in the group
// of APID 512. A current lacking one of them, or standing before one, is not recorded, so build()
// makes no second pass over it.
void HousekeepingModel::findSupplyCurrents() {
    PointGroup* unit = groupOf(512);
    if (!unit) return;
    const struct {
        const char* current;
        std::array<const char*, 3> supplies;
        int coefficient;
    } kCurrents[] = {{"ISTEUCur", {"ISTEU12V", "ISTEUVCC1", "ISTEU5VD"}, 0},
                     {"ISWEASTEDCur", {"ISWEASTE12V", "ISWEASTEDVCC1", "ISWEASTED5VD"}, 3}};
    // Gives the position of the first point with that name, or -1; the signed type is what makes
    // the s < at comparison below work with -1.
    auto find = [&](const char* name) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < unit->points.size(); ++i)
            if (unit->points[i].name == name) return std::ptrdiff_t(i);
        return -1;
    };
    for (const auto& c : kCurrents) {
        const std::ptrdiff_t at = find(c.current);
        if (at < 0) continue;
        SupplyCurrent sc{std::size_t(at), {}, c.coefficient};
        bool complete = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::ptrdiff_t s = find(c.supplies[k]);
            // The voltages are decoded before the current, as the page's rows are ordered.
            complete = complete && s >= 0 && s < at;
            if (s >= 0) sc.supplies[k] = std::size_t(s);
        }
        if (complete) m_currents.push_back(sc);
    }
}

// Works backwards from a wanted current: a drifting value is drawn, the three voltages are
// recomputed from the raw values already put in this packet, and the conversion is solved for the
// raw reading. The supplies' lastRaw must therefore be up to date before the call.
long HousekeepingModel::currentRaw(const SupplyCurrent& c, std::vector<Point>& points,
                                   std::uint64_t n) {
    Point& p = points[c.point];
    bool away = false;
    const double current = driftingValue(p, n, m_random, away);
    auto volts = [&](std::size_t k) {
        const Point& s = points[c.supplies[k]];
        return LinearValue(double(s.lastRaw), s.gain, s.bias);
    };
    // The inverse of current = Sk x + S4 v12 - S5 (vcc1 - v5d), x the linear value.
    const std::array<double, 6>& sp = m_db.conversionParameters().steu;
    const double sk = sp[std::size_t(c.coefficient)];
    // With a zero coefficient the current does not depend on the reading, so there is nothing to
    // solve for.
    if (sk == 0) return 0;
    const double x = (current - sp[4] * volts(0) + sp[5] * (volts(1) - volts(2))) / sk;
    const double r = (x - p.bias) / p.gain;
    // Rounds to nearest and clamps to 0..maxRaw: 1499.6 becomes 1500. Writing the test as !(r > 0)
    // also sends a NaN to 0, where r <= 0 would let it through to the integer conversion.
    return !(r > 0) ? 0 : r >= double(p.maxRaw) ? p.maxRaw : long(r + 0.5);
}

void HousekeepingModel::addBuiltIn() {
    // A few supply voltages and temperatures of the processing unit, for a mission without
    // databases.
    const struct {
        const char* name;
        int offset;
        double gain, low, high;
    } builtIn[] = {
        {"ISTEU12V", 60, 0.001, 11.5, 12.5},
        {"ISTEU5VD", 62, 0.001, 4.8, 5.2},
        {"ISWEA12V", 64, 0.001, 11.5, 12.5},
        {"IDPUTemp", 66, 0.01, 10, 30},
    };
    // The four points are 16 bits wide at offsets 60 to 66, so they adjoin without overlapping.
    // With a zero bias and gain 0.001, 12 V is raw 12000, well within maxRaw.
    for (auto& b : builtIn) {
        Point p;
        p.name = b.name;
        p.offset = b.offset;
        p.bits = 16;
        p.maxRaw = 65535;
        p.gain = b.gain;
        p.hasBand = p.hasLowLimit = p.hasHighLimit = true;
        p.low = b.low;
        p.high = b.high;
        // The red limits equal the inner ones, which leaves no zone between the two.
        p.redLow = b.low;
        p.redHigh = b.high;
        // A random phase over about a full circle gives each point its own place in the cycle.
        p.phase = m_random.between(0, 6.283);
        settle(p);
        addPoint(std::move(p));
    }
}

void HousekeepingModel::addRows(const std::string& text, int apid, const char* packetTag) {
    std::istringstream in(text);
    const ConversionParameters* params = m_haveConversions ? &m_db.conversionParameters() : nullptr;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> c = tabColumns(line);
        if (c.size() < 17 || c[16] != packetTag) continue;
        addPoint(pointFromRow(std::move(c), apid, m_random, params));
    }
}

// The order of the tests sets precedence: a value from the commanded instrument wins over the
// point's role, and the role over its kind. Without an instrument, the command count comes from
// the model's own counter.
long HousekeepingModel::rawFor(Point& p, std::uint64_t n) {
    if (p.commanded >= 0 && instrument)
        return instrument->reported(InstrumentCommands::Reported(p.commanded));
    if (p.role == PointRole::CommandCount) return m_commandCount;
    if (p.role == PointRole::SoftwareVersion) return 21;
    switch (p.kind) {
    case PointKind::StatusWord:
        return p.role == PointRole::AllOnes ? 0xFF : 0;
    case PointKind::DetectorOk:
        return 0x8A10;
    case PointKind::Zero:
        return 0;
    case PointKind::Decompressed:
        // Steps through 8 to 15, one step per 50 frames: frame 120 gives 8 + 2 = 10, and frame 400
        // starts again at 8.
        return 8 + long(n / 50 % 8);
    case PointKind::Counter:
        return long(n / 100 % 16);
    case PointKind::Linear:
    case PointKind::Temperature:
    case PointKind::Current:
        break;
    }
    // Without limits there is no band to drift in, so the point stays at 0.
    if (!p.hasBand) return 0;
    return driftingRaw(p, n, m_random);
}

void HousekeepingModel::build(Frame& frame, int apid, std::uint8_t spacecraft, std::uint64_t n,
                              std::int64_t onboardSeconds) {
    // Bytes that no later step writes, the checksum among them, stay 0.
    frame.fill(0);
    frame[0] = 0x01;
    frame[1] = 0x2A;
    frame[2] = 0x03;
    frame[3] = 0x40;
    frame[4] = std::uint8_t(n >> 8);
    frame[5] = std::uint8_t(n);
    frame[6] = spacecraft;
    std::uint8_t* packet = frame.data() + kPacketOffset;
    // Primary header, each word low byte first as the console reads the packet area.
    std::uint16_t id = std::uint16_t(0x0800 | (apid & 0x7FF));
    // The top two bits mark an unsegmented packet, as in the CCSDS primary header. Each APID has
    // its own 14-bit count; the 16-bit counter wraps at a multiple of 16384, so the masked count
    // runs from 16383 to 0 without a jump.
    std::uint16_t seq = std::uint16_t(0xC000 | (m_sequence[std::size_t(apid & 0x7FF)]++ & 0x3FFF));
    // The CCSDS length field is the number of bytes after the 6-byte header, less one: 272 - 6 - 1
    // = 265.
    std::uint16_t length = kPacketBytes - 7;
    std::uint16_t words[3] = {id, seq, length};
    for (int i = 0; i < 3; ++i) {
        packet[2 * i] = std::uint8_t(words[i]);
        packet[2 * i + 1] = std::uint8_t(words[i] >> 8);
    }
    // Raised before the points are written, so this same packet already carries the new count.
    if (apid == 512 && n % 200 == 0) ++m_commandCount;
    bool filled = false;
    if (PointGroup* g = groupOf(apid)) {
        filled = true;
        std::vector<Point>& points = g->points;
        // Now and then one point of the packet goes past a limit for a while: each point about
        // once in 20 000 of its packets.
        const std::uint32_t pick = m_random.below(20001);
        // The number drawn is itself the index of the point, so most draws match none: with 300
        // points, about 300 packets in 20001 start an excursion.
        if (excursions && pick < points.size()) startExcursion(points[pick], m_random);
        for (Point& p : points) {
            switch (p.role) {
            case PointRole::PacketTime:
                put(packet, p, long(onboardSeconds));
                continue;
            case PointRole::SampleTime: {
                std::int64_t s = onboardSeconds % 86400;
                // Packs the time of day as hours, minutes and seconds in fields of 6 bits from the
                // bottom: 45296 s is 12:34:56, giving 12 * 4096 + 34 * 64 + 56 = 51384. Late hours
                // need 17 bits.
                put(packet, p, long((s / 3600) << 12 | ((s / 60) % 60) << 6 | (s % 60)));
                continue;
            }
            default:
                // Currents get 0 for now, since their reading depends on the voltages of this
                // packet. lastRaw is what currentRaw() reads back in the second pass.
                p.lastRaw = p.kind == PointKind::Current ? 0 : rawFor(p, n);
                put(packet, p, p.lastRaw);
            }
        }
        // The recorded positions refer to the group of APID 512 and mean nothing in another one,
        // hence the test inside the loop.
        for (const SupplyCurrent& c : m_currents)
            if (apid == 512) put(packet, points[c.point], currentRaw(c, points, n));
    }
    if (apid == 512) processingUnitStatus(packet, n);
    const PacketMoment moment{apid, n, onboardSeconds, spacecraft, excursions};
    for (Source& s : m_sources)
        if (s.apid == apid) {
            filled = true;
            s.source->fill(packet, moment);
        }
    // Other APIDs with neither points nor sources go out with zeros after the header.
    if (!filled && (apid == 513 || apid == 514 || apid == 576 || apid == 787)) {
        // Packets the model has no rows for carry a counting pattern.
        for (int i = 6; i < 60; ++i)
            packet[i] = std::uint8_t(n + std::uint64_t(i));
    }
}

// Writes fixed and cyclic status values over whatever the points left at those offsets. A word the
// database doesn't have is skipped. The cycles count frame numbers, not packets of this APID, so
// how much of a window shows depends on how often the packet is sent.
void HousekeepingModel::processingUnitStatus(std::uint8_t* packet, std::uint64_t n) {
    if (!m_haveConversions) return;
    auto at = [&](UnitWord w) -> std::uint8_t* {
        const int o = m_unitOffsets[w];
        return o >= 0 ? packet + o : nullptr;
    };
    auto byte = [&](UnitWord w, unsigned v) {
        if (std::uint8_t* b = at(w)) b[0] = std::uint8_t(v);
    };
    auto word = [&](UnitWord w, unsigned v) {
        if (std::uint8_t* b = at(w)) b[0] = std::uint8_t(v), b[1] = std::uint8_t(v >> 8);
    };
    // The window includes its start and excludes its end: during(1800, 900, 910) holds for frames
    // 900 to 909, then 2700 to 2709.
    auto during = [&](std::uint64_t cycle, std::uint64_t from, std::uint64_t to) {
        return n % cycle >= from && n % cycle < to;
    };

    // Interfaces: the commanded units, no timeouts; the SEP poll times out for a moment now and
    // then, and the partner unit goes quiet for longer than a minute once per cycle.
    unsigned active = (instrument ? instrument->interfaceActive() : 0xFFu) & 0x1Fu;
    // Added after the mask to five bits, so bit 7 comes from this cycle alone and never from the
    // commanded state.
    if (during(1800, 900, 910)) active |= 0x80u;
    if (during(2400, 1200, 1500)) active &= ~0x10u;
    byte(InterfaceEnables, 0xFF);
    byte(InterfaceActive, active);

    // Analyzer and telescope words: the front end is powered while the unit's interface is;
    // the telescope door opens and closes, and a parity error shows for a few packets.
    const unsigned sweaPower = (active & 0x04u) ? 0x0002u : 0u;
    const unsigned steuPower = (active & 0x02u) ? 0x0002u : 0u;
    unsigned door = 0x0010u; // closed
    if (during(1000, 500, 520))
        door = 0x0030u; // moving
    else if (during(1000, 520, 600))
        door = 0x0020u; // open
    unsigned swea = 0x4000u | sweaPower | 0x0010u;
    if (during(3000, 2000, 2010)) swea |= 0x0001u;
    word(SweaDigital, swea);
    word(SteuDigital, steuPower | door);

    word(TelemetryEnables, 0xFFFF);
    word(PartnerEnables, 0xFFFF);
    byte(CodePageStatus, 0xE2);
    byte(SpacecraftStatus, 0x80);
    byte(AutoLut, 0x05);
    if (std::uint8_t* b = at(SequenceMask)) b[0] = 0, b[1] = 0, b[2] = 0xFF, b[3] = 0xFF;
    // Four bits of the count go into bits 4 to 7: a count of 18 leaves 2 and is written as 0x20.
    const unsigned magCommands = (instrument ? instrument->commandCount() : 0u) & 15u;
    word(MagHousekeeping, magCommands << 4);

    // Error report: code, data and a count that rises every 1500 frames.
    if (std::uint8_t* b = at(ErrorCode)) {
        // Frame 3000 gives count 2 and data 2 * 7 = 14. The code stays 0 while the count is 0,
        // which recurs when it wraps after 256 * 1500 frames.
        const unsigned count = unsigned(n / 1500 % 256);
        b[0] = count ? 5 : 0;
        b[1] = std::uint8_t(n / 1500 * 7);
        b[2] = std::uint8_t(count);
    }
}

} // namespace orv::sim
