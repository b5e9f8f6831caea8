#include "db/ApidList.h"

#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

namespace {
// The first digit of an APID the list may name: the spacecraft's 0, the suite's 2 and 3.
bool isUnitDigit(char c) {
    return c == '0' || c == '2' || c == '3';
}

// sscanf "%3x": as many hexadecimal digits as there are, up to three.
int hex3(std::string_view s) {
    int v = 0;
    for (std::size_t i = 0; i < 3 && i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * 16 + d;
    }
    return v;
}
} // namespace

void ApidList::load(std::string_view content) {
    m_entries.clear();
    m_groups.clear();
    m_index.fill(-1);
    m_entryCount = 0;
    int group = 0;
    int position = 0;
    LineReader r(content);
    std::string_view line;
    while (r.next(line)) {
        if (line.empty() || !isUnitDigit(line[0])) continue;
        if (line.find('-') != std::string_view::npos && line.size() >= 5 && isUnitDigit(line[4])) {
            const int from = hex3(line.substr(0));
            const int to = hex3(line.substr(4));
            if (from == 0x240 && to == 0x26F) continue;
            ++group;
            position = 0;
            m_groups.push_back({group, tabsToBlanks(line)});
            continue;
        }
        const int apid = hex3(line);
        const int slot = position++;
        // A first character followed by no hexadecimal digit names no APID of the suite: a line
        // beginning with 2 or 3 names 200 to 3FF, one beginning with 0 the spacecraft's 000 to 0FF.
        const bool spacecraft = line[0] == '0';
        if (spacecraft ? apid > 0xFF : apid < 0x200 || apid > kLastApid) continue;
        m_index[std::size_t(apid - kFirstApid)] = int(m_entries.size());
        m_entries.push_back({apid, group, slot, tabsToBlanks(line)});
        ++m_entryCount;
    }
}

const ApidEntry* ApidList::entryFor(int apid) const {
    if (apid < kFirstApid || apid > kLastApid) return nullptr;
    const int i = m_index[std::size_t(apid - kFirstApid)];
    return i < 0 ? nullptr : &m_entries[std::size_t(i)];
}

} // namespace orv
