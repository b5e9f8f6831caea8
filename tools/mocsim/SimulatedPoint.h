#pragma once
// One simulated housekeeping point: where it lies in its packet, how its raw reading maps to
// engineering units, the band its nominal values keep to, and how it drifts. Everything a packet
// needs is decided when the point is made from its database row, so that building a packet
// compares no names and searches no tables.

#include "db/ConversionParameters.h"
#include "tools/mocsim/SimRandom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::sim {

// How a point's raw reading is made.
enum class PointKind : std::uint8_t {
    Linear,       // gain x raw + offset, drifting inside its band
    Temperature,  // through the inverse of its temperature conversion
    StatusWord,   // status words and masks: 0, the interface words all ones
    DetectorOk,   // the partner detector status word, always nominal
    Zero,         // raw words, error reports and times the model fills elsewhere
    Decompressed, // a compressed count stepping slowly
    Counter,      // a count with no limits, stepping slowly
    Current,      // a supply current, whose conversion reads the unit's supply voltages too
};

// Points whose reading is not drifted but told: by the packet's moment or by the instrument.
enum class PointRole : std::uint8_t {
    None,
    PacketTime,      // whole on-board seconds
    SampleTime,      // hh:mm:ss packed into 16 bits
    CommandCount,    // the instrument's count, or the model's own without one
    SoftwareVersion, // above 19: the new software
    AllOnes,         // the interface words: every unit enabled and active
};

// An engineering value and the raw reading giving it, for the temperature conversions.
struct InverseEntry {
    double value;
    long raw;
};

struct Point {
    std::string name;
    int apid = 512;
    int offset = 0; // byte offset in the packet
    int bits = 8;   // 8, 10, 16 or 32
    PointKind kind = PointKind::Linear;
    PointRole role = PointRole::None;
    int commanded = -1; // InstrumentCommands::Reported, or -1
    long maxRaw = 255;
    double gain = 1, bias = 0;
    bool hasBand = false;
    double low = 0, high = 0;       // the yellow band (or red, when no yellow)
    double redLow = 0, redHigh = 0; // the red limits, when known
    bool hasRed = false;
    bool hasLowLimit = false, hasHighLimit = false;
    long nominalLowRaw = 0, nominalHighRaw = 0; // raw readings strictly inside the band
    double phase = 0, step = 0.01;              // slow drift: phase + step x frame number
    int excursion = 0;                          // frames of excursion left
    double excursionValue = 0;
    long lastRaw = 0;                  // what the packet being built carries
    std::vector<InverseEntry> inverse; // by engineering value, for temperatures
};

// The point of a telemetry or SEP database row (its tab-separated columns: name, raw type,
// offset, bits, conversion, gain, offset, units, red-low, yellow-low, yellow-high, red-high).
// Temperatures get their inverse table from `params` when it is given.
Point pointFromRow(std::vector<std::string> columns, int apid, SimRandom& random,
                   const ConversionParameters* params);
// Fixes the raw readings of the point's band: call after changing its limits or conversion.
void settle(Point& p);

// The value of a drifting point for frame `n`: the middle of its band with a slow swing and a
// little noise, or the excursion it is on (`away`).
double driftingValue(Point& p, std::uint64_t n, SimRandom& random, bool& away);
// The raw reading of a value; inside the band unless `away`.
long rawOfValue(const Point& p, double value, bool away);
long driftingRaw(Point& p, std::uint64_t n, SimRandom& random);
// Starts an excursion past one of the point's limits (now and then; the caller decides when).
void startExcursion(Point& p, SimRandom& random);
// Writes a raw reading into the packet at the point's offset and width, as the pages read it.
void put(std::uint8_t* packet, const Point& p, long raw);

// The tab-separated columns of a database line.
std::vector<std::string> tabColumns(const std::string& line);

} // namespace orv::sim
