#pragma once
// The simulated instrument's telemetry: packets built from the sample databases, so that each
// point decodes to a plausible value inside its limits, drifting slowly, with now and then an
// excursion into yellow or red. The processing unit's packet carries the points its page
// declares, at the offsets and widths the page reads. Packet kinds with rules of their own are
// sources (PacketSource.h) registered for their APIDs. Without databases the model still makes
// sensible packets.

#include "db/Databases.h"
#include "tools/mocsim/InstrumentCommands.h"
#include "tools/mocsim/PacketSource.h"
#include "tools/mocsim/SimRandom.h"
#include "tools/mocsim/SimulatedPoint.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orv::sim {

constexpr int kFrameSize = 298;
constexpr int kPacketOffset = 26;
constexpr int kPacketBytes = kFrameSize - kPacketOffset;
using Frame = std::array<std::uint8_t, kFrameSize>;

class HousekeepingModel {
  public:
    explicit HousekeepingModel(std::uint32_t randomStart);
    ~HousekeepingModel();

    // The commanded instrument: its counters and states replace the modelled values.
    InstrumentCommands* instrument = nullptr;
    // Off: every point stays inside its limits (the status words keep their cycles).
    bool excursions = true;

    // Reads database/ of the mission directory; false when the telemetry database is missing
    // (the model then uses its built-in housekeeping).
    bool load(const std::filesystem::path& missionDir);
    std::size_t pointCount() const;

    // The packets of `apid` are filled by `source` after the model's own points of that APID.
    void addSource(int apid, std::shared_ptr<PacketSource> source);
    // The databases the model was loaded from, for the sources.
    const Databases& databases() const { return m_db; }
    SimRandom& random() { return m_random; }

    // A complete frame in the decoders' byte order (before the body and packet-order swaps).
    void build(Frame& frame, int apid, std::uint8_t spacecraft, std::uint64_t frameNumber,
               std::int64_t onboardSeconds);

  private:
    struct PointGroup {
        int apid = 0;
        std::vector<Point> points;
    };
    struct Source {
        int apid = 0;
        std::shared_ptr<PacketSource> source;
    };
    // A supply current of the processing unit's packet and the points of its unit's supply
    // voltages (12 V, VCC1, 5 V digital) that its conversion reads, by place in the group.
    struct SupplyCurrent {
        std::size_t point = 0;
        std::array<std::size_t, 3> supplies{};
        int coefficient = 0; // of the current conversion's parameters
    };
    // The processing unit's words the model sets beside its drifting points.
    enum UnitWord : std::uint8_t {
        InterfaceEnables,
        InterfaceActive,
        SweaDigital,
        SteuDigital,
        TelemetryEnables,
        PartnerEnables,
        CodePageStatus,
        SpacecraftStatus,
        AutoLut,
        SequenceMask,
        MagHousekeeping,
        ErrorCode,
        kUnitWords
    };

    void addBuiltIn();
    // The rows of a table tagged for the packet (column 16).
    void addRows(const std::string& text, int apid, const char* packetTag);
    void addPoint(Point p);
    PointGroup* groupOf(int apid);
    long rawFor(Point& p, std::uint64_t frameNumber);
    void findSupplyCurrents();
    // The reading that makes the current's conversion, with this packet's supply voltages, give
    // a value inside its band.
    long currentRaw(const SupplyCurrent& c, std::vector<Point>& points, std::uint64_t n);
    // The processing unit's status words, error report and interface activity over a pass:
    // nominal codes with now and then an off-nominal one, a unit whose interface goes quiet for
    // a while, a door that moves, errors whose count rises.
    void processingUnitStatus(std::uint8_t* packet, std::uint64_t frameNumber);

    SimRandom m_random;
    std::vector<PointGroup> m_groups;
    std::vector<Source> m_sources;
    std::vector<SupplyCurrent> m_currents;
    Databases m_db;
    bool m_haveConversions = false;
    std::array<int, kUnitWords> m_unitOffsets{};
    std::array<std::uint16_t, 2048> m_sequence{};
    std::uint16_t m_commandCount = 0;
};

// 16-bit word swap, as configuration line 6 and the decoders expect it.
void swapWords(std::uint8_t* bytes, int words);
// Sets the last byte of the packet area so that the 8-bit sum of the area is 0.
void seal(Frame& frame);

} // namespace orv::sim
