/*
 * Builds lower-case search keys for the listing rows, then answers lookups with substring tests
 * over those keys and remembers the results. follow has to run before the first lookup: it fills
 * the rows and sets the APID tables, which start as zeros, to kUnknown. apidRow and refinementRow
 * then fill their caches on first demand. The rows keep views of the listing text, not copies, so
 * that text must outlive them.
 */
#include "cmd/CommandListingIndex.h"

#include "db/Databases.h"

#include <algorithm>

namespace orv {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view leadingWord(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const std::size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

bool holdsLower(std::string_view lowered, std::string_view part) {
    return lowered.find(part) != std::string_view::npos;
}

} // namespace

void CommandListingIndex::follow(const Databases& db) {
    // The address is compared as well as the generation, since two Databases objects may carry the
    // same number.
    if (m_db == &db && db.generation() == m_generation) return;
    m_db = &db;
    m_generation = db.generation();
    m_rows.assign(std::size_t(std::max(0, db.ListingCount())), Row{});
    for (int i = 0; i < db.ListingCount(); ++i) {
        Row& r = m_rows[std::size_t(i)];
        r.line = db.ListingLine(i);
        r.part = lower(r.line.substr(0, r.line.find(';')));
        r.head = lower(r.line.substr(0, std::min(kApidScanChars, r.line.size())));
        r.lowerName = lower(leadingWord(r.line));
        r.semicolon = r.line.find(';') != std::string_view::npos;
        r.hazard = r.line.find(" H ") != std::string_view::npos;
        r.bytes = db.RowByteCount(i);
    }
    // Remembered row numbers refer to the old rows, so both tables are reset along with them.
    m_apidPart.fill(kUnknown);
    m_apidHead.fill(kUnknown);
}

int CommandListingIndex::apidRow(unsigned apid, std::size_t scanChars) {
    apid &= 0xFFF;
    int& known = (scanChars ? m_apidHead : m_apidPart)[apid];
    if (known != kUnknown) return known;
    char needle[6] = {'0', 'x'};
    // Highest digit first: APID 0x1A5 is shifted by 8, 4 and 0 and gives "0x1a5".
    for (int d = 0; d < 3; ++d)
        needle[2 + d] = "0123456789abcdef"[(apid >> (4 * (2 - d))) & 15u];
    const std::string_view text(needle, 5);
    // A miss stays stored as -1, so an absent APID is not scanned for again until the next
    // rebuild.
    known = -1;
    for (int i = kFirstBodyLine; i < int(m_rows.size()) && known < 0; ++i) {
        const Row& r = m_rows[std::size_t(i)];
        if (holdsLower(scanChars ? r.head : r.part, text)) known = i;
    }
    return known;
}

int CommandListingIndex::refinementRow(int nameRow, std::string_view value) {
    if (nameRow < 0 || nameRow >= int(m_rows.size())) return -1;
    Row& n = m_rows[std::size_t(nameRow)];
    if (n.lowerName.empty()) return -1;
    if (!n.candidatesKnown) {
        n.candidatesKnown = true;
        for (int i = kFirstBodyLine; i < int(m_rows.size()); ++i) {
            const std::string& part = m_rows[std::size_t(i)].part;
            if (part.size() >= 2 && holdsLower(std::string_view(part).substr(1), n.lowerName))
                n.candidates.push_back(i);
        }
    }
    char v[32];
    // A value longer than 32 characters is matched by its first 32; an empty one matches the first
    // candidate.
    const std::size_t size = std::min(value.size(), sizeof v);
    for (std::size_t k = 0; k < size; ++k)
        v[k] = value[k] >= 'A' && value[k] <= 'Z' ? char(value[k] - 'A' + 'a') : value[k];
    const std::string_view lowered(v, size);
    // Candidates are in ascending order, so the first hit is the first in the file. Each part has
    // at least two characters, which keeps substr(1) in range.
    for (int i : n.candidates)
        if (holdsLower(std::string_view(m_rows[std::size_t(i)].part).substr(1), lowered)) return i;
    return -1;
}

std::string_view CommandListingIndex::name(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? leadingWord(m_rows[std::size_t(row)].line)
                                                : std::string_view();
}

} // namespace orv
