/*
 * Keeps the error rows and, at the same index, a copy with blanks for tabs; a code is found by a
 * linear search whose result, hit or miss, is remembered until the next load.
 */
#include "db/ErrorMessages.h"

#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

void ErrorMessages::load(std::string_view content) {
    m_rows.clear();
    m_texts.clear();
    m_memo.clear();
    LineReader r(content);
    std::string_view line;
    while (r.next(line)) {
        if (containsNoCase(line, "Total Bytes")) break;
        m_rows.emplace_back(line);
        m_texts.push_back(tabsToBlanks(line));
    }
}

const std::string* ErrorMessages::ErrorTextForCode(long long code) const {
    auto it = m_memo.find(code);
    if (it == m_memo.end()) {
        // The tabs on both sides keep code 12 from matching 112 or 123.
        const std::string key = "\t" + std::to_string(code) + "\t";
        int found = -1;
        for (int i = 0; i < count() && found < 0; ++i)
            if (m_rows[std::size_t(i)].find(key) != std::string::npos) found = i;
        it = m_memo.emplace(code, found).first;
    }
    return it->second < 0 ? nullptr : &m_texts[std::size_t(it->second)];
}

} // namespace orv
