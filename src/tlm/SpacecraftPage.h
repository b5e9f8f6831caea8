#pragma once
// The spacecraft's packets about the instrument (APIDs 11, 12, 13, 28 and 30) on the three
// spacecraft panels: every field whose label, joined to the packet's suffix, names a row of the
// spacecraft point table shows that row's value, worded by what its mnemonic says it is, and is
// checked against the row's limits with a persistence count of its own.

#include "db/SpacecraftTable.h"
#include "rt/Color.h"
#include "tlm/SpacecraftRows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

class LimitChecker;
class Services;
class TelemetryWatch;

class SpacecraftPage {
  public:
    // The packet area of a telemetry frame; offsets beyond it read as 0.
    static constexpr std::size_t kPacketBytes = 272;
    static constexpr int kSuffixes = int(kSpacecraftSuffixes.size());
    static constexpr std::size_t kValueChars = 13;

    SpacecraftPage(Services& services, LimitChecker& limits, TelemetryWatch& watch);

    // "_00B", "_00C", "_00D", "_01C", "_01E": the suffix of APID 11, 12, 13, 28, 30.
    static std::string_view suffix(int index);
    // The index of an APID's suffix, -1 for an APID that is not the spacecraft's.
    static int suffixIndex(int apid);

    // One spacecraft packet (packet byte 0 the first byte of the primary header) with the
    // suffix of its APID; a suffix not of the spacecraft's APIDs decodes nothing.
    void ShowSpacecraftTelemetry(const std::uint8_t* packet, std::string_view suffix);
    void ShowSpacecraftTelemetry(const std::uint8_t* packet, int suffixIndex);
    // The label file's labels on the fields (start-up).
    void labelFields();
    // Every value display of the three panels takes the stale colour until it is shown again.
    void markStale();

    // The value text of a field's cell (its number, at most 13 characters), in processing order.
    std::string_view valueText(std::size_t field) const;

    // How a mnemonic is worded and coloured, by the first of its rules that applies.
    enum class Wording : std::uint8_t {
        Status,       // "_STAT": OK, INVALID, NO_RESPONSE, A_D_ERROR
        TellTale,     // "_TT_": ON, OFF
        Current,      // "_CUR_": " A"
        Temperature,  // "_TMP_": " C"
        Voltage,      // "_PDU_MAIN": " V"
        PowerRequest, // "_ST_" with "_IDPU_", "_SWEA_" or "_SEP_": REQUEST PWR ON, NO REQUEST
        WhiteNumber,  // "_ST_" with "_ALIVE_" or "_MSG_PWR_DWN_", "_TLM_": the number, white
        Number,       // anything else: the number
    };
    static Wording wordingOf(std::string_view mnemonic);

  private:
    // What a field's label joined to one suffix finds, worked out once per database.
    struct Match {
        int row = -1;
        std::string mnemonic;
        Wording wording = Wording::Number;
        bool checked = false;   // has limits and is neither a tell-tale nor a status flag
        bool wholeGain = false; // "%.0f" rather than "%.3f"
        bool outside = false;   // the row places the value beyond the packet: reported, not read
    };
    // The value table: a field's text and its counters for red-low, yellow-low, red-high and
    // yellow-high; and what it last showed, to pass over a reading shown already.
    struct Cell {
        std::array<char, kValueChars + 1> text{};
        std::array<std::int8_t, 4> counters{};
        int lastSuffix = -1;
        double lastValue = 0;
        std::uint64_t context = 0;
        bool settled = false;
    };

    void refreshMatches();
    void beginPacket();
    void showField(std::size_t k, const Match& m, const SpacecraftRow& row, double v);
    // Part of the persistence-counted check; true when nothing is left counting.
    bool check(std::size_t k, const Match& m, const SpacecraftRow& row, double v,
               std::string_view shown);

    Services& m_services;
    LimitChecker& m_limits;
    TelemetryWatch& m_watch;
    std::array<std::array<Match, kSuffixes>, kSpacecraftFields> m_matches;
    std::array<Cell, kSpacecraftFields> m_cells;
    std::uint64_t m_generation = ~std::uint64_t(0);
    // Moves with the stale marking, a database installed afresh, the end of the grace period and
    // a changed persistence count: a field is then shown again whatever its reading.
    std::uint64_t m_context = 1;
    bool m_seenGrace = false;
    int m_seenPersistence = -1;
};

} // namespace orv
