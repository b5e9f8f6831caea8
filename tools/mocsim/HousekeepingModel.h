#pragma once
// The simulated instrument's telemetry: packets built from the sample databases, so that each
// point decodes to a plausible value inside its limits, drifting slowly, with now and then an
// excursion into yellow or red. The processing unit's packet carries the points its page
// declares, at the offsets and widths the page reads. Without databases the model still makes
// sensible packets.

#include "db/Databases.h"
#include "tools/mocsim/InstrumentCommands.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace orv::sim {

constexpr int kFrameSize = 298;
constexpr int kPacketOffset = 26;
using Frame = std::array<std::uint8_t, kFrameSize>;

struct Point {
    std::string name;
    int apid = 512;
    int offset = 0;   // byte offset in the packet
    int bits = 8;     // 8, 10, 16 or 32
    std::string conv; // LIN, YSI, RTD, MAG, CNT, STAT, TIME, ...
    double gain = 1, bias = 0;
    bool hasBand = false;
    double low = 0, high = 0;       // the yellow band (or red, when no yellow)
    double redLow = 0, redHigh = 0; // the red limits, when known
    bool hasRed = false;
    double phase = 0, period = 600; // slow drift
    int excursion = 0;              // frames of excursion left
    double excursionValue = 0;
    std::vector<std::pair<double, long>> inverse; // engineering value -> raw, for temperatures
};

class HousekeepingModel {
  public:
    explicit HousekeepingModel(std::uint32_t randomStart);

    // The commanded instrument: its counters and states replace the modelled values.
    InstrumentCommands* instrument = nullptr;

    // Reads database/ of the mission directory; false when the telemetry database is missing
    // (the model then uses its built-in housekeeping).
    bool load(const std::filesystem::path& missionDir);
    std::size_t pointCount() const { return m_points.size(); }

    // A complete frame in the decoders' byte order (before the body and packet-order swaps).
    void build(Frame& frame, int apid, std::uint8_t spacecraft, std::uint64_t frameNumber,
               std::int64_t onboardSeconds);

  private:
    void addBuiltIn();
    // The rows of a table tagged for the packet (column 16), and one point from its row's
    // columns: offset, bits, conversion, coefficients and limits.
    void addRows(const std::string& text, int apid, const char* packetTag);
    Point pointFromRow(std::vector<std::string> columns, int apid);
    void addSpacecraftRows(const std::string& text);
    long rawFor(Point& p, std::uint64_t frameNumber);
    void put(std::uint8_t* packet, const Point& p, long raw) const;
    // The processing unit's status words, error report and interface activity over a pass:
    // nominal codes with now and then an off-nominal one, a unit whose interface goes quiet for
    // a while, a door that moves, errors whose count rises.
    void processingUnitStatus(std::uint8_t* packet, std::uint64_t frameNumber);

    std::mt19937 m_random;
    std::vector<Point> m_points;
    Databases m_db;
    bool m_haveConversions = false;
    std::array<std::uint16_t, 2048> m_sequence{};
    std::uint16_t m_commandCount = 0;
};

// 16-bit word swap, as configuration line 6 and the decoders expect it.
void swapWords(std::uint8_t* bytes, int words);
// Sets the last byte of the packet area so that the 8-bit sum of the area is 0.
void seal(Frame& frame);

} // namespace orv::sim
