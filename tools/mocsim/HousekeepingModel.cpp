#include "tools/mocsim/HousekeepingModel.h"

#include "db/Conversions.h"
#include "tlm/DeclaredPoints.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orv::sim {

namespace {

std::vector<std::string> columns(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        out.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

bool number(const std::string& s, double& v) {
    if (s.empty() || s[0] == 'N' || s[0] == 'n') return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str();
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

void swapWords(std::uint8_t* bytes, int words) {
    for (int i = 0; i < words; ++i)
        std::swap(bytes[2 * i], bytes[2 * i + 1]);
}

void seal(Frame& frame) {
    frame[kFrameSize - 1] = 0;
    std::uint8_t sum = 0;
    for (int i = kPacketOffset; i < kFrameSize; ++i)
        sum = std::uint8_t(sum + frame[std::size_t(i)]);
    frame[kFrameSize - 1] = std::uint8_t(-sum);
}

HousekeepingModel::HousekeepingModel(std::uint32_t randomStart) : m_random(randomStart) {}

bool HousekeepingModel::load(const std::filesystem::path& missionDir) {
    std::filesystem::path db = missionDir / "database";
    std::string tlm = slurp(db / dbfiles::Telemetry);
    if (tlm.empty()) {
        addBuiltIn();
        return false;
    }
    m_db.setTelemetryDatabase(tlm);
    m_haveConversions = true;
    // The processing unit's packet carries what its page reads, where the console reads it.
    for (const PagePoint& point : declaredPagePoints().unitHousekeeping) {
        if (m_db.LookupTlmPoint(point.name) < 0) continue;
        Point p = pointFromRow(
            columns(std::string(m_db.telemetryRows().text(m_db.lastLookupRow()))), 512);
        p.bits = 8 * point.width;
        m_points.push_back(std::move(p));
    }
    std::string sep = slurp(db / dbfiles::Sep);
    if (!sep.empty()) addRows(sep, 577, "HK577");
    std::string sc = slurp(db / dbfiles::Spacecraft);
    if (!sc.empty()) addSpacecraftRows(sc);
    return true;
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
    for (auto& b : builtIn) {
        Point p;
        p.name = b.name;
        p.offset = b.offset;
        p.bits = 16;
        p.conv = "LIN";
        p.gain = b.gain;
        p.hasBand = true;
        p.low = b.low;
        p.high = b.high;
        p.phase = std::uniform_real_distribution<double>(0, 6.283)(m_random);
        m_points.push_back(p);
    }
}

void HousekeepingModel::addRows(const std::string& text, int apid, const char* packetTag) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> c = columns(line);
        if (c.size() < 17 || c[16] != packetTag) continue;
        m_points.push_back(pointFromRow(std::move(c), apid));
    }
}

Point HousekeepingModel::pointFromRow(std::vector<std::string> c, int apid) {
    if (c.size() < 17) c.resize(17);
    Point p;
    p.name = c[0];
    p.apid = apid;
    p.offset = std::atoi(c[2].c_str());
    p.bits = std::atoi(c[3].c_str());
    p.conv = c[4];
    double v = 0;
    p.gain = number(c[5], v) && v != 0 ? v : 1;
    p.bias = number(c[6], v) ? v : 0;
    double rl = 0, yl = 0, yh = 0, rh = 0;
    bool hrl = number(c[8], rl), hyl = number(c[9], yl), hyh = number(c[10], yh),
         hrh = number(c[11], rh);
    double lo = hyl ? yl : hrl ? rl : 0, hi = hyh ? yh : hrh ? rh : 0;
    if (hyl || hrl || hyh || hrh) {
        if (!(hyl || hrl)) lo = hi > 0 ? hi * 0.2 : hi - 10;
        if (!(hyh || hrh)) hi = lo + std::max(10.0, std::fabs(lo));
        p.hasBand = hi > lo;
        p.low = lo;
        p.high = hi;
        p.hasRed = hrl && hrh;
        p.redLow = hrl ? rl : lo;
        p.redHigh = hrh ? rh : hi;
    }
    p.phase = std::uniform_real_distribution<double>(0, 6.283)(m_random);
    p.period = std::uniform_real_distribution<double>(300, 1500)(m_random);
    if (m_haveConversions && (p.conv == "YSI" || p.conv == "RTD" || p.conv == "MAG")) {
        const ConversionParameters& params = m_db.conversionParameters();
        for (long raw = 0; raw < 65536; raw += 8) {
            double t = p.conv == "YSI"   ? YsiTemperature(params, raw)
                       : p.conv == "RTD" ? RtdTemperature(params, raw)
                                         : MagTemperature(params, raw);
            if (std::isfinite(t)) p.inverse.push_back({t, raw});
        }
    }
    return p;
}

void HousekeepingModel::addSpacecraftRows(const std::string& text) {
    // name, description, byte offset, bit, bits, -, gain, then the limits; the name's
    // suffix _0xx names the APID.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> c = columns(line);
        if (c.size() < 9) continue;
        std::size_t at = c[0].rfind("_0");
        if (at == std::string::npos || c[0].size() < at + 4) continue;
        int apid = int(std::strtol(c[0].substr(at + 2, 2).c_str(), nullptr, 16));
        if (apid != 11 && apid != 12 && apid != 13 && apid != 28 && apid != 30) continue;
        Point p;
        p.name = c[0];
        p.apid = apid;
        p.offset = std::atoi(c[2].c_str());
        p.bits = std::atoi(c[4].c_str()) > 8 ? 16 : 8;
        p.conv = "LIN";
        double v = 0;
        p.gain = number(c[6], v) && v != 0 ? v : 1;
        double a = 0, b = 0;
        if (number(c[7], a) && number(c[8], b) && b > a) {
            p.hasBand = true;
            p.low = a;
            p.high = b;
        }
        p.phase = std::uniform_real_distribution<double>(0, 6.283)(m_random);
        m_points.push_back(std::move(p));
    }
}

long HousekeepingModel::rawFor(Point& p, std::uint64_t n) {
    if (instrument)
        if (auto commanded = instrument->rawFor(p.name)) return *commanded;
    const std::string& k = p.conv;
    long maxRaw = p.bits >= 32 ? 0x7FFFFFFF : p.bits == 16 ? 65535 : p.bits == 10 ? 1023 : 255;
    // The partner's 10-bit readings travel in a 16-bit word; the page keeps the low ten bits.
    if (k == "P10") maxRaw = 1023;
    if (k == "STAT" || k == "MASK") {
        if (p.name == "InterfaceEnables" || p.name == "InterfaceActive") return 0xFF;
        return 0;
    }
    if (k == "PST") return 0x8A10;
    if (k == "RAW" || k == "ERR" || k == "TIME") return 0;
    if (k == "DCMP") return 8 + long(n / 50 % 8);
    if (p.name == "ICommandCount") return m_commandCount;
    if (p.name == "ISoftwareVersion") return 21;
    if (!p.hasBand) return k == "CNT" || k == "PCNT" ? long(n / 100 % 16) : 0;

    // Drift inside the middle of the band; now and then an excursion past a limit.
    double mid = (p.low + p.high) / 2, half = (p.high - p.low) / 2;
    double value = mid + 0.5 * half * std::sin(p.phase + 6.283 * double(n) / p.period) +
                   0.05 * half * std::uniform_real_distribution<double>(-1, 1)(m_random);
    if (p.excursion == 0 && std::uniform_int_distribution<int>(0, 20000)(m_random) == 0) {
        p.excursion = 30;
        bool up = std::uniform_int_distribution<int>(0, 1)(m_random) == 1;
        bool red = p.hasRed && std::uniform_int_distribution<int>(0, 2)(m_random) == 0;
        double edge = up ? (red ? p.redHigh : p.high) : (red ? p.redLow : p.low);
        p.excursionValue = edge + (up ? 1 : -1) * 0.1 * (half > 0 ? half : 1);
    }
    if (p.excursion > 0) {
        --p.excursion;
        value = p.excursionValue;
    }
    if (!p.inverse.empty()) {
        long best = 0;
        double d = 1e300;
        for (auto& [t, raw] : p.inverse)
            if (std::fabs(t - value) < d) {
                d = std::fabs(t - value);
                best = raw;
            }
        return best;
    }
    long raw = std::lround((value - p.bias) / p.gain);
    return raw < 0 ? 0 : raw > maxRaw ? maxRaw : raw;
}

void HousekeepingModel::put(std::uint8_t* packet, const Point& p, long raw) const {
    if (p.offset < 6 || p.offset + 4 > kFrameSize - kPacketOffset - 1) return;
    std::uint8_t* b = packet + p.offset;
    if (p.bits >= 32) {
        // first word high, each word low byte first
        std::uint32_t v = std::uint32_t(raw);
        b[0] = std::uint8_t(v >> 16);
        b[1] = std::uint8_t(v >> 24);
        b[2] = std::uint8_t(v);
        b[3] = std::uint8_t(v >> 8);
    } else if (p.bits > 8) {
        b[0] = std::uint8_t(raw);
        b[1] = std::uint8_t(raw >> 8);
    } else {
        b[0] = std::uint8_t(raw);
    }
}

void HousekeepingModel::build(Frame& frame, int apid, std::uint8_t spacecraft, std::uint64_t n,
                              std::int64_t onboardSeconds) {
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
    std::uint16_t seq = std::uint16_t(0xC000 | (m_sequence[std::size_t(apid & 0x7FF)]++ & 0x3FFF));
    std::uint16_t length = 272 - 7;
    std::uint16_t words[3] = {id, seq, length};
    for (int i = 0; i < 3; ++i) {
        packet[2 * i] = std::uint8_t(words[i]);
        packet[2 * i + 1] = std::uint8_t(words[i] >> 8);
    }
    if (apid == 512 && n % 200 == 0) ++m_commandCount;
    for (Point& p : m_points) {
        if (p.apid != apid) continue;
        if (p.name == "UTCs") {
            put(packet, p, long(onboardSeconds));
            continue;
        }
        if (p.name == "ISampleTime") {
            std::int64_t s = onboardSeconds % 86400;
            put(packet, p, long((s / 3600) << 12 | ((s / 60) % 60) << 6 | (s % 60)));
            continue;
        }
        put(packet, p, rawFor(p, n));
    }
    if (apid == 512) processingUnitStatus(packet, n);
    if (apid == 513 || apid == 514 || apid == 576 || apid == 787) {
        // Packets the model has no rows for carry a counting pattern.
        for (int i = 6; i < 60; ++i)
            packet[i] = packet[i] ? packet[i] : std::uint8_t(n + std::uint64_t(i));
    }
}

void HousekeepingModel::processingUnitStatus(std::uint8_t* packet, std::uint64_t n) {
    if (!m_haveConversions) return;
    auto at = [&](const char* name) -> std::uint8_t* {
        if (m_db.LookupTlmPoint(name) < 0) return nullptr;
        const int o = m_db.fieldView().byteOffset();
        return o >= 6 && o + 3 < kFrameSize - kPacketOffset - 1 ? packet + o : nullptr;
    };
    auto byte = [&](const char* name, unsigned v) {
        if (std::uint8_t* b = at(name)) b[0] = std::uint8_t(v);
    };
    auto word = [&](const char* name, unsigned v) {
        if (std::uint8_t* b = at(name)) b[0] = std::uint8_t(v), b[1] = std::uint8_t(v >> 8);
    };
    auto during = [&](std::uint64_t cycle, std::uint64_t from, std::uint64_t to) {
        return n % cycle >= from && n % cycle < to;
    };

    // Interfaces: the commanded units, no timeouts; the SEP poll times out for a moment now and
    // then, and the partner unit goes quiet for longer than a minute once per cycle.
    unsigned active = (instrument ? instrument->interfaceActive() : 0xFFu) & 0x1Fu;
    if (during(1800, 900, 910)) active |= 0x80u;
    if (during(2400, 1200, 1500)) active &= ~0x10u;
    byte("InterfaceEnables", 0xFF);
    byte("InterfaceActive", active);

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
    word("ISWEASTEDDig", swea);
    word("ISTEUDig", steuPower | door);

    word("ITelemEnables", 0xFFFF);
    word("PTelemEnables", 0xFFFF);
    byte("ICodePageStatus", 0xE2);
    byte("ISCStatus", 0x80);
    byte("IAutoLUT", 0x05);
    if (std::uint8_t* b = at("ICmdSeqMask")) b[0] = 0, b[1] = 0, b[2] = 0xFF, b[3] = 0xFF;
    const unsigned magCommands = (instrument ? instrument->commandCount() : 0u) & 15u;
    word("IMagHKP", magCommands << 4);

    // Error report: code, data and a count that rises every 1500 frames.
    if (std::uint8_t* b = at("IErrorCode")) {
        const unsigned count = unsigned(n / 1500 % 256);
        b[0] = count ? 5 : 0;
        b[1] = std::uint8_t(n / 1500 * 7);
        b[2] = std::uint8_t(count);
    }
}

} // namespace orv::sim
