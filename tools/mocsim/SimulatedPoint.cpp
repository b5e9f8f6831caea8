#include "tools/mocsim/SimulatedPoint.h"

#include "db/Conversions.h"
#include "tools/mocsim/InstrumentCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orv::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool number(const std::string& s, double& v) {
    if (s.empty() || s[0] == 'N' || s[0] == 'n') return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str();
}

// A sine good to 2e-4, plenty for a drift and far cheaper than the library's.
double driftSine(double x) {
    x -= 2 * kPi * std::nearbyint(x / (2 * kPi));
    if (x > kPi / 2) x = kPi - x;
    if (x < -kPi / 2) x = -kPi - x;
    const double x2 = x * x;
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42)));
}

// Whether the console, checking in single precision, finds the value inside the band.
bool insideBand(const Point& p, double value) {
    const float v = float(value);
    if (p.hasLowLimit && v <= float(p.low)) return false;
    if (p.hasHighLimit && v >= float(p.high)) return false;
    return true;
}

PointKind kindOf(const std::string& conv, bool hasBand) {
    if (conv == "YSI" || conv == "RTD" || conv == "MAG") return PointKind::Temperature;
    if (conv == "STAT" || conv == "MASK") return PointKind::StatusWord;
    if (conv == "PST") return PointKind::DetectorOk;
    if (conv == "RAW" || conv == "ERR" || conv == "TIME") return PointKind::Zero;
    if (conv == "DCMP") return PointKind::Decompressed;
    if (!hasBand && (conv == "CNT" || conv == "PCNT")) return PointKind::Counter;
    if (conv == "CUR") return PointKind::Current;
    return PointKind::Linear;
}

PointRole roleOf(const std::string& name) {
    if (name == "UTCs") return PointRole::PacketTime;
    if (name == "ISampleTime") return PointRole::SampleTime;
    if (name == "ICommandCount") return PointRole::CommandCount;
    if (name == "ISoftwareVersion") return PointRole::SoftwareVersion;
    if (name == "InterfaceEnables" || name == "InterfaceActive") return PointRole::AllOnes;
    return PointRole::None;
}

} // namespace

std::vector<std::string> tabColumns(const std::string& line) {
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

Point pointFromRow(std::vector<std::string> c, int apid, SimRandom& random,
                   const ConversionParameters* params) {
    if (c.size() < 17) c.resize(17);
    Point p;
    p.name = c[0];
    p.apid = apid;
    p.offset = std::atoi(c[2].c_str());
    p.bits = std::atoi(c[3].c_str());
    const std::string& conv = c[4];
    double v = 0;
    p.gain = number(c[5], v) && v != 0 ? v : 1;
    p.bias = number(c[6], v) ? v : 0;
    double rl = 0, yl = 0, yh = 0, rh = 0;
    bool hrl = number(c[8], rl), hyl = number(c[9], yl), hyh = number(c[10], yh),
         hrh = number(c[11], rh);
    double lo = hyl ? yl : hrl ? rl : 0, hi = hyh ? yh : hrh ? rh : 0;
    p.hasLowLimit = hyl || hrl;
    p.hasHighLimit = hyh || hrh;
    if (p.hasLowLimit || p.hasHighLimit) {
        if (!p.hasLowLimit) lo = hi > 0 ? hi * 0.2 : hi - 10;
        if (!p.hasHighLimit) hi = lo + std::max(10.0, std::fabs(lo));
        p.hasBand = hi > lo;
        p.low = lo;
        p.high = hi;
        p.hasRed = hrl && hrh;
        p.redLow = hrl ? rl : lo;
        p.redHigh = hrh ? rh : hi;
    }
    p.kind = kindOf(conv, p.hasBand);
    p.role = roleOf(p.name);
    if (const auto reported = InstrumentCommands::reportedBy(p.name)) p.commanded = int(*reported);
    p.maxRaw = p.bits >= 32 ? 0x7FFFFFFF : p.bits == 16 ? 65535 : p.bits == 10 ? 1023 : 255;
    // The partner's 10-bit readings travel in a 16-bit word; the page keeps the low ten bits.
    if (conv == "P10") p.maxRaw = 1023;
    p.phase = random.between(0, 2 * kPi);
    p.step = 2 * kPi / random.between(300, 1500);
    if (params && p.kind == PointKind::Temperature) {
        for (long raw = 0; raw < 65536; raw += 8) {
            const double t = conv == "YSI"   ? YsiTemperature(*params, raw)
                             : conv == "RTD" ? RtdTemperature(*params, raw)
                                             : MagTemperature(*params, raw);
            if (std::isfinite(t)) p.inverse.push_back({t, raw});
        }
        // By value; of equal values the lowest reading first.
        std::stable_sort(
            p.inverse.begin(), p.inverse.end(),
            [](const InverseEntry& a, const InverseEntry& b) { return a.value < b.value; });
    }
    settle(p);
    return p;
}

void settle(Point& p) {
    p.nominalLowRaw = 0;
    p.nominalHighRaw = p.maxRaw;
    if (!p.hasBand || !p.inverse.empty()) return;
    // The readings whose values lie strictly inside the band: an integer reading a tenth of the
    // way inside its band could otherwise round onto its limit and stay there.
    auto valueOf = [&](long raw) { return LinearValue(double(raw), p.gain, p.bias); };
    const double a = (p.low - p.bias) / p.gain, b = (p.high - p.bias) / p.gain;
    const double from = std::max(0.0, std::floor(std::min(a, b)));
    const double to = std::min(double(p.maxRaw), std::ceil(std::max(a, b)));
    if (!(from <= to)) return; // the band lies outside the readings
    long first = long(from), last = long(to);
    // The bounds are within a step or two of the limits.
    for (int k = 0; k < 4 && first <= last && !insideBand(p, valueOf(first)); ++k)
        ++first;
    for (int k = 0; k < 4 && last >= first && !insideBand(p, valueOf(last)); ++k)
        --last;
    if (first > last || !insideBand(p, valueOf(first)) || !insideBand(p, valueOf(last)))
        return; // no reading is nominal: the band is narrower than a step
    // A side without a limit is open to the end of the readings.
    const bool rising = p.gain > 0;
    if (!(rising ? p.hasLowLimit : p.hasHighLimit)) first = 0;
    if (!(rising ? p.hasHighLimit : p.hasLowLimit)) last = p.maxRaw;
    p.nominalLowRaw = first;
    p.nominalHighRaw = last;
}

void startExcursion(Point& p, SimRandom& random) {
    if (!p.hasBand || p.excursion > 0) return;
    p.excursion = 30;
    // Past a limit the point has; of two, either.
    bool up = p.hasHighLimit && (!p.hasLowLimit || random.below(2) == 1);
    bool red = p.hasRed && random.below(3) == 0;
    const double half = (p.high - p.low) / 2;
    double edge = up ? (red ? p.redHigh : p.high) : (red ? p.redLow : p.low);
    p.excursionValue = edge + (up ? 1 : -1) * 0.1 * (half > 0 ? half : 1);
}

double driftingValue(Point& p, std::uint64_t n, SimRandom& random, bool& away) {
    // Drift inside the middle of the band; now and then an excursion past a limit.
    const double mid = (p.low + p.high) / 2, half = (p.high - p.low) / 2;
    double value = mid + 0.5 * half * driftSine(p.phase + p.step * double(n)) +
                   0.05 * half * random.between(-1, 1);
    away = p.excursion > 0;
    if (away) {
        --p.excursion;
        value = p.excursionValue;
    }
    return value;
}

long rawOfValue(const Point& p, double value, bool away) {
    if (!p.inverse.empty()) {
        const auto& t = p.inverse;
        auto at = std::lower_bound(t.begin(), t.end(), value,
                                   [](const InverseEntry& e, double v) { return e.value < v; });
        if (at == t.end()) return t.back().raw;
        if (at != t.begin() && value - (at - 1)->value <= at->value - value) --at;
        if (!away) {
            // The nearest reading's value may lie on the limit of a narrow band: step inside.
            if (p.hasLowLimit && float(at->value) <= float(p.low) && at + 1 != t.end()) ++at;
            if (p.hasHighLimit && float(at->value) >= float(p.high) && at != t.begin()) --at;
        }
        return at->raw;
    }
    // The nearest reading, without the library's lround; beyond the readings, their ends.
    const double r = (value - p.bias) / p.gain;
    long raw = !(r > 0) ? 0 : r >= double(p.maxRaw) ? p.maxRaw : long(r + 0.5);
    if (!away) raw = std::clamp(raw, p.nominalLowRaw, p.nominalHighRaw);
    return raw;
}

long driftingRaw(Point& p, std::uint64_t n, SimRandom& random) {
    bool away = false;
    const double value = driftingValue(p, n, random, away);
    return rawOfValue(p, value, away);
}

void put(std::uint8_t* packet, const Point& p, long raw) {
    if (p.offset < 6 || p.offset + 4 > 272 - 1) return;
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

} // namespace orv::sim
