/*
 * Takes the rows of a page from packet bytes to screen and database. A row is looked up by
 * mnemonic, its memo keeps the numbers of its database row, and each packet's reading is then
 * converted, formatted, stored, shown and coloured by the steps of its kind. beginPacket() must
 * run before the rows of a packet, as lookups test offsets against the size it records. Rows whose
 * inputs have not changed are skipped, unless a persistence count is still running or the value
 * depends on other points.
 */
#include "tlm/PageEngine.h"

#include "app/Services.h"
#include "db/Conversions.h"
#include "tlm/CountDecompression.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageFieldSteps.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// gain x raw + offset truncated toward zero to a 32-bit integer; beyond its range, its ends.
double truncatedLinear(unsigned raw, double gain, double offset) {
    // Truncation drops the fraction on both sides, so -3.7 becomes -3. The negated comparison also
    // catches a NaN, which becomes the lower end.
    const double v = std::trunc(LinearValue(raw, gain, offset));
    if (!(v > -2147483648.0)) return -2147483648.0;
    if (v > 2147483647.0) return 2147483647.0;
    return v;
}

} // namespace

// Memos and counters are sized to the row table, so one index serves all three.
PageEngine::PageEngine(Services& services, LimitChecker& limits, std::span<const PageRow> rows,
                       PointSource source)
    : m_services(services), m_limits(limits), m_rows(rows), m_source(source), m_memos(rows.size()),
      m_counters(rows.size()) {}

// ---- finding rows ---------------------------------------------------------------------------

bool PageEngine::lookupByName(std::string_view mnemonic, bool reportMissing) {
    // A successful search also sets the database's last looked-up row, which lookupAfresh reads
    // next; no other lookup may come between.
    Databases& db = m_services.databases();
    const int found = m_source == PointSource::Sep       ? db.LookupSepPoint(mnemonic)
                      : m_source == PointSource::Queldar ? db.FindQueldarPoint(mnemonic)
                                                         : db.LookupTlmPoint(mnemonic);
    if (found >= 0) return true;
    if (reportMissing) m_limits.ReportMissingPoint(mnemonic);
    return false;
}

RowMemo* PageEngine::lookupAfresh(std::size_t i, bool reportMissing) {
    RowMemo& r = m_memos[i];
    // Cleared first, so that a failed lookup leaves nothing of an earlier row behind. The
    // persistence counters are kept in m_counters and survive this.
    r = RowMemo{};
    if (!lookupByName(m_rows[i].mnemonic, reportMissing)) return nullptr;
    const TlmFieldView& v = view();
    // A row that places the point beyond the packet's end is reported like a missing one, on
    // every packet, and read nowhere.
    const long at = v.byteOffset();
    // The whole reading must fit, not just its first byte: a 4-byte reading at offset 270 of a
    // 272-byte packet would end at 274 and is refused.
    if (at < 0 || std::size_t(at) + std::size_t(readingBytes(m_rows[i].reading)) > m_packetBytes) {
        if (reportMissing) m_limits.ReportPointOutsidePacket(m_rows[i].mnemonic);
        return nullptr;
    }
    NumberCache& numbers = m_limits.numbers();
    Databases& db = m_services.databases();
    r.generation = db.generation();
    r.row = m_source == PointSource::Queldar ? db.queldarRow() : db.lastLookupRow();
    r.byteOffset = v.byteOffset();
    // Columns 5 and 6 serve the linear conversions; 14 and 15 replace them when the frame came
    // from spacecraft B.
    r.gain = numbers.atof(v.column(5));
    r.offset = numbers.atof(v.column(6));
    r.gainB = numbers.atof(v.column(14));
    r.offsetB = numbers.atof(v.column(15));
    r.limits = m_limits.readLimits(v);
    return &r;
}

void PageEngine::beginPacket(const PacketView& p) {
    m_packetBytes = p.size();
    const std::uint64_t generation = m_services.databases().generation();
    const bool grace = m_limits.graceReached();
    const Spacecraft sc = m_limits.spacecraft();
    const int persistence = m_limits.persistence();
    // The result of a row depends on these four as well as on its reading: a value passed over in
    // silence during the grace period, for example, has to be checked once the period ends. A
    // change in any of them moves m_context on.
    if (generation != m_seenGeneration || grace != m_seenGrace || sc != m_seenSpacecraft ||
        persistence != m_seenPersistence) {
        ++m_context;
        m_seenGeneration = generation;
        m_seenGrace = grace;
        m_seenSpacecraft = sc;
        m_seenPersistence = persistence;
    }
}

// The row of the last lookup, so it is valid only right after one.
const TlmFieldView& PageEngine::view() const {
    const Databases& db = m_services.databases();
    return m_source == PointSource::Queldar ? db.queldarView() : db.fieldView();
}

// The row remembered in the memo, whatever has been looked up since.
const TlmFieldView& PageEngine::view(const RowMemo& r) const {
    const Databases& db = m_services.databases();
    switch (m_source) {
    case PointSource::Sep:
        return db.sepRows().view(r.row);
    case PointSource::Queldar:
        return db.queldarRows().view(r.row);
    case PointSource::Telemetry:
        break;
    }
    return db.telemetryRows().view(r.row);
}

void PageEngine::store(const RowMemo& r, std::string_view text) {
    Databases& db = m_services.databases();
    switch (m_source) {
    case PointSource::Sep:
        return db.StoreSepValue(r.row, text);
    case PointSource::Queldar:
        return db.StoreQueldarValueAtRow(r.row, text);
    case PointSource::Telemetry:
        break;
    }
    db.StoreCurrentValueAtRow(r.row, text);
}

// SEP values are stored by row, so the name is searched first and an unknown one is passed over.
void PageEngine::storeByName(std::string_view mnemonic, std::string_view text) {
    Databases& db = m_services.databases();
    switch (m_source) {
    case PointSource::Sep:
        if (db.LookupSepPoint(mnemonic) >= 0) db.StoreSepValue(db.lastLookupRow(), text);
        return;
    case PointSource::Queldar:
        return db.StoreQueldarValue(mnemonic, text);
    case PointSource::Telemetry:
        break;
    }
    db.StoreCurrentValue(mnemonic, text);
}

// ---- value rows -----------------------------------------------------------------------------

bool PageEngine::checkOrStale(const Field* fields, int n, bool gateOpen, bool integer, double value,
                              const RowLimits& limits) {
    // Returns whether the row is at rest. With the gate closed the value is not checked at all, so
    // a persistence count neither advances nor clears.
    if (n == 0) return true;
    if (!gateOpen) {
        for (int i = 0; i < n; ++i)
            setBack(fields[i], colors::Stale);
        return true;
    }
    const Field first = fields[0];
    bool atRest = true;
    if (first.panel > 0 && first.control >= 0) {
        if (integer)
            m_limits.CheckLimitsInteger(first.panel, first.control, (long long)value, limits);
        else
            m_limits.CheckLimitsReal(first.panel, first.control, float(value), limits);
        atRest = limits.cache.atRest;
    }
    // Only the first field is checked, as checking each would advance the count several times per
    // packet. The others copy its colour, read back because the check may have left it as it was.
    const Rgb colour = backOf(first);
    for (int i = 1; i < n; ++i)
        setBack(fields[i], colour);
    return atRest;
}

void PageEngine::valueRow(const PacketView& p, std::size_t i, bool gateOpen) {
    RowMemo* found = lookup(i);
    if (!found) return;
    RowMemo& row = *found;
    const PageRow& def = m_rows[i];
    const KindSteps& steps = kKindSteps[std::size_t(def.kind)];
    const unsigned raw = p.read(def.reading, row.byteOffset);
    // The gate goes above the 32 bits of the reading, so a change of either makes the row run
    // again.
    const std::uint64_t inputs = raw | (std::uint64_t(gateOpen) << 32);
    // The currents are computed from other points' current values, not from their reading alone.
    const bool ownReading =
        steps.conversion != Conversion::SteuCurrent && steps.conversion != Conversion::SweaCurrent;
    if (ownReading && unchanged(row, inputs)) return;
    const int n = def.fields.n;
    Field fields[3];
    for (int k = 0; k < n; ++k)
        fields[k] = field(def.fields.f[k]);
    const TlmFieldView& v = view(row);
    Databases& db = m_services.databases();
    const double gain = row.gain;
    const double offset = row.offset;
    double value = 0;
    switch (steps.conversion) {
    case Conversion::Linear:
        value = LinearValue(raw, gain, offset);
        break;
    case Conversion::Ysi:
        value = db.YsiTemperature(long(raw));
        break;
    case Conversion::Rtd:
        value = db.RtdTemperature(long(raw));
        break;
    case Conversion::Mag:
        value = db.MagTemperature(long(raw));
        break;
    case Conversion::SteuCurrent:
        value = db.SteuCurrent(float(LinearValue(raw, gain, offset)));
        break;
    case Conversion::SweaCurrent:
        value = db.SweaStedCurrent(float(LinearValue(raw, gain, offset)));
        break;
    case Conversion::Raw:
        value = raw;
        break;
    case Conversion::SingleLinear:
        // Each step is rounded to single precision, which can differ in the last digits from the
        // double arithmetic of Linear.
        value = float(float(gain) * float(raw) + float(offset));
        break;
    case Conversion::GainOnly:
        value = gain * raw;
        break;
    case Conversion::Decompressed:
        // The mask keeps the table index within 0 to 255.
        value = kCountDecompression[raw & 0xFFu] * 0.0000152587;
        break;
    case Conversion::Truncated:
        value = truncatedLinear(raw, gain, offset);
        break;
    case Conversion::HetTemperature:
        // At a linear value of 116 the tangent is 0 and the temperature 10.0.
        value = 39.4 * std::tan(0.0085 * (LinearValue(raw, gain, offset) - 116.0)) + 10.0;
        break;
    case Conversion::LetTemperature:
        value = db.LetTemperature(double(raw));
        break;
    case Conversion::SepTemperature:
        value = db.SepTemperature(double(raw));
        break;
    case Conversion::SpacecraftLinear:
    case Conversion::SpacecraftZero: {
        const Spacecraft sc = m_limits.spacecraft();
        // The dashes are shown but not stored, and no limit is checked. Remembering the row is
        // harmless, because beginPacket notices when the spacecraft changes.
        if (sc == Spacecraft::None) {
            // No coefficients are chosen before a frame has named the spacecraft.
            for (int k = 0; k < n; ++k)
                show(fields[k], 0, "----");
            remember(row, inputs, true);
            return;
        }
        const double offsetB = row.offsetB;
        value = sc == Spacecraft::B ? LinearValue(raw, row.gainB, offsetB)
                                    : LinearValue(raw, gain, offset);
        // The zero rule: a reading of the offset alone, of either spacecraft, shows 0.00.
        if (steps.conversion == Conversion::SpacecraftZero && (value == offset || value == offsetB))
            value = 0;
        break;
    }
    case Conversion::HighNibble:
        // Of a byte 0xA7 this gives 10 and LowNibble 7. The shift is not masked, so a wider
        // reading would keep its upper bits.
        value = raw >> 4;
        break;
    case Conversion::LowNibble:
        value = raw & 15u;
        break;
    }
    // The stored text is the shown text without its units.
    FixedText<80> text;
    switch (steps.text) {
    case ValueText::Fixed2:
        text.append([&](char* out, std::size_t room) { return formatFixed2(out, room, value); });
        break;
    case ValueText::Unsigned:
        text.append([&](char* out, std::size_t room) {
            // A negative 32-bit count is written as "%u" writes it.
            const unsigned long long u =
                value < 0 ? std::uint32_t(std::int32_t(value)) : (unsigned long long)value;
            return formatUnsigned(out, room, u);
        });
        break;
    case ValueText::General:
        text.append([&](char* out, std::size_t room) { return formatGeneral(out, room, value); });
        break;
    case ValueText::Whole:
        text.append([&](char* out, std::size_t room) {
            // Whole numbers, the common case, without the general conversion.
            if (value == std::floor(value) && std::fabs(value) < 1e15 && room > 1) {
                const std::size_t sign = std::signbit(value) ? 1 : 0;
                if (sign) out[0] = '-';
                return sign + formatUnsigned(out + sign, room - sign,
                                             (unsigned long long)std::fabs(value));
            }
            return formatFixed(out, room, value, 0);
        });
        break;
    case ValueText::Hex:
    case ValueText::Hex2:
    case ValueText::Hex4: {
        const int digits = steps.text == ValueText::Hex ? 1 : steps.text == ValueText::Hex2 ? 2 : 4;
        text.append([&](char* out, std::size_t room) {
            return formatHexDigits(out, room, (unsigned long long)value, digits);
        });
        break;
    }
    case ValueText::Clock:
        text.append([&](char* out, std::size_t room) {
            // formatPackedClock is given no size, so the room is tested here; too little leaves
            // the text empty.
            return room > 8 ? formatPackedClock(out, unsigned(value)) : 0;
        });
        break;
    }
    char decimal[24];
    // Taken before the suffix and units are appended below: the view keeps its shorter length, so
    // the order of these steps is what keeps the units out of the database.
    const std::string_view storedText =
        steps.stored == StoredText::Decimal
            ? std::string_view(decimal,
                               formatUnsigned(decimal, sizeof decimal, (unsigned long long)value))
            : text.view();
    text << steps.suffix;
    if (steps.units == UnitsText::BlankColumn) text << " ";
    if (steps.units != UnitsText::None) text << v.units();
    store(row, storedText);
    for (int k = 0; k < n; ++k)
        show(fields[k], value, text.view());
    switch (steps.check) {
    case Check::WhiteOrStale:
    case Check::White: {
        // White ignores the gate, while WhiteOrStale greys the fields when it is closed. Neither
        // checks limits, so the row is at rest.
        const Rgb colour = gateOpen || steps.check == Check::White ? colors::White : colors::Stale;
        for (int k = 0; k < n; ++k)
            setBack(fields[k], colour);
        remember(row, inputs, true);
        return;
    }
    case Check::Real:
    case Check::Integer:
        // While a limit is still counting this remembers the row as not at rest, so that the same
        // reading in the next packet is checked again and the count can reach the persistence.
        remember(
            row, inputs,
            checkOrStale(fields, n, gateOpen, steps.check == Check::Integer, value, row.limits));
        return;
    }
}

// ---- stale marking --------------------------------------------------------------------------

void PageEngine::markStale(std::span<const ui::PanelId> ownPanels) {
    // Every row colours itself again with the next packet, whatever its reading.
    forgetInputs();
    UserInterface& ui = m_services.ui();
    for (const ui::PanelId id : ownPanels) {
        const int handle = m_services.panel(id);
        // A page whose panel has no handle has nothing to colour.
        if (handle <= 0) continue;
        const int n = int(ui.panel(handle).controls.size());
        for (int c = 0; c < n; ++c) {
            const ControlKind kind = ui.control(handle, c).kind;
            // Other kinds of control keep their colour.
            if (kind == ControlKind::Numeric || kind == ControlKind::String)
                ui.SetCtrlAttribute(handle, c, CtrlAttr::BackColor, int(colors::Stale));
        }
    }
    // On a panel other pages write too, only the page's own fields.
    for (const PageRow& r : m_rows)
        for (int k = 0; k < r.fields.n; ++k) {
            const FieldRef f = r.fields.f[k];
            // Fields on the page's own panels were already marked by the loop above.
            if (std::find(ownPanels.begin(), ownPanels.end(), f.panel) == ownPanels.end())
                setBack(field(f), colors::Stale);
        }
}

} // namespace orv
