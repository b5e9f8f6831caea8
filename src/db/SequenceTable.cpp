/*
 * Skips to the heading line and copies the 32 lines after it, with their second columns as names.
 */
#include "db/SequenceTable.h"

#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

std::string SequenceTable::load(std::string_view content) {
    m_rows = {};
    m_names = {};
    LineReader r(content);
    std::string_view line;
    bool found = false;
    while (!found && r.next(line))
        found = containsNoCase(line, "Description");
    if (!found) return "no line containing \"Description\"";
    for (int n = 0; n < kRows; ++n) {
        // A short file is an error, but the rows read so far stay filled.
        if (!r.next(line))
            return "only " + std::to_string(n) + " of the 32 sequence lines after \"Description\"";
        m_rows[std::size_t(n)] = std::string(line);
        m_names[std::size_t(n)] = std::string(tabColumn(line, 1));
    }
    return {};
}

} // namespace orv
