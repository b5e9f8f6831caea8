#pragma once
// The rows of the particle suite's housekeeping packet (APID 577), declared in SepRows.cpp in the
// order they are decoded, with the gate and procedures they name.

#include "tlm/PageRow.h"

#include <cstdint>
#include <span>

namespace orv {

// What lets a row be checked: the processing unit's report that the SEP interface is active.
enum class SepGate : std::uint8_t { Open, SepInterface };

// The rows the page decodes with procedures of its own.
enum class SepProcedure : std::uint8_t {
    PacketTime,      // UTCs, then UTCf
    SeptNsStatus,    // a status byte: eight indicators, three watched bits, the hexadecimal field
    SeptEStatus,     //
    LeakageBlock,    // the 54 ten-bit leakage currents, from LET_L2A0_Ileakage's offset on
    LetCommandTable, // "CLICK ARROW", white or stale by the gate
    SepCommandTable, // "CLICK ARROW"
    SitSupply,       // SIT_P6Mon: a monitor whose count the SIT temperatures use
    SitMonitor,      // the spacecraft's offset and gain of the point's SIT table row
    SitTemperature,  // the same, corrected by the supply count
    SitSpare,        // its field turns grey
};

// The leakage block: 14 groups of five bytes, the last carrying two of its four values.
inline constexpr int kLeakageDetectors = 54;
inline constexpr int kLeakageBlockBytes = 68;

std::span<const PageRow> sepRows();
// The panels the packet fills on its own; the temperature overview is shared.
std::span<const ui::PanelId> sepPanels();
// The bytes a row reads at its point's offset (0: none of its own), for the database checker
// and the simulator.
int sepPointWidth(const PageRow& row);

} // namespace orv
