/*
 * Turns decoded frames into CSV text, building each line in one reused buffer and handing it to
 * the stream with a single write. The constructor writes the header from the chosen points, and
 * each row then walks the same points in the same order, which keeps the columns aligned. Values
 * and limit states are read from the page's controls at that moment, so a row has to be written
 * while the page still shows its frame. A failed write is remembered until flush() reports it.
 */
#include "tools/decode/CsvTable.h"

#include <charconv>
#include <ctime>

namespace orv::decode {

namespace {

// Writes the last two decimal digits of v and returns the place after them; no terminator is
// added.
char* twoDigits(char* p, int v) {
    *p++ = char('0' + v / 10 % 10);
    *p++ = char('0' + v % 10);
    return p;
}

} // namespace

std::size_t formatPacketTime(char* out, std::size_t size, long long seconds, unsigned fraction) {
    const std::time_t t = std::time_t(seconds);
    std::tm tm{};
    // With a small buffer or a time the calendar cannot hold, the bare seconds are written
    // instead. That text has no point, which is how appendTime tells it apart.
    if (size < 32 || !gmtime_r(&t, &tm)) {
        const auto r = std::to_chars(out, out + size, seconds);
        return std::size_t(r.ptr - out);
    }
    char* p = std::to_chars(out, out + 8, tm.tm_year + 1900).ptr;
    *p++ = '-';
    p = twoDigits(p, tm.tm_mon + 1);
    *p++ = '-';
    p = twoDigits(p, tm.tm_mday);
    *p++ = 'T';
    p = twoDigits(p, tm.tm_hour);
    *p++ = ':';
    p = twoDigits(p, tm.tm_min);
    *p++ = ':';
    p = twoDigits(p, tm.tm_sec);
    // The fraction counts 65536ths: 0x8000 gives 500. The shift rounds down, so even 0xFFFF gives
    // 999 and the text keeps three digits.
    const unsigned ms = unsigned((fraction & 0xFFFFu) * 1000ull >> 16);
    *p++ = '.';
    *p++ = char('0' + ms / 100);
    p = twoDigits(p, int(ms % 100));
    return std::size_t(p - out);
}

CsvTable::CsvTable(std::FILE* out, std::vector<PointColumn> points)
    : m_out(out), m_points(std::move(points)) {
    m_line = "time,spacecraft,apid,sequence";
    for (const PointColumn& p : m_points) {
        m_line += ',';
        appendField(p.name);
        m_line += ',';
        appendField(std::string(p.name) + " limit");
    }
    m_line += '\n';
    m_failed = std::fwrite(m_line.data(), 1, m_line.size(), m_out) != m_line.size();
}

CsvTable::~CsvTable() {
    flush();
}

// Also asks m_failed and the stream's error flag, since a flush can succeed after an earlier write
// was lost.
bool CsvTable::flush() {
    return std::fflush(m_out) == 0 && !m_failed && !std::ferror(m_out);
}

// A field with a comma, a double quote or a line break is quoted, its quotes doubled.
void CsvTable::appendField(std::string_view text) {
    bool plain = true;
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            plain = false;
            break;
        }
    if (plain) {
        m_line += text;
        return;
    }
    m_line += '"';
    for (char c : text) {
        if (c == '"') m_line += '"';
        m_line += c;
    }
    m_line += '"';
}

void CsvTable::appendTime(long long seconds, unsigned fraction) {
    // Frames of one second share its calendar text; only the milliseconds change.
    if (seconds != m_timeSeconds) {
        // Made with fraction 0; the digits after the point are replaced per frame below.
        formatPacketTime(m_timeText, sizeof m_timeText, seconds, 0);
        m_timeSeconds = seconds;
    }
    std::string_view t(m_timeText);
    const std::size_t point = t.rfind('.');
    if (point == std::string_view::npos) {
        m_line += t;
        return;
    }
    m_line.append(t.data(), point + 1);
    const unsigned ms = unsigned((fraction & 0xFFFFu) * 1000ull >> 16);
    m_line += char('0' + ms / 100);
    m_line += char('0' + ms / 10 % 10);
    m_line += char('0' + ms % 10);
}

void CsvTable::writeRow(const DecodedFrame& frame) {
    // Emptying keeps the buffer's capacity, so later rows rarely allocate.
    m_line.clear();
    appendTime(frame.seconds, frame.fraction);
    m_line += ',';
    m_line += spacecraftLetter(frame.spacecraft);
    char number[16];
    m_line += ',';
    m_line.append(number, std::to_chars(number, number + sizeof number, frame.apid).ptr);
    m_line += ',';
    m_line.append(number, std::to_chars(number, number + sizeof number, frame.sequence).ptr);
    for (const PointColumn& p : m_points) {
        m_line += ',';
        // A number never needs quotes; a text may.
        if (showsText(*p.control))
            appendField(p.control->text);
        else
            appendShownValue(m_line, *p.control);
        m_line += ',';
        m_line += limitState(p.control->backColor);
    }
    m_line += '\n';
    if (std::fwrite(m_line.data(), 1, m_line.size(), m_out) != m_line.size()) m_failed = true;
}

} // namespace orv::decode
