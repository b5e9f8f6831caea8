#include "tlm/DetailTexts.h"

#include "db/Databases.h"
#include "db/TextSearch.h"

#include <climits>
#include <cstdlib>

namespace orv {

namespace {

using namespace detail;

// A telemetry or SEP row is read whole only when it has its 17 tabs.
constexpr int kRowTabs = TlmFieldView::kColumns - 1;

DetailPopup popup(std::string_view title, std::string_view text) {
    return {std::string(title), std::string(text)};
}

// Column 12 followed by the limits text; titled with the label when there are limits.
DetailPopup describedRow(const TlmFieldView& row, std::string_view label, LimitsTitle title) {
    const std::string limits = LimitsText(row);
    DetailPopup p;
    p.title = std::string(title == LimitsTitle::Label && !limits.empty() ? label : kDescription);
    p.text = std::string(row.description()) + limits;
    return p;
}

// The text with its first double quote shown as a line break.
std::string quoteAsBreak(std::string_view text) {
    std::string s(text);
    if (const auto q = s.find('"'); q != std::string::npos) s[q] = '\n';
    return s;
}

std::string_view withoutLeadingQuote(std::string_view text) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    return text;
}

// strtol(text, 16): leading blanks, a sign, an optional 0x; 0 when no digit.
long hexValue(std::string_view shown) {
    const std::string s(shown);
    return std::strtol(s.c_str(), nullptr, 16);
}

bool startsWith(std::string_view text, char c) {
    return !text.empty() && text.front() == c;
}

bool startsWithDigit(std::string_view text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

std::string partnerPageOne(const PointTable& rows, int j, std::string_view label,
                           std::string_view d, std::string_view shown, int bound) {
    const auto has = [label](std::string_view part) {
        return label.find(part) != std::string_view::npos;
    };
    // The high-voltage states are enumerations: the value selects the row that many below.
    if (has("HV_RAMP_STATUS") || has("HV_ENABLE_STATUS") || has("HV_LIMIT_STATUS")) {
        const long v = hexValue(shown);
        if (v != 0) {
            const long row = long(j) + v;
            if (v > 0 && row <= bound && row < rows.count() && startsWithDigit(rows.text(int(row))))
                return std::string(rows.text(int(row)));
            return std::string(kOutOfRange);
        }
        return std::string(d);
    }
    if (!has("QUELDARSW_STATUS1")) return std::string(d);
    // The status word's own row names it after a double quote; its low byte's eight bits
    // follow on the next rows. A row without a quote shows its description instead.
    const std::string_view own = rows.text(j);
    const auto q = own.find('"');
    std::string text(q == std::string_view::npos ? d : own.substr(q + 1));
    for (int k = 1; k <= 8 && j + k < rows.count(); ++k) {
        text += '\n';
        text += rows.text(j + k);
    }
    return text;
}

std::string partnerPageFive(const PointTable& rows, int j, std::string_view label,
                            std::string_view d, std::string_view shown) {
    if (label.find("UTC") != std::string_view::npos) return std::string(kUtcSeconds);
    // Without a row after it the point is the last one: its description alone.
    if (j + 1 >= rows.count()) return std::string(d);
    const std::string_view next = rows.text(j + 1);
    if (startsWith(next, 'P')) return std::string(d);
    if (!startsWith(next, 'B'))
        return std::string(withoutLeadingQuote(d)) + '\n' + quoteAsBreak(next);
    // Bit rows: each takes the next bit of the shown byte, from bit 7 down. A byte has eight
    // bits, so bit rows beyond them are not listed.
    const std::string bits = BitCharacters(shown);
    std::size_t used = 0;
    std::string text;
    if (d.find("B7") != std::string_view::npos) {
        text += bits[used++];
        text += "  ";
    }
    text += withoutLeadingQuote(d);
    for (int r = j + 1; r < rows.count() && startsWith(rows.text(r), 'B') && used < bits.size();
         ++r) {
        text += '\n';
        text += bits[used++];
        text += "  ";
        text += quoteAsBreak(rows.text(r));
    }
    return text;
}

} // namespace

std::string LimitsText(const TlmFieldView& row) {
    const Limit limits[] = {Limit::RedLow, Limit::YellowLow, Limit::YellowHigh, Limit::RedHigh};
    bool any = false;
    for (Limit l : limits)
        any = any || !row.limitText(l).empty();
    if (!any) return {};
    std::string text = "\nRL:";
    text += row.limitText(Limit::RedLow);
    text += "  YL:";
    text += row.limitText(Limit::YellowLow);
    text += "  YH:";
    text += row.limitText(Limit::YellowHigh);
    text += "  RH:";
    text += row.limitText(Limit::RedHigh);
    return text;
}

DetailPopup TelemetryRowDescription(const Databases& db, std::string_view label,
                                    LimitsTitle title) {
    const PointTable& rows = db.telemetryRows();
    const PointHit hit = rows.find(label);
    if (!hit) return popup(kDescription, kNotFound);
    const TlmFieldView& row = rows.view(hit.row);
    if (row.tabsCut() < kRowTabs) return popup(kErrorTitle, kItemNotFound);
    return describedRow(row, label, title);
}

int RowOffsetOf(std::string_view label) {
    long long n = 0;
    for (char c : label) {
        if (c < '0' || c > '9') break;
        n = std::min<long long>(n * 10 + (c - '0'), INT_MAX);
    }
    return int(n);
}

std::optional<DetailPopup> StatusBitDescription(const Databases& db, std::string_view block,
                                                std::string_view offsetLabel, int tabs) {
    const PointHit hit = db.statusBlockHit(block);
    if (!hit) return std::nullopt;
    const PointTable& rows = db.telemetryRows();
    const long long r = (long long)hit.row + RowOffsetOf(offsetLabel);
    // A row past the last loaded one is empty: it has no tabs either.
    const std::string_view text = r < rows.count() ? rows.text(int(r)) : std::string_view();
    std::size_t at = 0;
    for (int t = 0; t < tabs; ++t) {
        const auto tab = text.find('\t', at);
        if (tab == std::string_view::npos) return popup(kErrorTitle, kItemNotFound);
        at = tab + 1;
    }
    return popup(kDescription, text.substr(at));
}

DetailPopup SequenceMaskDescription(const Databases& db, int bit) {
    const auto& names = db.SequenceNames();
    const int entry = 31 - bit;
    if (entry < 0 || entry >= int(names.size())) return popup(kDescription, "");
    return popup(kDescription, names[std::size_t(entry)]);
}

DetailPopup SepRowDescription(const Databases& db, std::string_view label, LimitsTitle title) {
    const PointTable& rows = db.sepRows();
    const PointHit hit = rows.find(label);
    if (!hit) return popup(kDescription, kNotFound);
    return describedRow(rows.view(hit.row), label, title);
}

DetailPopup PartnerUnitDescription(const Databases& db, std::string_view label) {
    const PointTable& rows = db.telemetryRows();
    const PointHit hit = rows.find(label);
    const int r = hit ? hit.row : 0;
    if (r >= rows.count() || rows.view(r).tabsCut() < kRowTabs)
        return popup(kErrorTitle, kItemNotFound);
    const TlmFieldView& row = rows.view(r);
    std::string limits = LimitsText(row);
    if (limits.empty()) limits = "\n" + std::string(kNoLimits);
    return popup(label, std::string(row.description()) + limits);
}

DetailPopup SpacecraftDescription(const Databases& db, std::string_view label) {
    const SpacecraftTable& table = db.spacecraft();
    std::string text;
    int found = 0;
    for (int i = 0; i < table.count() && found < 3; ++i) {
        const std::string_view row = table.text(i);
        if (row.find(label) == std::string_view::npos) continue;
        // The second column; a row that begins with a tab gives none.
        const std::string_view column = startsWith(row, '\t') ? "" : tabColumn(row, 1);
        if (found == 0) {
            text = column;
        } else if (!column.empty()) {
            text += '\n';
            text += column;
        }
        ++found;
    }
    return popup(kDescription, text);
}

DetailPopup PartnerDigitalDescription(const Databases& db, int page, std::string_view label,
                                      std::string_view shown) {
    const PointTable& rows = db.queldarRows();
    if (rows.count() == 0) return popup(kDescription, "");
    const PointHit hit = db.queldarPointHit(label);
    const int j = hit ? hit.row : 0;
    const std::string_view d = rows.view(j).column(4);
    switch (page) {
    case 1:
        return popup(kDescription,
                     partnerPageOne(rows, j, label, d, shown, db.queldarSearchBound()));
    case 5:
        return popup(kDescription, partnerPageFive(rows, j, label, d, shown));
    default:
        return popup(kDescription, d);
    }
}

std::string BitCharacters(std::string_view shown) {
    const unsigned byte = unsigned(hexValue(shown)) & 0xFFu;
    std::string bits(8, '0');
    for (int b = 7; b >= 0; --b)
        if (byte & (1u << b)) bits[std::size_t(7 - b)] = '1';
    return bits;
}

} // namespace orv
