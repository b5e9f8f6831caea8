/*
 * Builds a packet in one fixed buffer. EncodeCommandLine resets the state, then walk reads the
 * line token by token: numbers go through number to append, names through lookUp, which walks the
 * row's expansion in turn, so bytes land in the order the expansions are met. m_last is the index
 * of the last byte in use, and it, the overflow mark and the token count are members because
 * nested walks share them. Header, count and length are filled in only after a complete walk, and
 * the checksum after them, since it sums them.
 */
#include "cmd/CommandEncoder.h"

#include "app/Services.h"
#include "cmd/CommandLine.h"
#include "cmd/Commanding.h"
#include "cmd/ScmAssembler.h"
#include "cmd/ScmHeaderPanel.h"
#include "rt/HexDigit.h"
#include "ui/panels/Cmdbox.h"

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

bool isBlank(char c) {
    return c == ' ';
}

// The next printable character other than a blank, from p on.
std::size_t nextPrintable(std::string_view text, std::size_t p) {
    while (p < text.size() &&
           (isBlank(text[p]) || !std::isgraph(static_cast<unsigned char>(text[p]))))
        ++p;
    return p;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool containsIgnoringCase(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (equalsIgnoringCase(hay.substr(i, needle.size()), needle)) return true;
    return false;
}

std::string_view leadingWord(std::string_view line) {
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

} // namespace

// Reads as far as the digits go and ignores the rest, so "12ab" gives 12 and "08" gives 0. Only a
// token without a digit after its optional sign gives nullopt, which is how walk tells a name from
// a number.
std::optional<std::int32_t> CommandEncoder::readCInteger(std::string_view t) {
    std::size_t p = 0;
    while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p])))
        ++p;
    bool negative = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) negative = t[p++] == '-';
    if (p >= t.size() || !std::isdigit(static_cast<unsigned char>(t[p]))) return std::nullopt;
    int base = 10;
    if (t[p] == '0') {
        base = 8;
        // The prefix counts only with a hex digit behind it; "0x" alone reads as octal 0.
        if (p + 2 < t.size() && (t[p + 1] == 'x' || t[p + 1] == 'X') && hexDigit(t[p + 2]) >= 0) {
            base = 16;
            p += 2;
        }
    }
    // Saturates like strtol on a 64-bit long, then keeps the low 32 bits as the int does.
    std::uint64_t v = 0;
    const std::uint64_t cap = std::uint64_t(1) << 63;
    for (; p < t.size(); ++p) {
        int d = hexDigit(t[p]);
        if (d < 0 || d >= base) break;
        v = v > (cap - d) / base ? cap : v * base + d;
    }
    std::uint64_t u = negative ? ~v + 1 : v;
    // 0xFFFFFFFF comes out as -1, which appendNumber still writes as FF FF FF FF.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
}

void CommandEncoder::appendNumber(std::vector<std::uint8_t>& out, std::int32_t v,
                                  std::string_view token) {
    std::size_t n = token.size();
    auto put = [&](int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
    };
    // The digits written set the width, not the value: "0x12" gives 12, "0x0012" gives 12 00.
    if (n >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        put(n <= 4 ? 1 : n <= 6 ? 2 : n <= 8 ? 3 : 4);
        return;
    }
    // A zero has no size of its own, so the token's length decides: "0" gives one byte, "0000"
    // two.
    if (v == 0) {
        put(n <= 3 ? 1 : n <= 5 ? 2 : n <= 7 ? 3 : n <= 9 ? 4 : 0);
    } else if (v >= -128 && v <= 255) {
        // One byte holds the value, and a longer token or a minus sign adds a high byte: "200"
        // gives C8, "0200" (octal 128) gives 80 00, "-5" gives FB FF.
        put(1);
        if (n > 3 && v > 0)
            out.push_back(0x00);
        else if (v < 0)
            out.push_back(0xFF);
    } else if (v >= -32768 && v <= 65535) {
        // The same rule one byte wider: "-300" gives D4 FE FF. The larger sizes below get no extra
        // byte, so "70000" gives 70 11 01.
        put(2);
        if (n > 5 && v > 0)
            out.push_back(0x00);
        else if (v < 0)
            out.push_back(0xFF);
    } else if (v >= -8388608 && v <= 16777215) {
        put(3);
    } else {
        put(4);
    }
}

// Looks at numbers that follow a blank. Without this check readCInteger would stop at the bad
// digit and a shorter number would be encoded: "019" would become 1.
bool CommandEncoder::failsOctalCheck(std::string_view raw) {
    for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
        if (raw[i] != ' ' || raw[i + 1] != '0') continue;
        if (i + 2 < raw.size() && (raw[i + 2] == 'x' || raw[i + 2] == 'X')) continue;
        for (std::size_t j = i + 1; j < raw.size() && raw[j] != ' '; ++j)
            if (raw[j] == '8' || raw[j] == '9') return true;
    }
    return false;
}

// The prefix has to be the very first character, as blanks are not skipped. The result is kept
// within the line because substr throws beyond its end.
std::size_t CommandEncoder::commandTextStart(std::string_view raw) {
    if (raw.empty()) return 0;
    if (raw[0] == '/') return 1;
    if (raw[0] == 'c' || raw[0] == 'C') return std::min<std::size_t>(3, raw.size());
    return 0;
}

std::string CommandEncoder::hexText(const std::uint8_t* bytes, std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 15]);
    }
    return s;
}

void CommandEncoder::commandCanceled() {
    m_flags.scriptRunning = false;
    // With the name gone, the next hazardous command asks again even while a script runs.
    m_hazardName.clear();
}

bool CommandEncoder::append(const std::uint8_t* bytes, std::size_t size) {
    // The new last index, m_last + size, may be 2047 at most, so 2041 bytes fit when m_last starts
    // at 6. On overflow nothing is copied.
    if (m_last + size >= kPacketCapacity) {
        m_overflow = true;
        return false;
    }
    std::copy(bytes, bytes + size, m_packet.begin() + m_last + 1);
    m_last += size;
    return true;
}

void CommandEncoder::number(std::int32_t value, std::string_view token) {
    if (!m_haveIdentifier) {
        // The first number names the command: its APID, high byte first; nothing is appended.
        m_packet[0] = static_cast<std::uint8_t>(std::uint32_t(value) >> 8);
        m_packet[1] = static_cast<std::uint8_t>(value);
        m_haveIdentifier = true;
        return;
    }
    m_scratch.clear();
    appendNumber(m_scratch, value, token);
    // The result can be dropped here: append leaves m_overflow set, and walk tests it after each
    // token.
    append(m_scratch.data(), m_scratch.size());
}

// False means an unknown name, a cancel or a failed nested walk, and each of these stops the whole
// line. The cancel mark set here lets ReportNotSent tell the cases apart.
bool CommandEncoder::lookUp(std::string_view name, int level) {
    Databases& db = m_services.databases();
    int row = db.FindCommandRow(name);
    if (row < 0) return false;
    std::string rowName(leadingWord(db.ListingLine(row)));
    // A script that repeats the same hazardous command on successive lines is asked once. The name
    // kept from the line before has to be compared here, before the block below replaces it.
    if (db.RowIsHazardous(row) &&
        !(m_flags.scriptRunning && equalsIgnoringCase(name, m_hazardName))) {
        std::string text = std::string(name) + " IS HAZARDOUS!\nDO YOU WANT TO CANCEL?";
        if (m_services.dialogs().ConfirmPopup("WARNING!", text)) {
            m_commanding.markCanceled();
            m_flags.lineFromScript = false;
            return false;
        }
    }
    // Only the first lookup of a line sets the name, so names nested in its expansion do not
    // replace it.
    if (!m_firstLookupDone) {
        m_firstLookupDone = true;
        m_hazardName = m_flags.scriptRunning ? rowName : std::string();
    }
    return walk(db.RowExpansion(row), level + 1);
}

// Level 0 is the line itself and each lookUp goes one deeper. At level 3 names and strings are
// passed over, so the recursion ends even when rows name each other.
bool CommandEncoder::walk(std::string_view text, int level) {
    std::size_t p = nextPrintable(text, 0);
    while (p < text.size()) {
        // Depth alone does not bound the work, since a row can hold many names; the count runs on
        // through nested walks and starts again with each line.
        if (++m_tokens > kTokenBudget || m_overflow) return false;
        std::size_t end;
        if (text[p] == '"') {
            std::size_t close = text.find('"', p + 1);
            if (close == std::string_view::npos) return false;
            if (level < kDeepestLevel) {
                // The string is appended before the remark test, so a remark too long for the
                // packet fails the line as well; setting m_last back then drops its bytes.
                std::size_t keep = m_last;
                auto s = text.substr(p + 1, close - p - 1);
                if (!append(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()))
                    return false;
                // A remark sent with srem travels in the message header, not in the packet.
                if (m_commanding.remarkLine()) m_last = keep;
            }
            end = close + 1;
        } else {
            std::size_t blank = text.find(' ', p);
            end = blank == std::string_view::npos ? text.size() : blank;
            std::string_view token = text.substr(p, end - p);
            if (auto v = readCInteger(token))
                number(*v, token);
            else if (level < kDeepestLevel && !lookUp(token, level))
                return false;
        }
        if (m_overflow) return false;
        p = nextPrintable(text, end);
    }
    return true;
}

void CommandEncoder::showCounters() {
    m_header.showCounters();
}

void CommandEncoder::EncodeCommandLine(std::string_view raw) {
    const HeaderSettings& hs = m_header.settings();
    m_packet.fill(0);
    // The index of the checksum byte, so the first appended byte goes to 7, or to 13 with a
    // secondary header.
    m_last = hs.secondaryHeader ? 12 : 6;
    m_haveIdentifier = false;
    m_overflow = false;
    m_firstLookupDone = false;
    m_tokens = 0;

    std::string_view text = raw.substr(commandTextStart(raw));
    std::string_view head = raw.substr(0, 12);
    if (containsIgnoringCase(head, "vantor idpu command codes") ||
        containsIgnoringCase(head, "identifier")) {
        m_services.LogEvent(std::string(raw) + " is NOT A VALID COMMAND!", colors::Red);
        return;
    }
    if (failsOctalCheck(raw)) {
        m_services.LogEvent(std::string(raw) + " is NOT A VALID COMMAND! 8 and 9 not valid octal!",
                            colors::Red);
        return;
    }

    std::string commandText(text.substr(0, 32));
    // Cleared before the walk, because ReportNotSent puts its own message into the field when the
    // walk fails.
    if (m_services.isLoaded(ui::PanelId::CMDPANEL))
        m_services.ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, "");
    // A line from a script shows blue, a typed one black.
    m_services.LogEvent(raw, m_flags.lineFromScript ? colors::Blue : colors::Black,
                        LogKind::CommandEcho);

    // A line whose walk gives no number names no command at all.
    if (!walk(text, 0) || !m_haveIdentifier) {
        m_line.ReportNotSent(raw);
        return;
    }

    // From here on the line counts as a packet, so a recorded one takes a sequence count too.
    m_commanding.countPacket();

    // The OR keeps the high APID bits that number stored: version 0, type 1 and a secondary header
    // over 0x02 give 0x1A.
    m_packet[0] |=
        static_cast<std::uint8_t>((hs.version << 5) | (hs.type << 4) | (hs.secondaryHeader << 3));
    m_packet[2] |= static_cast<std::uint8_t>(hs.sequenceFlags << 6);

    int counter = SequenceCounters::choose(hs.secondaryHeader != 0, m_header.enableTimeSet());
    unsigned count = m_commanding.takeCount(counter);
    // Byte 2 also holds the sequence flags, which leaves 14 bits for the count: flags 3 and count
    // 0x1234 give D2 34.
    m_packet[2] |= static_cast<std::uint8_t>((count >> 8) & 0x3F);
    m_packet[3] = static_cast<std::uint8_t>(count);

    if (hs.secondaryHeader) {
        // Most significant byte first, unlike the numbers of the command itself.
        for (int i = 0; i < 4; ++i)
            m_packet[6 + i] = static_cast<std::uint8_t>(hs.seconds >> (24 - 8 * i));
        m_packet[10] = static_cast<std::uint8_t>(hs.subSeconds);
        m_packet[11] = static_cast<std::uint8_t>(hs.spare);
    }
    // One less than the bytes after the primary header: two data bytes behind the checksum put
    // m_last at 8, which gives length 2 and size 9.
    std::size_t length = m_last - 6;
    m_packet[4] = static_cast<std::uint8_t>(length >> 8);
    m_packet[5] = static_cast<std::uint8_t>(length);
    std::size_t size = m_last + 1;

    // The recorder gets the packet with a checksum byte of 0 and its header not yet swapped.
    if (m_flags.sequenceRecording) {
        if (recorder) recorder(m_packet.data(), size, raw);
        return;
    }
    showCounters();

    // The checksum makes all bytes add up to 0 modulo 256: a sum of 0x1F4 gives 0x0C. With
    // badChecksum set it is one too high.
    std::size_t checksumAt = hs.secondaryHeader ? 12 : 6;
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (i != checksumAt) sum += m_packet[i];
    m_packet[checksumAt] =
        static_cast<std::uint8_t>(0x100 - (sum & 0xFF) + (m_flags.badChecksum ? 1 : 0));

    // Only header bytes are swapped, in pairs; the checksum and the data keep their places, and
    // the sum stays the same.
    if (m_services.config().commandByteOrder != 0)
        for (std::size_t i = 0; i < checksumAt; i += 2)
            std::swap(m_packet[i], m_packet[i + 1]);

    // Taken from the raw line, as the walk left this string out of the packet.
    if (m_commanding.remarkLine()) {
        auto open = raw.find('"');
        auto close = open == std::string_view::npos ? open : raw.find('"', open + 1);
        if (open != std::string_view::npos)
            m_commanding.setRemark(raw.substr(open + 1, close == std::string_view::npos
                                                            ? std::string_view::npos
                                                            : close - open - 1));
    }
    m_assembler.AddPacketToMessage(m_packet.data(), size, hexText(m_packet.data(), size), count,
                                   commandText);
}

} // namespace orv
