#pragma once
// The rows of the partner unit's alarm packet (APID 787), declared in PartnerRows.cpp in the
// order they are decoded: the packet time, then every value field of the five partner digital
// housekeeping pages in page and field order. Each row's mnemonic is its field's label; where the
// point lies comes from the queldar housekeeping database.

#include "tlm/PageRow.h"

#include <cstdint>
#include <span>

namespace orv {

// What lets a row be checked: the value fields are white while the partner unit's interface is
// active and stale while it is not.
enum class PartnerGate : std::uint8_t { Open, Interface };

// The rows the page decodes with procedures of its own.
enum class PartnerProcedure : std::uint8_t {
    PacketTime,  // CCSDS_PKT_TIME: seconds and a 16-bit fraction, on pages 1 and 5
    PacAlarm,    // page 5 field 1: discharge and safing-sequence alarms
    LimitAlarm,  // page 5 field 6: red-limit and software-limit alarms
    AnalogAlarm, // page 5 fields 7, 10, ... 49: an analog channel's red and yellow alarms
};

std::span<const PageRow> partnerRows();
// The five partner digital housekeeping pages.
std::span<const ui::PanelId> partnerPanels();
// The bytes a row reads at its point's offset: the packet time reads six, a low nibble shares
// the byte of the high nibble before it.
int partnerRowBytes(const PageRow& row);

} // namespace orv
