/*
 * Decodes the particle suite's housekeeping packet onto its panels and opens or closes the
 * sub-panels. ShowSepHousekeeping runs the engine over the row table, and the engine comes back to
 * gateOpen and procedure for what the table cannot express. The procedures largely follow one
 * path: look up the row, skip it if its inputs are unchanged, then store, show, colour and
 * remember. The processing unit's interface gate decides between live and stale colours. Some
 * state outlasts a row: the SIT supply reading used by the temperatures, and the status alarms
 * already reported.
 */
#include "tlm/SepPages.h"

#include "app/Services.h"
#include "tlm/CalendarTimeText.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageFieldSteps.h"
#include "tlm/ProcessingUnitPages.h"
#include "tlm/SepRows.h"
#include "ui/panels/Sep.h"

#include <string_view>

namespace orv {

using P = ui::PanelId;

namespace {

// An indicator of a status bit that is not watched, or watched and reading 1.
constexpr Rgb kQuietBit = 0xD8D0C8;

// The SIT table row of each SIT point, rows 0 to 7 of the table in order.
constexpr std::string_view kSitRows[] = {"SIT_HVMon",    "SIT_DTOF_Temp", "SIT_Foil_Temp",
                                         "SIT_SSD_Temp", "SIT_P33Mon",    "SIT_P25Mon",
                                         "SIT_P5DMon",   "SIT_P6Mon"};

// A leakage detector's calibration pair (A, B) follows its layer, the digit after "LET_L".
struct LayerPair {
    // Here a is subtracted from the upper five bits of a leakage value and b from the lower five,
    // before each part is scaled.
    double a, b;
};
constexpr LayerPair layerPair(std::string_view detector) {
    // The digit stands at index 5, so a name of five characters or fewer has none and is treated
    // as layer 2, whose pair is also the fallback for other digits.
    const char layer = detector.size() > 5 ? detector[5] : '2';
    if (layer == '3') return {2, 23};
    if (layer == '1') return {0, 18};
    return {1, 0};
}

// Value n of the leakage block: ten bits of its group of five bytes, most significant first.
unsigned leakageValue(const PacketView& p, long start, int n) {
    const long g = start + 5L * (n / 4);
    // The group is 40 bits wide, so the bytes are widened to 64 bits before shifting; a shift by
    // 32 would not fit a 32-bit integer.
    const std::uint64_t group = (std::uint64_t(p.B(g)) << 32) | (std::uint64_t(p.B(g + 1)) << 24) |
                                (std::uint64_t(p.B(g + 2)) << 16) |
                                (std::uint64_t(p.B(g + 3)) << 8) | p.B(g + 4);
    // The shift is 30, 20, 10 or 0 for the four values of a group. Bytes 01 40 00 00 03 (hex) give
    // 5, 0, 0 and 3. For n = 5 the group starts five bytes after the block's start and the shift
    // is 20.
    return unsigned(group >> (30 - 10 * (n % 4))) & 0x3FFu;
}

struct StatusPanel {
    P panel;
    std::string_view prefix;
};
// The index is the unit number that procedure passes to statusByte; kStatusBits, m_reported and
// m_severity use the same one, so their order must agree.
constexpr StatusPanel kStatusPanels[2] = {{P::SEP_PAGE_16, "SEPTNS_STATUS "},
                                          {P::SEP_PAGE_17, "SEPTE_STATUS "}};
namespace NS = ui::SEP_PAGE_16;
namespace EW = ui::SEP_PAGE_17;
// Column k is the indicator of bit k, counted from the least significant bit.
constexpr int kStatusBits[2][8] = {
    {NS::BIT_0, NS::BIT_1, NS::BIT_2, NS::BIT_3, NS::BIT_4, NS::BIT_5, NS::BIT_6, NS::BIT_7},
    {EW::BIT_0, EW::BIT_1, EW::BIT_2, EW::BIT_3, EW::BIT_4, EW::BIT_5, EW::BIT_6, EW::BIT_7}};

} // namespace

SepPages::SepPages(Services& services, LimitChecker& limits, const ProcessingUnitPages& unit)
    : m_services(services), m_limits(limits), m_unit(unit),
      m_engine(services, limits, sepRows(), PointSource::Sep), m_sitRow(sepRows().size(), -1) {
    // Mnemonics are matched once here, so sitPoint finds its SIT table row by index. Rows that
    // match no name keep -1, which sitPoint tests before converting.
    const auto rows = sepRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t r = 0; r < std::size(kSitRows); ++r)
            if (rows[i].mnemonic == kSitRows[r]) m_sitRow[i] = std::int8_t(r);
}

void SepPages::ShowSepHousekeeping(const std::uint8_t* packet) {
    if (!packet) return;
    m_engine.run(PacketView(packet, kPacketBytes), *this);
    // After SEP_LVPSTemp, found or not, the main panel's spare fields are grey.
    greySpares();
}

void SepPages::markStale() {
    // This must come first: the calls below repaint fields that the general stale colouring would
    // otherwise leave stale.
    m_engine.markStale(sepPanels());
    // The spare fields and the command-table field show no value: they keep their colours.
    greySpares();
    m_engine.setBack(m_engine.field({P::SEP_PAGE_11, ui::SEP_PAGE_11::SEP_CMDTABLE.index}),
                     colors::White);
    const Field spare = m_engine.field({P::SEP_PAGE_15, ui::SEP_PAGE_15::SIT_SPARE.index});
    m_engine.setBack(spare, colors::PanelGray);
}

void SepPages::greySpares() {
    namespace M = ui::SEP_PAGE_11;
    for (const auto c : {M::SPARE_1, M::SPARE_2, M::SPARE_3})
        m_engine.setBack(m_engine.field({P::SEP_PAGE_11, c.index}), colors::PanelGray);
}

bool SepPages::gateOpen(std::uint8_t gate) const {
    // A row declared Open is live regardless of the interface; other gate values follow the
    // processing unit's interface gate.
    return SepGate(gate) == SepGate::Open || m_unit.sepInterfaceGate();
}

void SepPages::procedure(const PacketView& p, std::size_t row) {
    // SitSupply and SitMonitor share one conversion, but sitPoint looks at the procedure again to
    // keep the supply reading.
    switch (SepProcedure(m_engine.row(row).procedure)) {
    case SepProcedure::PacketTime:
        return packetTime(p, row);
    case SepProcedure::SeptNsStatus:
        return statusByte(p, row, 0);
    case SepProcedure::SeptEStatus:
        return statusByte(p, row, 1);
    case SepProcedure::LeakageBlock:
        return leakageBlock(p, row);
    case SepProcedure::LetCommandTable:
        return commandTable(row, true);
    case SepProcedure::SepCommandTable:
        return commandTable(row, false);
    case SepProcedure::SitSupply:
    case SepProcedure::SitMonitor:
        return sitPoint(p, row, false);
    case SepProcedure::SitTemperature:
        return sitPoint(p, row, true);
    case SepProcedure::SitSpare:
        return sitSpare(row);
    }
}

// ---- rows the table cannot say ------------------------------------------------------------

void SepPages::packetTime(const PacketView& p, std::size_t at) {
    // Without UTCs the field keeps what it showed; UTCf is still stored.
    const RowMemo* seconds = m_engine.lookup(at);
    FixedText<96> text;
    if (seconds) {
        // The sum is formed in a signed 64-bit integer, so a negative configured offset can take
        // it below zero. The stored value is then 0, while the calendar text is still made from t.
        const long long t = (long long)p.T(seconds->byteOffset) + m_services.config().timeOffset;
        appendCalendarTime(text, t);
        char stored[32];
        formatUnsigned(stored, sizeof stored, (unsigned long long)(t < 0 ? 0 : t));
        m_engine.store(*seconds, stored);
    }
    // The fraction is read from the row directly after the seconds row, so the two must stay
    // neighbours in the table.
    const RowMemo* fraction = m_engine.lookup(at + 1);
    if (!fraction) return;
    char digits[40];
    const std::size_t n =
        formatFixed2(digits, sizeof digits, fraction->gain * p.B(fraction->byteOffset));
    m_engine.store(*fraction, digits);
    if (!seconds) return;
    // The fraction without its first character, at most six characters: ".53" of "0.53".
    text << std::string_view(digits + 1, n - 1 > 6 ? 6 : n - 1);
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    m_engine.show(f, 0, text.view());
    m_engine.setBack(f, colors::White);
}

void SepPages::statusByte(const PacketView& p, std::size_t at, int unit) {
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned byte = p.B(row->byteOffset);
    const bool gate = m_unit.sepInterfaceGate();
    // The gate sits above the eight data bits, so opening or closing it repaints the row even when
    // the byte is the same: 0x0A with the gate open gives 0x10A.
    const std::uint64_t inputs = byte | (std::uint64_t(gate) << 8);
    if (m_engine.unchanged(*row, inputs)) return;
    char stored[8], hex[8];
    formatSigned(stored, sizeof stored, int(byte));
    m_engine.store(*row, stored);

    const StatusPanel& sp = kStatusPanels[unit];
    const int panel = m_services.panel(sp.panel);
    std::array<bool, 8>& reported = m_reported[std::size_t(unit)];
    bool settled = true;
    for (int k = 0; k < 8; ++k) {
        const Field f{panel, kStatusBits[unit][k]};
        const unsigned bit = (byte >> k) & 1u;
        m_engine.show(f, bit, bit ? "1" : "0");
        if (!gate) {
            m_engine.setBack(f, colors::Stale);
            continue;
        }
        // Bits 0, 1 and 3 are expected to read 1, and a 0 raises an alarm: red for bit 3, yellow
        // for the other two.
        const bool watched = k == 0 || k == 1 || k == 3;
        if (!watched || bit) {
            m_engine.setBack(f, kQuietBit);
            // Reading 1 again rearms the alarm, so each fall to 0 is reported once and not on each
            // packet. A closed gate leaves this flag as it was.
            if (watched) reported[std::size_t(k)] = false;
            continue;
        }
        const char code = k == 3 ? 'R' : 'Y';
        m_engine.setBack(f, k == 3 ? colors::Red : colors::Yellow);
        if (reported[std::size_t(k)]) continue;
        // The alarm waits for the start-up grace count, as the limit checks do.
        if (!m_limits.graceReached()) {
            // An unsettled row is decoded again on the next packet even if the byte repeats.
            // Without this, a bit already 0 during the grace period would not be reported once the
            // period ends.
            settled = false;
            continue;
        }
        reported[std::size_t(k)] = true;
        FixedText<128> label;
        label << sp.prefix << m_engine.labelOf(f) << " ";
        if (f.panel > 0) m_limits.ReportStatusAlarm(label.view(), code, f.panel, f.control, "0");
    }

    const Field field = m_engine.field(m_engine.row(at).fields.f[0]);
    formatHex(hex, sizeof hex, byte, 2);
    m_engine.show(field, byte, hex);
    if (gate) {
        // Bit 3 outranks bits 0 and 1: 0x0B gives 0 (white), 0x09 gives 1 (yellow) because bit 1
        // is clear, and 0x03 gives 2 (red). The level is left unchanged while the gate is closed.
        const int level = !(byte & 0x08u) ? 2 : (byte & 0x03u) != 0x03u ? 1 : 0;
        m_severity[std::size_t(unit)] = std::int8_t(level);
        m_engine.setBack(field, level == 2   ? colors::Red
                                : level == 1 ? colors::Yellow
                                             : colors::White);
    } else {
        m_engine.setBack(field, colors::Stale);
    }
    m_engine.remember(*row, inputs, settled);
}

void SepPages::leakageBlock(const PacketView& p, std::size_t at) {
    // Without the first detector's row the block has no start: nothing of it is read.
    const RowMemo* first = m_engine.lookup(at);
    if (!first) return;
    const long start = first->byteOffset;
    // The whole block is checked once, before leakageValue reads bytes from it for the separate
    // detectors.
    if (!p.holds(start, kLeakageBlockBytes)) {
        m_limits.ReportPointOutsidePacket(m_engine.row(at).mnemonic);
        return;
    }
    const bool gate = m_unit.sepInterfaceGate();
    Field fields[kLeakageDetectors];
    for (int n = 0; n < kLeakageDetectors; ++n) {
        // Detector n is the nth row from the block's first, so the detector rows must be
        // consecutive and in packet order.
        const std::size_t i = at + std::size_t(n);
        const PageRow& def = m_engine.row(i);
        const Field f = m_engine.field(def.fields.f[0]);
        // The field is noted before the unchanged test can skip the detector, because the summary
        // and the stale colouring below need the full list.
        fields[n] = f;
        const unsigned v = leakageValue(p, start, n);
        const std::uint64_t inputs = v | (std::uint64_t(gate) << 10);
        RowMemo* row = n == 0 ? m_engine.lookup(i) : m_engine.lookup(i, false);
        if (row && m_engine.unchanged(*row, inputs)) continue;
        const LayerPair pair = layerPair(def.mnemonic);
        // The ten bits are two five-bit numbers. A layer 2 detector reading 100 has hi 3 and lo 4;
        // with the pair (1, 0) the current is 2.0e-6 + 4 x 3.906e-11, which is shown as 2.00 after
        // scaling by a million.
        const double hi = double(v >> 5), lo = double(v & 31u);
        const double current = 1.0e-6 * (hi - pair.a) + 3.906e-11 * (lo - pair.b);
        const double micro = current * 1.0e6;
        // The field is numeric and shows the number; the current value is the number with two
        // decimals, as values are stored on every page.
        char text[40];
        formatFixed2(text, sizeof text, micro);
        m_engine.show(f, micro, text);
        // The detector's own row for its limits; reported on every packet when it has none.
        if (!row) {
            m_limits.ReportMissingPoint(def.mnemonic);
            continue;
        }
        m_engine.store(*row, text);
        // With the gate closed there is no limit check and nothing left to count, so the row is
        // settled. The gate is part of the inputs, so reopening it brings the check back.
        m_engine.remember(*row, inputs,
                          gate ? m_engine.checkOrStale(&f, 1, true, false, micro, row->limits)
                               : true);
    }
    const Field summary = m_engine.field({P::SEP_PAGE_14, ui::SEP_PAGE_14::LEAKAGE_SUMMARY.index});
    // The loop leaves the colours alone while the gate is closed, so the detectors and their
    // summary are made stale here together.
    if (!gate) {
        for (const Field& f : fields)
            m_engine.setBack(f, colors::Stale);
        m_engine.setBack(summary, colors::Stale);
        return;
    }
    m_engine.summarise(summary, fields, kLeakageDetectors);
}

void SepPages::commandTable(std::size_t at, bool gated) {
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const bool gate = m_unit.sepInterfaceGate();
    // The text is fixed and no packet byte is read, so the gate is the one input, and it counts
    // just for the row whose colour follows it. The other row's colour is not touched here.
    const std::uint64_t inputs = gated && gate;
    if (m_engine.unchanged(*row, inputs)) return;
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    m_engine.store(*row, "CLICK ARROW");
    m_engine.show(f, 0, "CLICK ARROW");
    if (gated) m_engine.setBack(f, gate ? colors::White : colors::Stale);
    m_engine.remember(*row, inputs, true);
}

void SepPages::sitPoint(const PacketView& p, std::size_t at, bool temperature) {
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned raw = p.B(row->byteOffset);
    const PageRow& def = m_engine.row(at);
    // Temperature rows convert with this reading, so the supply row has to come before them in the
    // table for both to belong to the same packet.
    if (SepProcedure(def.procedure) == SepProcedure::SitSupply) m_sitSupply = raw;
    const Spacecraft sc = m_limits.spacecraft();
    const bool gate = m_unit.sepInterfaceGate();
    // The supply is part of a temperature's inputs, so a new supply converts it again even if its
    // own count is unchanged. A count of 0x40 with supply 0x80 and the gate open gives 0x18040.
    const unsigned supply = temperature ? unsigned(m_sitSupply) : 0u;
    const std::uint64_t inputs = raw | (std::uint64_t(supply) << 8) | (std::uint64_t(gate) << 16);
    if (m_engine.unchanged(*row, inputs)) return;
    Field fields[3];
    for (int k = 0; k < def.fields.n; ++k)
        fields[k] = m_engine.field(def.fields.f[k]);
    // No coefficients are chosen before a frame has named the spacecraft: no value, no check.
    if (sc == Spacecraft::None || m_sitRow[at] < 0) {
        // A row without a SIT table entry ends here too. Nothing is stored and the colours stay as
        // they were.
        for (int k = 0; k < def.fields.n; ++k)
            m_engine.show(fields[k], 0, "----");
        m_engine.remember(*row, inputs, true);
        return;
    }
    const SitRow sit = SitRow(m_sitRow[at]);
    const bool b = sc == Spacecraft::B;
    const Databases& db = m_services.databases();
    const double value =
        temperature ? db.SitTemperature(sit, raw, m_sitSupply, b) : db.SitMonitor(sit, raw, b);
    FixedText<80> text;
    text.append([&](char* out, std::size_t room) { return formatFixed2(out, room, value); });
    // The number is stored before the units are appended, so the current value holds digits alone
    // while the fields show both.
    m_engine.store(*row, text.view());
    text << " " << m_engine.view(*row).units();
    for (int k = 0; k < def.fields.n; ++k)
        m_engine.show(fields[k], value, text.view());
    m_engine.remember(*row, inputs,
                      m_engine.checkOrStale(fields, def.fields.n, gate, false, value, row->limits));
}

void SepPages::sitSpare(std::size_t at) {
    // The lookup serves to find out whether the point exists; its value is not read.
    if (!m_engine.lookup(at)) return;
    m_engine.setBack(m_engine.field(m_engine.row(at).fields.f[0]), colors::PanelGray);
}

// ---- the sub-panels -----------------------------------------------------------------------

void SepPages::registerCallbacks() {
    // The callback keeps a pointer to this object, which must therefore outlive the registration.
    m_services.callbacks().addControlCallback("SepTables",
                                              [this](const UiEvent& e) { return SepTables(e); });
}

int SepPages::SepTables(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    struct Button {
        P panel;
        int control;
        P shows;
    };
    static constexpr Button kButtons[] = {
        {P::SEP_PAGE_11, ui::SEP_PAGE_11::CMD_TABLE.index, P::SEP_PAGE_2},
        {P::SEP_PAGE_13, ui::SEP_PAGE_13::ERROR_FLAGS.index, P::SEP_PAGE_18},
        {P::SEP_PAGE_14, ui::SEP_PAGE_14::CMD_TABLE.index, P::SEP_PAGE_3},
        {P::SEP_PAGE_14, ui::SEP_PAGE_14::LEAKAGE.index, P::SEP_PAGE_19},
        {P::SEP_PAGE_15, ui::SEP_PAGE_15::ERR_FLAGS.index, P::SEP_PAGE_20},
        {P::SEP_PAGE_15, ui::SEP_PAGE_15::SOFT_ERR_FLAGS.index, P::SEP_PAGE_1},
        {P::SEP_PAGE_15, ui::SEP_PAGE_15::AUX.index, P::SEP_PAGE_4},
    };
    UserInterface& ui = m_services.ui();
    for (const Button& b : kButtons) {
        // Control indexes may repeat from panel to panel, so a button is recognised by its panel
        // and control together.
        if (m_services.panel(b.panel) != event.panel || b.control != event.control) continue;
        const int shown = m_services.panel(b.shows);
        if (shown <= 0) break;
        // The same button opens a hidden sub-panel and closes a visible one.
        if (ui.panel(shown).visible)
            ui.HidePanel(shown);
        else
            ui.DisplayPanel(shown);
        break;
    }
    // The command line becomes active again even when no button matched or the sub-panel has no
    // handle.
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
