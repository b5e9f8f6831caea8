/*
 * Turns the definition text into one flat list of kept lines plus, for each table, the index of
 * its first entry and the number of entries. Loading finds table 1, then walks the lines, closing
 * the open table at each ID line. TableLine later splits a row on demand.
 */
#include "db/TableDefinitions.h"

#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

int TableEntryDef::offset() const {
    return int(parseAtoi(fields[0]));
}
int TableEntryDef::length() const {
    return int(parseAtoi(fields[1]));
}

// Matching is case-sensitive. "Conflict#" keeps a spare line, and "PAC_DIS" does so for the
// capitalised word only; "Sparem" and "SpareM" are dropped regardless.
bool TableDefinitions::dropsLine(std::string_view line) {
    const auto has = [&](std::string_view s) { return line.find(s) != std::string_view::npos; };
    if (line.empty() || line[0] == '\t' || line[0] == '.') return true;
    if (has("spare") && !has("Conflict#")) return true;
    if (has("Spare") && !has("Conflict#") && !has("PAC_DIS")) return true;
    return has("Sparem") || has("SpareM");
}

std::string TableDefinitions::load(std::string_view content) {
    m_rows.clear();
    m_tables = {};
    LineReader r(content);
    std::string_view line;
    bool found = false;
    while (!found && r.next(line))
        found = containsNoCase(line, "(ID=1)");
    if (!found) return "no line containing \"(ID=1)\"";
    // The last characters of the "(ID=1)" line are read again and open table 1.
    r.seek(r.position() >= kRewind ? r.position() - kRewind : 0);

    int current = 0; // table being filled, 0 = none
    int idRow = 0;
    auto close = [&] {
        // The ID line and the line after it are not entries, hence the 2. With the ID line at row
        // 40 and 60 rows at closing, the first entry is row 42 and the count is 18.
        if (current >= 1 && current <= kTables)
            m_tables[std::size_t(current)].count = int(m_rows.size()) - idRow - 2;
        current = 0;
    };
    while (true) {
        if (!r.next(line)) {
            close();
            return "no line containing \"(ID=16)\" after table 1";
        }
        if (dropsLine(line)) continue;
        // This test must precede the general one, because "(ID=16)" also contains "ID=".
        if (containsNoCase(line, "(ID=16)")) {
            close();
            return {};
        }
        if (containsNoCase(line, "ID=") || containsNoCase(line, "ID =")) {
            close();
            // The number starts at the first digit from 1 to 9 anywhere in the line.
            const std::size_t d = line.find_first_of("123456789");
            const int number = d == std::string_view::npos ? 0 : int(parseAtoi(line.substr(d)));
            // Taken before the ID line itself is appended below, so this is that line's own index.
            idRow = int(m_rows.size());
            current = number;
            if (number >= 1 && number <= kTables) {
                m_tables[std::size_t(number)].defined = true;
                m_tables[std::size_t(number)].first = idRow + 2;
            } else {
                current = -1; // a number outside 1..15 opens no table; its lines are still kept
            }
        }
        m_rows.emplace_back(line);
    }
}

TableEntryDef TableDefinitions::TableLine(int table, int entry) const {
    TableEntryDef def;
    if (!defined(table) || entry < 0) return def;
    const int rowIndex = firstRow(table) + entry;
    if (rowIndex < 0 || rowIndex >= rowCount()) return def;
    std::string_view text = m_rows[std::size_t(rowIndex)];
    for (int k = 0; k < 5; ++k) {
        const std::size_t t = text.find('\t');
        if (t == std::string_view::npos) {
            def.fields[std::size_t(k)] = std::string(text);
            text = {};
            break;
        }
        def.fields[std::size_t(k)] = std::string(text.substr(0, t));
        text.remove_prefix(t + 1);
    }
    // Everything after the fifth tab is joined without its tabs, so "foo", tab, "bar" becomes
    // "foobar".
    std::string last;
    for (char c : text)
        if (c != '\t') last.push_back(c);
    def.fields[5] = std::move(last);
    return def;
}

} // namespace orv
