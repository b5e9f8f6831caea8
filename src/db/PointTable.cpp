/*
 * Loads point rows with their split fields and answers name searches through a memo that holds
 * only as long as rows and search limit stay the same.
 */
#include "db/PointTable.h"

#include "db/TextSearch.h"

namespace orv {

void PointTable::assign(std::vector<std::string> rows, int maxTabs, bool gainRule) {
    m_rows.clear();
    m_views.clear();
    m_memo.clear();
    m_rows.reserve(rows.size());
    m_views.reserve(rows.size());
    for (std::string& r : rows) {
        // The split must come first, because the move below takes the text out of r.
        m_views.push_back(TlmFieldView::split(r, maxTabs, gainRule));
        TlmDbEntry e;
        e.text = std::move(r);
        m_rows.push_back(std::move(e));
    }
    m_limit = int(m_rows.size());
}

void PointTable::setSearchLimit(int limit) {
    m_limit = limit < 0 ? 0 : (limit > count() ? count() : limit);
    // A remembered hit may lie past the new limit, and a remembered miss may now be found.
    m_memo.clear();
}

PointHit PointTable::scan(std::string_view name) const {
    for (int r = 0; r < m_limit; ++r) {
        const std::size_t p = findNoCase(m_rows[std::size_t(r)].text, name);
        if (p != std::string_view::npos) return PointHit{r, int(p)};
    }
    return {};
}

PointHit PointTable::find(std::string_view name) const {
    return memoised(m_memo, name, [this](std::string_view n) { return scan(n); });
}

} // namespace orv
