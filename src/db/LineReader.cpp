/*
 * Hands out lines as views into the content, without "\n" or "\r\n"; a last line lacking its line
 * end still counts, and no empty line follows a final "\n".
 */
#include "db/LineReader.h"

namespace orv {

bool LineReader::next(std::string_view& line) {
    if (m_pos >= m_content.size()) return false;
    const std::size_t start = m_pos;
    const std::size_t nl = m_content.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? m_content.size() : nl;
    m_pos = nl == std::string_view::npos ? m_content.size() : nl + 1;
    if (end > start && m_content[end - 1] == '\r') --end;
    line = m_content.substr(start, end - start);
    return true;
}

} // namespace orv
