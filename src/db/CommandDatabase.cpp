/*
 * Keeps the command file as a list of lines and answers questions about its rows by line index.
 * load builds two tables from that list: first words in lower case for FindCommandRow, and numeric
 * codes for CommandNameForCode. The fields of a row are not stored but worked out from its text at
 * each call.
 */
#include "db/CommandDatabase.h"

#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

void CommandDatabase::load(std::string_view content) {
    m_listing.clear();
    m_codes.clear();
    m_firstByName.clear();
    LineReader r(content);
    std::string_view line;
    while (r.next(line))
        m_listing.emplace_back(line);

    // try_emplace keeps the first index when a word occurs twice. Heading and trailer lines are
    // entered too.
    for (int i = 0; i < int(m_listing.size()); ++i)
        m_firstByName.try_emplace(lowerCopy(firstWord(m_listing[std::size_t(i)])), i);

    // With 40 lines, rows 16 to 23 are scanned; with 32 or fewer, none.
    const int end = ListingCount() - kTrailerLines;
    for (int i = kHeadingLines; i < end; ++i) {
        const std::string& text = m_listing[std::size_t(i)];
        const std::string_view word = firstWord(text);
        if (word.empty()) continue;
        long long code = 0;
        if (parseCInteger(afterFirstWord(text), code) && code != 0)
            m_codes.push_back({std::string(word), code});
    }
}

int CommandDatabase::FindCommandRow(std::string_view token) const {
    const std::string_view word = firstWord(token);
    if (word.empty()) return -1;
    const auto it = m_firstByName.find(lowerCopy(word));
    if (it == m_firstByName.end()) return -1;
    // Only the first line with this name is tested; a later duplicate that has a ";" is not tried.
    if (m_listing[std::size_t(it->second)].find(';') == std::string::npos) return -1;
    return it->second;
}

const std::string& CommandDatabase::CommandNameForCode(long long code) const {
    for (const CodePair& p : m_codes)
        if (p.code == code) return p.name;
    // A member, not a temporary, so the returned reference stays valid after the call.
    return m_noSuchCode;
}

namespace {
// The working copy of a row: the character right after the first ";" reads as a blank, so it
// can never be part of a hazard marker.
std::string workingCopy(std::string_view line) {
    std::string copy(line);
    const std::size_t semi = copy.find(';');
    if (semi != std::string::npos && semi + 1 < copy.size()) copy[semi + 1] = ' ';
    return copy;
}
} // namespace

bool CommandDatabase::isHazardous(std::string_view line) {
    return workingCopy(line).find(" H ") != std::string::npos;
}

long long CommandDatabase::byteCountOf(std::string_view line) {
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos) return 0;
    long long v = 0;
    // Parses the line itself, because workingCopy would blank the first digit in "X 1;4".
    return parseCInteger(line.substr(semi + 1), v) ? v : 0;
}

std::string CommandDatabase::expansionOf(std::string_view line) {
    const std::string copy = workingCopy(line);
    std::size_t end = copy.find(';');
    const std::size_t marker = copy.find(" H ");
    // The expansion stops at the ";" or the hazard marker, whichever comes first; with neither, it
    // runs to the end of the line.
    if (marker != std::string::npos && (end == std::string::npos || marker + 1 < end))
        end = marker + 1;
    const std::string_view body = std::string_view(copy).substr(0, end);
    const std::string_view rest = afterFirstWord(body);
    return std::string(rest.substr(0, kExpansionChars));
}

} // namespace orv
