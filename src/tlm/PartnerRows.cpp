// The partner unit's alarm packet, row by row in the order it is decoded. Where each point lies
// comes from the queldar housekeeping database; the field labels of the pages are the mnemonics.

#include "tlm/PartnerRows.h"

#include "tlm/RowDeclarations.h"
#include "ui/panels/Pdhk.h"

namespace orv {

namespace {

using P = ui::PanelId;
using G = PartnerGate;
using K = RowKind;
using R = Reading;
namespace D1 = ui::PDHK_1;
namespace D2 = ui::PDHK_2;
namespace D3 = ui::PDHK_3;
namespace D4 = ui::PDHK_4;
namespace D5 = ui::PDHK_5;

using namespace rows;

// Each of these turns a control number into a FieldRef on its own panel, so a row names its page
// once, as in page1(D1::TIME). The page and the namespace of the control must carry the same
// number: a FieldRef keeps the control as a plain int, and once the row is built nothing in it
// tells a control of page 2 from one of page 3.
constexpr OnPanel page1{P::PDHK_1}, page2{P::PDHK_2}, page3{P::PDHK_3}, page4{P::PDHK_4},
    page5{P::PDHK_5};

// A byte shown as two hexadecimal digits and stored in decimal.
constexpr PageRow byteField(std::string_view mnemonic, FieldRef field) {
    // The interface gate is fixed here, so the engine asks the page's gateOpen() for each such row
    // before it decodes the value. A reading of 0x1F is shown as 1F and stored as 31; a field
    // whose stored value has to be something other than decimal needs value() with another kind,
    // as some rows of page 1 do.
    return value(mnemonic, K::HexByteDecimal, fields(field), G::Interface);
}

// A byte of alarm flags: shown and stored as the other bytes, coloured by its flags.
constexpr PageRow alarm(std::string_view mnemonic, PartnerProcedure which, FieldRef field) {
    // No gate is given, since the engine passes procedure rows to the page without asking for one;
    // the interface therefore has no say in an alarm's colour. The procedure chosen here selects
    // the pair of bits and messages the byte is judged by. One field only: alarmFlags() writes the
    // first field of the row and no other. That method reads the byte itself, so the reading
    // declared here serves the row's size in partnerRowBytes() and has to agree with it.
    return procedure(mnemonic, R::Byte, which, fields(field));
}

// A row is known by its index: the engine keeps its memo and its counters under that number and
// hands it to the page's procedure. The order of rows is the order of decoding, and so of the log
// when one packet raises several alarms, PPAC_ALARM_FLAGS before PLIMIT_ALARM_FLAGS and the analog
// flags after both. Each mnemonic is the key of the database lookup, so it must be spelled as it
// is there. A LowNibble row stands directly after its HighNibble row, and partnerRowBytes() counts
// the two as one reading.
constexpr PageRow kRows[] = {
    procedure("CCSDS_PKT_TIME", R::Time, PartnerProcedure::PacketTime,
              fields(page1(D1::TIME), page5(D5::TIME))),
    // Page 1: identification, status words and counters.
    value("PHK_FORMAT_ID", K::HexByte, fields(page1(D1::PHK_FORMAT_ID)), G::Interface),
    value("PQUELDARSW_STATUS1", K::HexWord, fields(page1(D1::PQUELDARSW_STATUS1)), G::Interface),
    value("PQUELDARSW_STATUS2", K::HexWord, fields(page1(D1::PQUELDARSW_STATUS2)), G::Interface),
    value("PCMD_ACCEPT_CNT", K::HexWord, fields(page1(D1::PCMD_ACCEPT_CNT)), G::Interface),
    value("PHV_RAMP_STATUS", K::HighNibble, fields(page1(D1::PHV_RAMP_STATUS)), G::Interface),
    value("PHV_ENABLE_STATUS", K::LowNibble, fields(page1(D1::PHV_ENABLE_STATUS)), G::Interface),
    value("PHV_LIMIT_STATUS", K::HighNibble, fields(page1(D1::PHV_LIMIT_STATUS)), G::Interface),
    value("PMODE_STATUS", K::LowNibble, fields(page1(D1::PMODE_STATUS)), G::Interface),
    value("PCMD_REJECT_CNT", K::HexWord, fields(page1(D1::PCMD_REJECT_CNT)), G::Interface),
    value("PLAST_CMD_ID", K::HexByteDecimal, fields(page1(D1::PLAST_CMD_ID)), G::Interface),
    value("PSAMPLE_TIME", K::PackedClock, fields(page1(D1::PSAMPLE_TIME)), G::Interface),
    value("PSAFING_STATE", K::HexByteDecimal, fields(page1(D1::PSAFING_STATE)), G::Interface),
    value("PHEATER_STATUS", K::HexByteDecimal, fields(page1(D1::PHEATER_STATUS)), G::Interface),
    value("PSTIM_STATUS", K::HexByteDecimal, fields(page1(D1::PSTIM_STATUS)), G::Interface),
    value("PTEST_MODE", K::HexByteDecimal, fields(page1(D1::PTEST_MODE)), G::Interface),
    value("PMEM_ERR_CNT", K::HexByteDecimal, fields(page1(D1::PMEM_ERR_CNT)), G::Interface),
    value("PTABLE_CHECKSUM", K::HexWord, fields(page1(D1::PTABLE_CHECKSUM)), G::Interface),
    // Page 2: one byte a field.
    byteField("PDHK2_B00", page2(D2::PDHK2_B00)),
    byteField("PDHK2_B01", page2(D2::PDHK2_B01)),
    byteField("PDHK2_B02", page2(D2::PDHK2_B02)),
    byteField("PDHK2_B03", page2(D2::PDHK2_B03)),
    byteField("PDHK2_B04", page2(D2::PDHK2_B04)),
    byteField("PDHK2_B05", page2(D2::PDHK2_B05)),
    byteField("PDHK2_B06", page2(D2::PDHK2_B06)),
    byteField("PDHK2_B07", page2(D2::PDHK2_B07)),
    byteField("PDHK2_B08", page2(D2::PDHK2_B08)),
    byteField("PDHK2_B09", page2(D2::PDHK2_B09)),
    byteField("PDHK2_B10", page2(D2::PDHK2_B10)),
    byteField("PDHK2_B11", page2(D2::PDHK2_B11)),
    byteField("PDHK2_B12", page2(D2::PDHK2_B12)),
    byteField("PDHK2_B13", page2(D2::PDHK2_B13)),
    byteField("PDHK2_B14", page2(D2::PDHK2_B14)),
    byteField("PDHK2_B15", page2(D2::PDHK2_B15)),
    byteField("PDHK2_B16", page2(D2::PDHK2_B16)),
    byteField("PDHK2_B17", page2(D2::PDHK2_B17)),
    byteField("PDHK2_B18", page2(D2::PDHK2_B18)),
    byteField("PDHK2_B19", page2(D2::PDHK2_B19)),
    byteField("PDHK2_B20", page2(D2::PDHK2_B20)),
    byteField("PDHK2_B21", page2(D2::PDHK2_B21)),
    byteField("PDHK2_B22", page2(D2::PDHK2_B22)),
    byteField("PDHK2_B23", page2(D2::PDHK2_B23)),
    byteField("PDHK2_B24", page2(D2::PDHK2_B24)),
    byteField("PDHK2_B25", page2(D2::PDHK2_B25)),
    byteField("PDHK2_B26", page2(D2::PDHK2_B26)),
    byteField("PDHK2_B27", page2(D2::PDHK2_B27)),
    byteField("PDHK2_B28", page2(D2::PDHK2_B28)),
    byteField("PDHK2_B29", page2(D2::PDHK2_B29)),
    byteField("PDHK2_B30", page2(D2::PDHK2_B30)),
    byteField("PDHK2_B31", page2(D2::PDHK2_B31)),
    byteField("PDHK2_B32", page2(D2::PDHK2_B32)),
    byteField("PDHK2_B33", page2(D2::PDHK2_B33)),
    byteField("PDHK2_B34", page2(D2::PDHK2_B34)),
    byteField("PDHK2_B35", page2(D2::PDHK2_B35)),
    byteField("PDHK2_B36", page2(D2::PDHK2_B36)),
    byteField("PDHK2_B37", page2(D2::PDHK2_B37)),
    byteField("PDHK2_B38", page2(D2::PDHK2_B38)),
    byteField("PDHK2_B39", page2(D2::PDHK2_B39)),
    byteField("PDHK2_B40", page2(D2::PDHK2_B40)),
    byteField("PDHK2_B41", page2(D2::PDHK2_B41)),
    byteField("PDHK2_B42", page2(D2::PDHK2_B42)),
    // Page 3: one byte a field.
    byteField("PDHK3_B00", page3(D3::PDHK3_B00)),
    byteField("PDHK3_B01", page3(D3::PDHK3_B01)),
    byteField("PDHK3_B02", page3(D3::PDHK3_B02)),
    byteField("PDHK3_B03", page3(D3::PDHK3_B03)),
    byteField("PDHK3_B04", page3(D3::PDHK3_B04)),
    byteField("PDHK3_B05", page3(D3::PDHK3_B05)),
    byteField("PDHK3_B06", page3(D3::PDHK3_B06)),
    byteField("PDHK3_B07", page3(D3::PDHK3_B07)),
    byteField("PDHK3_B08", page3(D3::PDHK3_B08)),
    byteField("PDHK3_B09", page3(D3::PDHK3_B09)),
    byteField("PDHK3_B10", page3(D3::PDHK3_B10)),
    byteField("PDHK3_B11", page3(D3::PDHK3_B11)),
    byteField("PDHK3_B12", page3(D3::PDHK3_B12)),
    byteField("PDHK3_B13", page3(D3::PDHK3_B13)),
    byteField("PDHK3_B14", page3(D3::PDHK3_B14)),
    byteField("PDHK3_B15", page3(D3::PDHK3_B15)),
    byteField("PDHK3_B16", page3(D3::PDHK3_B16)),
    byteField("PDHK3_B17", page3(D3::PDHK3_B17)),
    byteField("PDHK3_B18", page3(D3::PDHK3_B18)),
    byteField("PDHK3_B19", page3(D3::PDHK3_B19)),
    byteField("PDHK3_B20", page3(D3::PDHK3_B20)),
    byteField("PDHK3_B21", page3(D3::PDHK3_B21)),
    byteField("PDHK3_B22", page3(D3::PDHK3_B22)),
    byteField("PDHK3_B23", page3(D3::PDHK3_B23)),
    byteField("PDHK3_B24", page3(D3::PDHK3_B24)),
    byteField("PDHK3_B25", page3(D3::PDHK3_B25)),
    byteField("PDHK3_B26", page3(D3::PDHK3_B26)),
    byteField("PDHK3_B27", page3(D3::PDHK3_B27)),
    byteField("PDHK3_B28", page3(D3::PDHK3_B28)),
    byteField("PDHK3_B29", page3(D3::PDHK3_B29)),
    byteField("PDHK3_B30", page3(D3::PDHK3_B30)),
    byteField("PDHK3_B31", page3(D3::PDHK3_B31)),
    byteField("PDHK3_B32", page3(D3::PDHK3_B32)),
    // Page 4: one byte a field.
    byteField("PDHK4_B00", page4(D4::PDHK4_B00)),
    byteField("PDHK4_B01", page4(D4::PDHK4_B01)),
    byteField("PDHK4_B02", page4(D4::PDHK4_B02)),
    byteField("PDHK4_B03", page4(D4::PDHK4_B03)),
    byteField("PDHK4_B04", page4(D4::PDHK4_B04)),
    byteField("PDHK4_B05", page4(D4::PDHK4_B05)),
    byteField("PDHK4_B06", page4(D4::PDHK4_B06)),
    byteField("PDHK4_B07", page4(D4::PDHK4_B07)),
    byteField("PDHK4_B08", page4(D4::PDHK4_B08)),
    byteField("PDHK4_B09", page4(D4::PDHK4_B09)),
    byteField("PDHK4_B10", page4(D4::PDHK4_B10)),
    byteField("PDHK4_B11", page4(D4::PDHK4_B11)),
    byteField("PDHK4_B12", page4(D4::PDHK4_B12)),
    byteField("PDHK4_B13", page4(D4::PDHK4_B13)),
    byteField("PDHK4_B14", page4(D4::PDHK4_B14)),
    byteField("PDHK4_B15", page4(D4::PDHK4_B15)),
    byteField("PDHK4_B16", page4(D4::PDHK4_B16)),
    byteField("PDHK4_B17", page4(D4::PDHK4_B17)),
    byteField("PDHK4_B18", page4(D4::PDHK4_B18)),
    byteField("PDHK4_B19", page4(D4::PDHK4_B19)),
    byteField("PDHK4_B20", page4(D4::PDHK4_B20)),
    byteField("PDHK4_B21", page4(D4::PDHK4_B21)),
    byteField("PDHK4_B22", page4(D4::PDHK4_B22)),
    byteField("PDHK4_B23", page4(D4::PDHK4_B23)),
    byteField("PDHK4_B24", page4(D4::PDHK4_B24)),
    byteField("PDHK4_B25", page4(D4::PDHK4_B25)),
    byteField("PDHK4_B26", page4(D4::PDHK4_B26)),
    byteField("PDHK4_B27", page4(D4::PDHK4_B27)),
    byteField("PDHK4_B28", page4(D4::PDHK4_B28)),
    byteField("PDHK4_B29", page4(D4::PDHK4_B29)),
    byteField("PDHK4_B30", page4(D4::PDHK4_B30)),
    byteField("PDHK4_B31", page4(D4::PDHK4_B31)),
    byteField("PDHK4_B32", page4(D4::PDHK4_B32)),
    // Page 5: the alarm flags, each followed by what it judged.
    alarm("PPAC_ALARM_FLAGS", PartnerProcedure::PacAlarm, page5(D5::PPAC_ALARM_FLAGS)),
    byteField("PPAC_SAFE_CNT", page5(D5::PPAC_SAFE_CNT)),
    byteField("PPAC_RECOVERY_CNT", page5(D5::PPAC_RECOVERY_CNT)),
    byteField("PRED_LIMIT_CNT", page5(D5::PRED_LIMIT_CNT)),
    byteField("PYEL_LIMIT_CNT", page5(D5::PYEL_LIMIT_CNT)),
    alarm("PLIMIT_ALARM_FLAGS", PartnerProcedure::LimitAlarm, page5(D5::PLIMIT_ALARM_FLAGS)),
    alarm("PANA00_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA00_FLAGS)),
    byteField("PANA00_VALUE", page5(D5::PANA00_VALUE)),
    byteField("PANA00_LIMIT", page5(D5::PANA00_LIMIT)),
    alarm("PANA01_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA01_FLAGS)),
    byteField("PANA01_VALUE", page5(D5::PANA01_VALUE)),
    byteField("PANA01_LIMIT", page5(D5::PANA01_LIMIT)),
    alarm("PANA02_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA02_FLAGS)),
    byteField("PANA02_VALUE", page5(D5::PANA02_VALUE)),
    byteField("PANA02_LIMIT", page5(D5::PANA02_LIMIT)),
    alarm("PANA03_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA03_FLAGS)),
    byteField("PANA03_VALUE", page5(D5::PANA03_VALUE)),
    byteField("PANA03_LIMIT", page5(D5::PANA03_LIMIT)),
    alarm("PANA04_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA04_FLAGS)),
    byteField("PANA04_VALUE", page5(D5::PANA04_VALUE)),
    byteField("PANA04_LIMIT", page5(D5::PANA04_LIMIT)),
    alarm("PANA05_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA05_FLAGS)),
    byteField("PANA05_VALUE", page5(D5::PANA05_VALUE)),
    byteField("PANA05_LIMIT", page5(D5::PANA05_LIMIT)),
    alarm("PANA06_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA06_FLAGS)),
    byteField("PANA06_VALUE", page5(D5::PANA06_VALUE)),
    byteField("PANA06_LIMIT", page5(D5::PANA06_LIMIT)),
    alarm("PANA07_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA07_FLAGS)),
    byteField("PANA07_VALUE", page5(D5::PANA07_VALUE)),
    byteField("PANA07_LIMIT", page5(D5::PANA07_LIMIT)),
    alarm("PANA08_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA08_FLAGS)),
    byteField("PANA08_VALUE", page5(D5::PANA08_VALUE)),
    byteField("PANA08_LIMIT", page5(D5::PANA08_LIMIT)),
    alarm("PANA09_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA09_FLAGS)),
    byteField("PANA09_VALUE", page5(D5::PANA09_VALUE)),
    byteField("PANA09_LIMIT", page5(D5::PANA09_LIMIT)),
    alarm("PANA10_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA10_FLAGS)),
    byteField("PANA10_VALUE", page5(D5::PANA10_VALUE)),
    byteField("PANA10_LIMIT", page5(D5::PANA10_LIMIT)),
    alarm("PANA11_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA11_FLAGS)),
    byteField("PANA11_VALUE", page5(D5::PANA11_VALUE)),
    byteField("PANA11_LIMIT", page5(D5::PANA11_LIMIT)),
    alarm("PANA12_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA12_FLAGS)),
    byteField("PANA12_VALUE", page5(D5::PANA12_VALUE)),
    byteField("PANA12_LIMIT", page5(D5::PANA12_LIMIT)),
    alarm("PANA13_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA13_FLAGS)),
    byteField("PANA13_VALUE", page5(D5::PANA13_VALUE)),
    byteField("PANA13_LIMIT", page5(D5::PANA13_LIMIT)),
    alarm("PANA14_FLAGS", PartnerProcedure::AnalogAlarm, page5(D5::PANA14_FLAGS)),
    byteField("PANA14_VALUE", page5(D5::PANA14_VALUE)),
};

// The panels markStale() hands to the engine as the page's own. On these every value display goes
// stale, whether or not a row writes it, so a panel added to the table belongs here too; left out,
// only the fields its rows write could be reached.
constexpr P kPanels[] = {P::PDHK_1, P::PDHK_2, P::PDHK_3, P::PDHK_4, P::PDHK_5};

} // namespace

// The engine keeps this span for its whole life and does not own the rows, which works because the
// table has static storage. The length comes from the array itself, so a row added to the table
// needs no count changed elsewhere.
std::span<const PageRow> partnerRows() {
    return kRows;
}

// As with the rows, the span refers to static storage and may be kept by the caller. The order of
// the panels carries no meaning for the rows, which name their panel themselves.
std::span<const ui::PanelId> partnerPanels() {
    return kPanels;
}

// The bytes a row adds to the packet, which is not always what it reads: summed over the table, a
// byte split between two nibble rows must count once, and the packet time must count both of its
// parts.
int partnerRowBytes(const PageRow& row) {
    // packetTime() reads four bytes of seconds at the row's offset and a two-byte fraction behind
    // them, 4 + 2 = 6, which one declared reading does not express. The kind is tested as well
    // because the procedure number means something only in Procedure rows; in the others it keeps
    // its default of 0, which must not be taken for a procedure.
    if (row.kind == RowKind::Procedure &&
        row.procedure == std::uint8_t(PartnerProcedure::PacketTime))
        return 6;
    // The low half lies in the byte already counted for the HighNibble row before it. For
    // PHV_RAMP_STATUS and PHV_ENABLE_STATUS, the first row brings the size of its reading and the
    // second adds 0. A LowNibble row declared without such a partner would leave its byte out of
    // the sum.
    if (row.kind == RowKind::LowNibble) return 0;
    // The remaining rows, alarm bytes included, take the size of their declared reading, so a
    // procedure added later that reads more than its row declares needs a case of its own above,
    // as the packet time has.
    return readingBytes(row.reading);
}

} // namespace orv
