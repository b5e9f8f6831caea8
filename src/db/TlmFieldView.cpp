/*
 * Cuts a database row into columns and reads numbers and limits out of them on demand. split()
 * copies the row and records each column as a start and length in that copy, so a copied view
 * stays valid. The number readers all go through column(), where the gain rule is applied.
 */
#include "db/TlmFieldView.h"

#include "db/TextSearch.h"

namespace orv {

TlmFieldView TlmFieldView::split(std::string_view text, int maxTabs, bool gainRule) {
    TlmFieldView v;
    v.m_text = std::string(text);
    if (maxTabs > kColumns - 1) maxTabs = kColumns - 1;
    std::size_t start = 0;
    int col = 0;
    while (true) {
        // Once maxTabs tabs are cut the last column takes the rest, tabs included: "a\tb\tc" with
        // maxTabs 1 gives "a" and "b\tc".
        const std::size_t tab = col < maxTabs ? text.find('\t', start) : std::string_view::npos;
        const std::size_t end = tab == std::string_view::npos ? text.size() : tab;
        v.m_start[col] = std::uint32_t(start);
        v.m_length[col] = std::uint32_t(end - start);
        ++col;
        if (tab == std::string_view::npos) break;
        ++v.m_tabs;
        start = tab + 1;
    }
    v.m_columns = col;
    // Must follow the setting of m_columns, since column() answers empty while that is 0.
    if (gainRule && parseAtof(v.column(5)) == 0.0) v.m_gainIsOne = true;
    return v;
}

std::string_view TlmFieldView::column(int k) const {
    if (k < 0 || k >= m_columns) return {};
    if (k == 5 && m_gainIsOne) return "1";
    return std::string_view(m_text).substr(m_start[k], m_length[k]);
}

int TlmFieldView::byteOffset() const {
    return int(parseAtoi(column(2)));
}
double TlmFieldView::gain() const {
    return parseAtof(column(5));
}
double TlmFieldView::offset() const {
    return parseAtof(column(6));
}
double TlmFieldView::gainB() const {
    return parseAtof(column(14));
}
double TlmFieldView::offsetB() const {
    return parseAtof(column(15));
}

bool TlmFieldView::limitApplies(Limit which) const {
    const std::string_view t = column(int(which));
    // Only a capital N switches a limit off.
    return !t.empty() && t[0] != 'N';
}

std::optional<double> TlmFieldView::limit(Limit which) const {
    if (!limitApplies(which)) return std::nullopt;
    return parseAtof(column(int(which)));
}

std::optional<long long> TlmFieldView::limitInteger(Limit which) const {
    if (!limitApplies(which)) return std::nullopt;
    return parseAtoi(column(int(which)));
}

} // namespace orv
