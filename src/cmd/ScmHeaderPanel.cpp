/*
 * Keeps the SCM header as text in m_header and the packet settings in m_settings, both fed from
 * the panel's fields. A committed field is validated first; if it passes, all fields are copied,
 * not just the changed one, and a message under assembly is discarded. Length, message number and
 * comment area are not panel fields: stampMessage writes them for each completed message. The
 * message number lives only in the header text, so reset() starts it again.
 */
#include "cmd/ScmHeaderPanel.h"

#include "app/Services.h"
#include "cmd/Commanding.h"
#include "ui/panels/Scm.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace orv {

namespace F = ui::SCM_HEADER;

namespace {

// Links a help button to the popup it opens; Scm_buttons searches the table by the control number.
struct HelpText {
    int button;
    const char* title;
    const char* text;
};

// Joins the common start and the ending as adjacent string literals, so the argument must be a
// literal too.
#define ORV_COUNT_HELP(ending)                                                                     \
    "14 bit Binary\nDecimal range = 0 to 16,383; This is incremented automatically\nwhen "         \
    "there " ending

const HelpText kHelp[] = {
    {F::MSG_TYPE_HELP, "Message Type",
     "32 bits (4 bytes) ASCII; \"SCM-\" fill character is a dash \"-\""},
    {F::FORMAT_VERSION_HELP, "CMD Message Format Version",
     "16 bits (2 bytes) ASCII; \"00\" = Initial Version"},
    {F::SPARE_HELP, "SPARE", "24 bits (3 bytes) ASCII; \"000\""},
    {F::FACILITY_ID_HELP, "Facility ID",
     "48 bits (6 bytes) ASCII; \"TRIDON\", \"VANTOR\", \"QUELDAR\", \"LUMVEX\""},
    {F::SPACECRAFT_ID_HELP, "Spacecraft ID",
     "16 bits (2 bytes) ASCII; spacecraft A = \"EA\", spacecraft B = \"EB\""},
    {F::PACKETS_HELP, "Decimal number of packets",
     "16 bits (2 bytes) ASCII; valid range: \"01\" to \"99\""},
    {F::ENABLE_TIME_HELP, "Enable Time",
     "104 bits (13 bytes) ASCII\nGMT Time (YYYYDOYHHMMSS) when\nMOC can start sending cmd to "
     "spacecraft,\nall zeros "
     "if real-time; Examples:\n\"0000000000000\" (real time)\n\"2002171235000\" (June 20, 2002 "
     "11:50 pm 00 seconds)"},
    {F::TIMEOUT_HELP, "Time-out",
     "104 bits (13 bytes) ASCII\nGMT Time (YYYYDOYHHMMSS) when\nMOC stops sending cmd to "
     "spacecraft,\nall dashes if "
     "not used; Examples:\n\"- - - - - - - - - - - - -\" (not used)\n\"2002171235959\" (June 20, "
     "2002 11:59 pm 59 "
     "seconds)"},
    {F::DELTA_TIMEOUT_HELP, "Delta Time-out",
     "40 bits (5 bytes) ASCII\nDecimal Number seconds after enable time\nwhen MOC stops sending "
     "cmd to "
     "spacecraft,\nall dashes if not used; valid range: \"00000\" to \"99999\";\nExamples: \"- - - "
     "- -\" \"86400\""},
    {F::VERSION_HELP, "Version Number",
     "Enter as decimal integer, range 0 to 7\n3 bits Binary 000"},
    {F::TYPE_HELP, "Type", "1 bit Binary; 1 = Telecommand Packet"},
    {F::SEC_HEADER_HELP, "Secondary Header Flag",
     "1 bit Binary; 0 = No Secondary Header, 1 = Secondary Header"},
    {F::SEQ_FLAGS_HELP, "Sequence Flags",
     "Enter as decimal integer, range 0 to 3\n2 bits Binary; 11 = Standalone Packet"},
    {F::COUNT_A_HELP, "Sequence Count",
     ORV_COUNT_HELP("is no secondary header and no enable time set.")},
    {F::COUNT_B_HELP, "Sequence Count",
     ORV_COUNT_HELP("is no secondary header and enable time is set.")},
    {F::COUNT_C_HELP, "Sequence Count",
     ORV_COUNT_HELP("is a secondary header and no enable time set.")},
    {F::COUNT_D_HELP, "Sequence Count",
     ORV_COUNT_HELP("is a secondary header and enable time is set.")},
    {F::SECONDS_HELP, "Seconds since Epoch",
     "32 bit Binary\nEnter as UTC Time YYYYDOYHHMMSS\nPacket will have binary number of seconds "
     "since Epoch\nEpoch "
     "is Jan 1, 1958 00:00:00\nAll zeros = forward immediately"},
    {F::SUBSECONDS_HELP, "Sub Seconds",
     "Enter as decimal integer, range 0 to 255\n8 bit Binary; Sub seconds (1/125 second)"},
    {F::SH_SPARE_HELP, "Spare", "Enter as decimal integer, range 0 to 255\n8 bit Binary; spare"},
};
#undef ORV_COUNT_HELP

// The counter fields, A..D.
constexpr ui::Ctrl<ui::PanelId::SCM_HEADER> kCounterFields[4] = {F::COUNT_A, F::COUNT_B, F::COUNT_C,
                                                                 F::COUNT_D};

// "%<width>u": leading blanks, then up to `width` characters of digits (a sign wraps as the C
// library does). nullopt when no digit is there.
std::optional<unsigned long> readUnsigned(std::string_view s, int width) {
    std::size_t p = 0;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
        ++p;
    // The sign uses up one character of the width: "-1" at width 1 has no room for a digit and
    // gives nullopt.
    bool negative = false;
    int used = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        negative = s[p++] == '-';
        ++used;
    }
    unsigned long v = 0;
    int digits = 0;
    // Digits beyond the width are ignored: "12345" at width 3 gives 123.
    for (; p < s.size() && used < width && s[p] >= '0' && s[p] <= '9'; ++p, ++used, ++digits)
        v = v * 10 + unsigned(s[p] - '0');
    if (digits == 0) return std::nullopt;
    // A negative number wraps at 32 bits, so "-1" becomes 4294967295 and fails the upper limit in
    // validate().
    return negative ? static_cast<unsigned long>(static_cast<unsigned>(-static_cast<long>(v))) : v;
}

} // namespace

// "000119" is the length of a header without packets, 133 - 14, the same sum stampMessage uses.
// With "0000" as the start, the first stamped message gets number 0001. Byte 132 is set only here,
// as the panel fields and the comment area end before it.
void ScmHeaderPanel::reset() {
    m_header.fill(' ');
    std::memcpy(m_header.data() + 4, "000119", 6);
    std::memcpy(m_header.data() + 10, "0000", 4);
    m_header[132] = 0x0C;
}

void ScmHeaderPanel::initialise() {
    // Must come first: reset() blanks the whole header, and copyAllFields then fills in its fields
    // without touching length, message number or byte 132.
    reset();
    copyAllFields();
}

// Without the loaded panel the text is empty; copyToHeader then writes blanks, and the numeric
// settings read from a field keep their values.
std::string ScmHeaderPanel::field(Field control) const {
    return m_services.isLoaded(ui::PanelId::SCM_HEADER) ? m_services.ui().GetCtrlString(control)
                                                        : std::string();
}

void ScmHeaderPanel::putField(Field control, std::string_view text) {
    if (m_services.isLoaded(ui::PanelId::SCM_HEADER)) m_services.ui().SetCtrlVal(control, text);
}

void ScmHeaderPanel::setCounterField(int counter, unsigned value) {
    putField(kCounterFields[counter], std::to_string(value));
}

// Brings the fields back in line with the counters, for instance after counts were given back.
// Otherwise the next copyAllFields would read the old texts into the counters again.
void ScmHeaderPanel::showCounters() {
    for (int i = 0; i < 4; ++i)
        setCounterField(i, m_commanding.counters().value(i));
}

// Writes what differs from message to message and returns the panel's own header, which the next
// call changes. The message number moves on even if the message is not sent afterwards.
const ScmHeaderPanel::Header& ScmHeaderPanel::stampMessage(std::size_t messageSize,
                                                           const CommentArea& comment) {
    char digits[16];
    // The length leaves out the first 14 bytes: type, the length itself and the message number. A
    // message of 153 bytes gets "000139". The size must be at least 14, or the subtraction wraps.
    std::snprintf(digits, sizeof digits, "%06zu", (messageSize - 14) % 1000000);
    std::memcpy(&m_header[4], digits, 6);
    nextMessageNumber();
    std::memcpy(&m_header[60], comment.data(), comment.size());
    return m_header;
}

// Counts in the four header characters themselves: "0041" becomes "0042" and "9999" becomes
// "0000". The returned view points into the header, so its characters change with the next call.
std::string_view ScmHeaderPanel::nextMessageNumber() {
    char digits[16];
    long number = (decimalValue(std::string_view(&m_header[10], 4)) + 1) % 10000;
    std::snprintf(digits, sizeof digits, "%04ld", number);
    // Copies four digits without the closing zero, which would land on the format version at
    // offset 14.
    std::memcpy(&m_header[10], digits, 4);
    return std::string_view(&m_header[10], 4);
}

// Thirteen zeros mean real time and give false; a time such as "2002171235000" gives true.
bool ScmHeaderPanel::enableTimeSet() const {
    return decimalValue(std::string_view(m_header.data() + 29, 13)) != 0;
}

long ScmHeaderPanel::packetsPerMessage() const {
    return decimalValue(std::string_view(m_header.data() + 27, 2));
}

// Reads YYYYDOYHHMMSS by position. "2002171235000" has day 171; taking off 31, 28, 31, 30 and 31
// leaves 20 in month index 5, so June 20, 23:50:00. The first two digits are not read: the year is
// 2000 plus the next two.
std::uint32_t ScmHeaderPanel::secondsValue(std::string_view text, long timeOffset) {
    auto num = [&](std::size_t at, std::size_t n) {
        // A part that starts past the end counts as 0; substr would throw there.
        return at < text.size() ? int(decimalValue(std::string(text.substr(at, n)))) : 0;
    };
    int yy = num(2, 2), doy = num(4, 3);
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    int day = doy;
    // Stops at December, so a day number too large for the year stays as an excess day there,
    // which timegm carries into January.
    while (month < 11) {
        // Every fourth year is a leap year throughout 2000 to 2099, the range two digits can give.
        int len = lengths[month] + (month == 1 && yy % 4 == 0 ? 1 : 0);
        if (day <= len) break;
        day -= len;
        ++month;
    }
    std::tm tm{};
    tm.tm_year = 100 + yy;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = num(7, 2);
    tm.tm_min = num(9, 2);
    tm.tm_sec = num(11, 2);
    // timegm takes the time as UTC, so the computer's time zone has no effect. The offset is
    // subtracted in 64 bits before the result is cut to 32.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(timegm(&tm)) - timeOffset);
}

void ScmHeaderPanel::evaluateSeconds() {
    std::string s = field(F::SECONDS);
    // The first character alone decides: a time beginning with "0" means immediate forwarding and
    // no secondary header.
    if (!s.empty() && s[0] == '0') {
        m_settings.seconds = 0;
        putField(F::SEC_HEADER, "0");
    } else {
        putField(F::SEC_HEADER, "1");
        m_settings.seconds = secondsValue(s, m_services.config().timeOffset);
    }
}

// Checks the text now in the panel and changes no header byte or setting. nullopt means accepted,
// which also goes for controls without a rule here.
std::optional<std::string> ScmHeaderPanel::validate(int control) {
    std::string v = field(Field(control));
    auto exactly = [&](std::size_t n, const char* error) -> std::optional<std::string> {
        if (v.size() != n) return std::string(error);
        return std::nullopt;
    };
    auto digitAtMost = [&](int width, unsigned long max,
                           const char* error) -> std::optional<std::string> {
        auto n = readUnsigned(v, width);
        // A text without a leading number fails as well, not only one above the limit.
        if (!n || *n > max) return std::string(error);
        return std::nullopt;
    };
    switch (control) {
    case F::MSG_TYPE:
        return exactly(4, "Should be 4 Characters\nFill:-");
    case F::FORMAT_VERSION:
        return exactly(2, "Should be 2 Characters");
    case F::SPARE:
        return exactly(3, "Should be 3 Characters");
    case F::FACILITY_ID:
        return exactly(6, "Should be 6 characters\neg:VANTOR");
    case F::SPACECRAFT_ID:
        return exactly(2, "Should be 2 characters (EA or EB)");
    case F::PACKETS:
        return exactly(2, "Should be 2 characters (01 to 99)");
    case F::ENABLE_TIME:
        return exactly(
            13, "Should be 13 characters: YYYYDOYHHMMSS\nAll zeros=realtime\nDashes=not used");
    case F::TIMEOUT:
        return exactly(13, "Should be 13 Characters: YYYYDOYHHMMSS\nDashes=not used");
    case F::DELTA_TIMEOUT:
        if (v.size() != 5 || decimalValue(v) > 86400)
            return std::string("Should be 5 Characters\n00000 to 86400\nDashes=not used");
        return std::nullopt;
    case F::VERSION:
        return digitAtMost(1, 7, "Should be <= 7");
    case F::TYPE:
        return digitAtMost(1, 1, "Should be 0 or 1");
    case F::SEC_HEADER:
        return digitAtMost(1, 1, "Should be 0 or 1");
    case F::SEQ_FLAGS:
        return digitAtMost(1, 3, "Should be between 0 and 3");
    case F::COUNT_A:
    case F::COUNT_B:
    case F::COUNT_C:
    case F::COUNT_D:
        // 16383 is the largest value 14 bits can hold.
        return digitAtMost(5, 16383, "Should be <= 16383");
    case F::SECONDS: {
        // The secondary header flag follows the seconds field whatever its length.
        std::string keep = v;
        if (!keep.empty() && keep[0] == '0')
            putField(F::SEC_HEADER, "0");
        else
            putField(F::SEC_HEADER, "1");
        return exactly(13, "Should be 13 characters:YYYYDOYHHMMSS\nAll zeros=realtime\nAll zeros = "
                           "forward immediately.");
    }
    case F::SUBSECONDS:
        return digitAtMost(3, 255, "Should be < 256");
    case F::SH_SPARE:
        return digitAtMost(3, 255, "Should be < 256");
    default:
        return std::nullopt;
    }
}

// Cuts or pads to the exact width, so a long text cannot run into the next field: "EAB" at width 2
// becomes "EA".
void ScmHeaderPanel::copyToHeader(Field control, std::size_t offset, std::size_t width) {
    std::string v = field(control);
    v.resize(width, ' ');
    std::memcpy(m_header.data() + offset, v.data(), width);
}

// The fields fill offsets 0-3 and 14-59 without gaps. Offsets 4-13 and 60-131 are left to
// stampMessage.
void ScmHeaderPanel::copyAllFields() {
    copyToHeader(F::FACILITY_ID, 19, 6);
    copyToHeader(F::SPACECRAFT_ID, 25, 2);
    copyToHeader(F::PACKETS, 27, 2);
    // Packets gathered under the old header must not be completed under the new one; the packet
    // number they are compared with may just have changed.
    m_commanding.discardMessage();
    copyToHeader(F::ENABLE_TIME, 29, 13);
    copyToHeader(F::TIMEOUT, 42, 13);
    copyToHeader(F::DELTA_TIMEOUT, 55, 5);
    copyToHeader(F::MSG_TYPE, 0, 4);
    copyToHeader(F::FORMAT_VERSION, 14, 2);
    copyToHeader(F::SPARE, 16, 3);

    // A field the C library cannot read leaves its setting as it was.
    auto read = [&](Field control, int width, unsigned& into) {
        if (auto n = readUnsigned(field(control), width)) into = unsigned(*n);
    };
    read(F::SEQ_FLAGS, 1, m_settings.sequenceFlags);
    for (int i = 0; i < 4; ++i) {
        // Starts from the current count, so an unreadable field sets the counter to the value it
        // already has.
        unsigned c = m_commanding.counters().value(i);
        read(kCounterFields[i], 5, c);
        m_commanding.setCount(i, c);
    }
    // Must run before the secondary header flag is read below, because it sets that field from the
    // seconds.
    evaluateSeconds();
    read(F::SUBSECONDS, 3, m_settings.subSeconds);
    read(F::VERSION, 1, m_settings.version);
    read(F::TYPE, 1, m_settings.type);
    read(F::SEC_HEADER, 1, m_settings.secondaryHeader);
    read(F::SH_SPARE, 3, m_settings.spare);
    // Out-of-range texts of fields not committed now cannot widen the header bits.
    m_settings.version &= 7;
    m_settings.type &= 1;
    m_settings.secondaryHeader &= 1;
    m_settings.sequenceFlags &= 3;
    // Keeps the low eight bits: a text of 300 becomes 44.
    m_settings.subSeconds &= 0xFF;
    m_settings.spare &= 0xFF;
}

int ScmHeaderPanel::MocHeader(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int result = 0;
    // A negative control number means no particular field: nothing is validated, but all fields
    // are still copied.
    if (event.control >= 0) {
        if (auto error = validate(event.control)) {
            m_services.dialogs().MessagePopup("Error!", *error);
            // A refused text stays in the panel while header and settings keep their old values. A
            // later commit of another field copies it along, which is why copyAllFields masks the
            // settings.
            result = 1;
        }
    }
    if (result == 0) {
        copyAllFields();
        // Reported after copyAllFields has set the counts, so the new value is already in place.
        for (int i = 0; i < 4; ++i)
            if (event.control == kCounterFields[i]) m_commanding.counterCommitted(i);
    }
    m_services.focus().makeCommandLineActive();
    return result;
}

// A control that is not in the table opens no popup, but the command line still becomes active
// again.
int ScmHeaderPanel::Scm_buttons(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    for (const HelpText& h : kHelp)
        if (h.button == event.control) m_services.dialogs().MessagePopup(h.title, h.text);
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
