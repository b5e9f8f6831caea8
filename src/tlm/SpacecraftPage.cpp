/*
 * Turns one spacecraft packet into text, colours and limit alarms on the panel fields.
 * ShowSpacecraftTelemetry first has beginPacket rebuild the matches if the database generation has
 * moved, then extracts each matched field's value and passes it to showField, which words it and
 * hands values with limits to check. Each field has one cell, shared by the five suffixes, that
 * remembers the last reading so that an unchanged one can be skipped. m_context is the shared
 * stamp that voids those remembered readings. Matches are built from the labels on the controls,
 * so labelFields makes the next packet rebuild them.
 */
#include "tlm/SpacecraftPage.h"

#include "app/Services.h"
#include "app/TelemetryWatch.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"

#include <cmath>

namespace orv {

namespace {

// The four bands of the check, in the order they are tried, with what the alarm line says.
enum Band : int { RedLow, YellowLow, RedHigh, YellowHigh, Nominal };
// Indexed by Band, so the two orders have to agree. Nominal has no entry here; check returns
// before it could be used as an index.
constexpr const char* kBandText[4] = {"; rl =", "; yl = ", "; rh = ", "; yh = "};

bool has(std::string_view m, std::string_view part) {
    return m.find(part) != std::string_view::npos;
}

// Takes 0 to 15 only, since a larger index would read past the table; showField tests the range
// before it calls.
const char* statusText(long n) {
    static constexpr const char* kTexts[16] = {"OK",          "INVALID", "INVALID", "INVALID",
                                               "NO_RESPONSE", "INVALID", "INVALID", "INVALID",
                                               "A_D_ERROR",   "INVALID", "INVALID", "INVALID",
                                               "A_D_ERROR",   "INVALID", "INVALID", "INVALID"};
    return kTexts[n];
}

} // namespace

SpacecraftPage::SpacecraftPage(Services& services, LimitChecker& limits, TelemetryWatch& watch)
    : m_services(services), m_limits(limits), m_watch(watch) {}

std::string_view SpacecraftPage::suffix(int index) {
    return index >= 0 && index < kSuffixes ? kSpacecraftSuffixes[index] : std::string_view();
}

int SpacecraftPage::suffixIndex(int apid) {
    for (int i = 0; i < kSuffixes; ++i)
        if (kSpacecraftApids[i] == apid) return i;
    return -1;
}

// The parts are sought in the whole mnemonic, suffix included, so a label ending in _CUR counts:
// joined to _00B it contains _CUR_. The order decides when several parts occur: a name with _ST_,
// _IDPU_ and _ALIVE_ is a PowerRequest, not a WhiteNumber.
SpacecraftPage::Wording SpacecraftPage::wordingOf(std::string_view m) {
    if (has(m, "_STAT")) return Wording::Status;
    if (has(m, "_TT_")) return Wording::TellTale;
    if (has(m, "_CUR_")) return Wording::Current;
    if (has(m, "_TMP_")) return Wording::Temperature;
    if (has(m, "_PDU_MAIN")) return Wording::Voltage;
    const bool st = has(m, "_ST_");
    if (st && (has(m, "_IDPU_") || has(m, "_SWEA_") || has(m, "_SEP_")))
        return Wording::PowerRequest;
    if (st && has(m, "_ALIVE_")) return Wording::WhiteNumber;
    if (has(m, "_TLM_")) return Wording::WhiteNumber;
    if (st && has(m, "_MSG_PWR_DWN_")) return Wording::WhiteNumber;
    return Wording::Number;
}

void SpacecraftPage::labelFields() {
    const auto& labels = m_services.databases().spacecraftLabels();
    const auto fields = spacecraftFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int panel = m_services.panel(fields[k].panel);
        if (panel > 0)
            m_services.ui().SetCtrlAttribute(panel, fields[k].control, CtrlAttr::Label, labels[k]);
    }
    // Makes beginPacket see a changed generation, so the matches are rebuilt from the labels just
    // set.
    m_generation = ~std::uint64_t(0);
}

// Does the 42 x 5 lookups once per database, so that showing a packet needs no search by name. A
// match left at row -1 is skipped by ShowSpacecraftTelemetry.
void SpacecraftPage::refreshMatches() {
    const Databases& db = m_services.databases();
    m_generation = db.generation();
    const SpacecraftTable& table = db.spacecraft();
    const auto fields = spacecraftFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int panel = m_services.panel(fields[k].panel);
        // The field's label as the operator sees it; a field without one shows nothing, where
        // the suffix alone would find some other point's row.
        const std::string label =
            panel > 0 ? m_services.ui().control(panel, fields[k].control).label : std::string();
        for (int s = 0; s < kSuffixes; ++s) {
            Match& m = m_matches[k][std::size_t(s)];
            m = Match{};
            if (label.empty()) continue;
            m.mnemonic = label + std::string(kSpacecraftSuffixes[s]);
            const PointHit hit = table.LookupSpacecraftPoint(m.mnemonic);
            if (!hit) continue;
            const SpacecraftRow& row = table.row(hit.row);
            m.row = hit.row;
            m.wording = wordingOf(m.mnemonic);
            m.checked = row.hasLimits && !has(m.mnemonic, "_TT_") && !has(m.mnemonic, "_ST_");
            m.wholeGain = row.gain == std::floor(row.gain);
            // The last byte the value touches: offset 270, start bit 4 and 12 bits give 270 + 15 /
            // 8 = 271, just inside the 272 bytes, while offset 271 would put it outside. A start
            // bit of 16 or more is counted as reaching the fourth byte.
            const long last =
                row.byteOffset + (row.startBit >= 16 ? 3 : (row.startBit + row.bitCount - 1) / 8);
            m.outside = row.byteOffset < 0 || last >= long(kPacketBytes);
        }
    }
}

// Has to run before a stored row index is used, because an index found in the former database may
// name another row in the new one.
void SpacecraftPage::beginPacket() {
    if (m_services.databases().generation() != m_generation) {
        refreshMatches();
        ++m_context;
    }
    // The first reading after the grace period may equal the last one before it. Without a new
    // context it would be passed over and not be checked against its limits.
    const bool grace = m_limits.graceReached();
    const int persistence = m_limits.persistence();
    if (grace != m_seenGrace || persistence != m_seenPersistence) {
        ++m_context;
        m_seenGrace = grace;
        m_seenPersistence = persistence;
    }
}

void SpacecraftPage::ShowSpacecraftTelemetry(const std::uint8_t* packet, std::string_view s) {
    for (int i = 0; i < kSuffixes; ++i)
        if (kSpacecraftSuffixes[i] == s) return ShowSpacecraftTelemetry(packet, i);
}

void SpacecraftPage::ShowSpacecraftTelemetry(const std::uint8_t* packet, int s) {
    if (!packet || s < 0 || s >= kSuffixes) return;
    // The supervisor says "SPACECRAFT TELEMETRY RESUMED!" after a silence.
    m_watch.spacecraftPacketArrived();
    beginPacket();
    const SpacecraftTable& table = m_services.databases().spacecraft();
    for (std::size_t k = 0; k < kSpacecraftFields; ++k) {
        const Match& m = m_matches[k][std::size_t(s)];
        if (m.row < 0) continue;
        // Tested before the comparison with the last reading, so the report is repeated for each
        // packet with this suffix.
        if (m.outside) {
            m_limits.ReportPointOutsidePacket(m.mnemonic);
            continue;
        }
        const SpacecraftRow& row = table.row(m.row);
        const double v = ExtractSpacecraftValue(row, packet, kPacketBytes);
        Cell& cell = m_cells[k];
        // An equal reading is skipped only when the cell is settled. While a limit count is
        // running the cell stays unsettled, so equal readings still reach check and are counted.
        if (cell.settled && cell.context == m_context && cell.lastSuffix == s &&
            cell.lastValue == v)
            continue;
        cell.lastSuffix = s;
        cell.lastValue = v;
        cell.context = m_context;
        showField(k, m, row, v);
    }
}

void SpacecraftPage::showField(std::size_t k, const Match& m, const SpacecraftRow& row, double v) {
    Cell& cell = m_cells[k];
    char number[48];
    const std::size_t n = formatFixed(number, sizeof number, v, m.wholeGain ? 0 : 3);
    // The number is cut, not rounded, to fit the cell: 1234567890.125 has 14 characters and loses
    // its last digit.
    const std::size_t kept = n < kValueChars ? n : kValueChars;
    for (std::size_t i = 0; i < kept; ++i)
        cell.text[i] = number[i];
    cell.text[kept] = '\0';
    const std::string_view value(cell.text.data(), kept);

    FixedText<48> shown;
    bool white = false;
    switch (m.wording) {
    case Wording::Status: {
        // Truncated before the range test, so 15.9 still takes entry 15, while 16 falls through to
        // the plain number.
        const double whole = std::trunc(v);
        if (whole >= 0 && whole <= 15) {
            shown << statusText(long(whole));
            white = true;
        } else {
            shown << value;
        }
        break;
    }
    case Wording::TellTale:
        shown << (v == 1 ? "ON" : v == 0 ? "OFF" : value);
        white = true;
        break;
    case Wording::Current:
        shown << value << " A";
        break;
    case Wording::Temperature:
        shown << value << " C";
        break;
    case Wording::Voltage:
        shown << value << " V";
        break;
    case Wording::PowerRequest:
        shown << (v == 1 ? "REQUEST PWR ON" : v == 0 ? "NO REQUEST" : value);
        white = true;
        break;
    case Wording::WhiteNumber:
        shown << value;
        white = true;
        break;
    case Wording::Number:
        shown << value;
        break;
    }

    const FieldRef ref = spacecraftFields()[k];
    const int panel = m_services.panel(ref.panel);
    UserInterface& ui = m_services.ui();
    if (panel > 0) ui.ShowValue(panel, ref.control, v, shown.view());
    auto setBack = [&](Rgb colour) {
        if (panel > 0) ui.SetCtrlAttribute(panel, ref.control, CtrlAttr::BackColor, int(colour));
    };
    if (white) setBack(colors::White);
    // A field no limit ever colours leaves the stale colour once its telemetry is back.
    else if (!m.checked && panel > 0 && ui.control(panel, ref.control).backColor == colors::Stale)
        setBack(colors::White);
    // A field without a check, or one shown during the grace period, is finished once shown;
    // otherwise check decides.
    cell.settled = true;
    if (m.checked && m_limits.graceReached()) cell.settled = check(k, m, row, v, shown.view());
}

// Counts the readings in each band and raises the alarm on the one after the count reaches the
// persistence. With a persistence of 3, three low readings bring the counter to 3; the fourth logs
// the line, moves it to 4 and colours the field. Later ones keep the colour but do not log again,
// as the counter has passed 3. Before the alarm the field keeps the colour it had.
bool SpacecraftPage::check(std::size_t k, const Match& m, const SpacecraftRow& row, double v,
                           std::string_view shown) {
    Cell& cell = m_cells[k];
    // Red is tried before yellow on each side and the limits are inclusive: with red low 5 and
    // yellow low 10, a reading of 5 is RedLow and 5.1 is YellowLow.
    const Band band = v <= row.redLow       ? RedLow
                      : v <= row.yellowLow  ? YellowLow
                      : v >= row.redHigh    ? RedHigh
                      : v >= row.yellowHigh ? YellowHigh
                                            : Nominal;
    const FieldRef ref = spacecraftFields()[k];
    const int panel = m_services.panel(ref.panel);
    auto setBack = [&](Rgb colour) {
        if (panel > 0)
            m_services.ui().SetCtrlAttribute(panel, ref.control, CtrlAttr::BackColor, int(colour));
    };
    if (band == Nominal) {
        setBack(colors::White);
        cell.counters = {};
        return true;
    }
    const int p = m_limits.persistence();
    const bool red = band == RedLow || band == RedHigh;
    std::int8_t& counter = cell.counters[std::size_t(band)];
    if (counter == p) {
        const std::string& limit = band == RedLow      ? row.redLowText
                                   : band == YellowLow ? row.yellowLowText
                                   : band == RedHigh   ? row.redHighText
                                                       : row.yellowHighText;
        FixedText<LimitChecker::kMessageChars> line;
        line << m.mnemonic << " = " << shown << kBandText[band] << limit;
        m_services.LogEvent(line.view(), red ? colors::Red : colors::Yellow);
        m_limits.QueueAlertText(line.view());
        // The other bands keep their counts until an alarm or a nominal reading, so a value moving
        // between two bands still adds up in both.
        for (std::size_t b = 0; b < 4; ++b)
            if (b != std::size_t(band)) cell.counters[b] = 0;
    }
    if (counter <= p) ++counter;
    if (counter == p + 1) setBack(red ? colors::Red : colors::Yellow);
    return counter == p + 1;
}

// Empty for an index past the cells and for a field not shown yet. The view points into the cell,
// so its text changes with the field's next reading.
std::string_view SpacecraftPage::valueText(std::size_t field) const {
    if (field >= m_cells.size()) return {};
    return std::string_view(m_cells[field].text.data());
}

void SpacecraftPage::markStale() {
    // Without a new context, a field whose reading has not changed would be passed over and stay
    // in the stale colour.
    ++m_context;
    for (const FieldRef f : spacecraftFields()) {
        const int panel = m_services.panel(f.panel);
        if (panel > 0)
            m_services.ui().SetCtrlAttribute(panel, f.control, CtrlAttr::BackColor,
                                             int(colors::Stale));
    }
}

} // namespace orv
