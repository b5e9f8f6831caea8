#pragma once
// A table of point rows in file order with the console's name search: the first row whose text
// contains the name, ignoring letter case. Rows never change after loading, so each name's
// answer is remembered and a repeated lookup on the telemetry path is a single table read that
// allocates nothing.

#include "db/TlmDbEntry.h"
#include "db/TlmFieldView.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

struct PointHit {
    int row = -1; // -1 when no row matches
    int pos = -1; // character position of the match within the row
    explicit operator bool() const { return row >= 0; }
};

// Heterogeneous hashing so that a std::string_view finds a std::string key without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMemo = std::unordered_map<std::string, PointHit, NameHash, std::equal_to<>>;

class PointTable {
  public:
    // Names beyond this many are answered by a plain scan and not remembered, so that a script
    // asking for endless different names cannot grow the memo without bound.
    static constexpr std::size_t kMemoCapacity = 8192;

    PointTable() = default;
    // maxTabs and gainRule as for TlmFieldView::split.
    void assign(std::vector<std::string> rows, int maxTabs = TlmFieldView::kColumns - 1,
                bool gainRule = true);

    int count() const { return int(m_rows.size()); }
    const TlmDbEntry& entry(int row) const { return m_rows[std::size_t(row)]; }
    TlmDbEntry& entry(int row) { return m_rows[std::size_t(row)]; }
    std::string_view text(int row) const { return m_rows[std::size_t(row)].text; }
    const TlmFieldView& view(int row) const { return m_views[std::size_t(row)]; }

    // Rows at or past the limit are not searched (the queldar search bound). Default: all rows.
    void setSearchLimit(int limit);
    int searchLimit() const { return m_limit; }

    // First row below the search limit containing `name` (letter case ignored); memoised.
    PointHit find(std::string_view name) const;
    // The same rule, scanned afresh every time: the reference the memo must agree with.
    PointHit scan(std::string_view name) const;

  private:
    std::vector<TlmDbEntry> m_rows;
    std::vector<TlmFieldView> m_views;
    int m_limit = 0;
    mutable NameMemo m_memo;
};

// Remembers answers of any name search over fixed rows.
PointHit memoised(NameMemo& memo, std::string_view name, auto&& search) {
    if (const auto it = memo.find(name); it != memo.end()) return it->second;
    const PointHit hit = search(name);
    if (memo.size() < PointTable::kMemoCapacity) memo.emplace(std::string(name), hit);
    return hit;
}

} // namespace orv
