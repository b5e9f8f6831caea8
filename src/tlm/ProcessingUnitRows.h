#pragma once
// The rows of the processing unit's housekeeping packet (APID 512), declared in
// ProcessingUnitRows.cpp in the order they are decoded, with the gates and procedures they name.

#include "tlm/PageRow.h"

#include <cstdint>
#include <span>

namespace orv {

// What lets a row be checked; a closed gate colours its fields stale instead.
enum class UnitGate : std::uint8_t {
    Open,
    NewSoftware, // the software version is above 19
    Steu,        // the STEU interface is active and its front end powered
    Swea,        // the same for SWEA
    SweaMcpHv,   // the SWEA gate and the plate high-voltage enable indicator
    SweaNrHv,    // the SWEA gate and the analyzer high-voltage enable indicator
    Partner,     // the partner unit's interface is active
    Ssd,         // the partner gate and the detector status of this packet
};

// The rows the page decodes with procedures of its own.
enum class UnitProcedure : std::uint8_t {
    InterfaceActive,
    SweaDigital,
    SteuDigital,
    PacketTime,      // UTCs, then UTCf
    SampleTime,      // its seconds going back set the minute flag
    SoftwareVersion, // opens the new-software gate
    ErrorReport,     // IErrorCode, then IErrorData and IErrorCount
    CommandCounters, // count, last identifier and last sequence of both units
    CodePageStatus,
    SequenceRunning,
    MagHousekeeping,
    SsdStatus,
};

std::span<const PageRow> processingUnitRows();
// The panels the packet fills on its own; the temperature overview is shared with SEP.
std::span<const ui::PanelId> processingUnitPanels();

} // namespace orv
