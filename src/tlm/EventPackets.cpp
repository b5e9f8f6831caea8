/*
 * Formats the records of an event packet and the text of a message packet as lines and appends
 * them to two panel text boxes, trimming the oldest lines so neither box grows without end. Both
 * paths drop the packet when their panel handle is not positive, undo the configured byte exchange
 * where they need it, and put the time first. Command records also look up a name in a 256-entry
 * table, rebuilt when the database generation changes. That table and the set of unknown types
 * already reported are the only state kept between packets.
 */
#include "tlm/EventPackets.h"

#include "app/Services.h"
#include "db/TextSearch.h"
#include "tlm/CalendarTimeText.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

namespace orv {

namespace {

// "%02X " of each byte.
template <std::size_t N> void appendBytes(FixedText<N>& text, const std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        char h[3];
        putHexDigits(h, b[i], 2);
        text << std::string_view(h, 2) << " ";
    }
}

std::uint32_t bigEndian(const std::uint8_t* b) {
    // Widening before the shift keeps a first byte of 0x80 or more out of the sign bit of an int.
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           b[3];
}

} // namespace

void EventPackets::refreshCommandNames() {
    const Databases& db = m_services.databases();
    if (db.generation() == m_generation) return;
    // The names are views, not copies, so they may be used only while the text of this generation
    // stands.
    m_generation = db.generation();
    for (unsigned b = 0; b < 256; ++b) {
        // The byte's top bit selects the APID range: 0x05 gives 517, searched as "205", and 0x85
        // (133) gives 773, searched as "305".
        const unsigned apid = b < 128 ? b + 512 : b + 640;
        char digits[3];
        putHexDigits(digits, apid, 3);
        // Emptied first, so a byte without a matching line loses its name from the previous
        // generation.
        m_commandNames[b] = {};
        for (int i = 0; i < db.ListingCount(); ++i) {
            const std::string_view line = db.ListingLine(i);
            if (containsNoCase(firstWord(afterFirstWord(line)), std::string_view(digits, 3))) {
                m_commandNames[b] = firstWord(line);
                break;
            }
        }
    }
}

std::string_view EventPackets::commandName(std::uint8_t apidByte) {
    refreshCommandNames();
    return m_commandNames[apidByte];
}

void EventPackets::ShowEventPacket(const std::uint8_t* packet) {
    UserInterface& ui = m_services.ui();
    const int panel = m_services.panel(ui::PanelId::EVENT_PAGE);
    if (panel <= 0) return;
    const ControlIndex box = ui::EVENT_PAGE::EVENT_TEXT;
    const bool exchanged = m_services.config().packetByteOrder != 0;
    const bool overrun = packet[kOverrunFlag] != 0;
    // At most 26 records, at offsets 14, 22 and so on to 214; a zero type byte ends the list
    // early.
    for (int r = kFirstRecord; r <= kLastRecord; r += kRecordBytes) {
        const std::uint8_t* rec = packet + r;
        const int type = rec[0];
        if (type == 0) break;
        // The record's time in the order the unit sent it.
        std::uint8_t t[4] = {rec[4], rec[5], rec[6], rec[7]};
        // Only the time is swapped back; the type and the three bytes after it are used as they
        // stand in the working copy.
        if (exchanged) std::swap(t[0], t[1]), std::swap(t[2], t[3]);
        FixedText<192> line;
        appendCalendarTime(line, (long long)bigEndian(t) + m_services.config().timeOffset);
        line << " ";
        switch (type) {
        case 1:
            line << "ERR ";
            appendBytes(line, rec + 1, 3);
            if (const std::string* text = m_services.databases().ErrorTextForCode(rec[2]))
                line << *text;
            else
                line << "Unrecognized error!";
            break;
        case 2: {
            line << "CMD ";
            appendBytes(line, rec + 1, 3);
            const std::string_view name = commandName(rec[2]);
            line << (name.empty() ? std::string_view("Can't Find APID!") : name);
            break;
        }
        case 3:
            line << "SEQ ";
            appendBytes(line, rec + 2, 1);
            break;
        default:
            appendBytes(line, rec, 4);
            // Each unknown type is logged once in this object's lifetime, though every such record
            // still gets its line.
            if (!m_unknownTypes[std::size_t(type)]) {
                m_unknownTypes[std::size_t(type)] = true;
                FixedText<96> text;
                char h[3] = {};
                putHexDigits(h, unsigned(type), 2);
                text << "EVENT RECORD OF UNKNOWN TYPE " << h << " SHOWN AS ITS FOUR BYTES";
                m_services.LogEvent(text.view(), colors::Yellow);
            }
            break;
        }
        ui.InsertTextBoxLine(panel, box, -1, line.view());
        if (overrun) ui.InsertTextBoxLine(panel, box, -1, "Event Packet Overrun");
        // Checked after every record: 307 lines become 257.
        if (ui.GetNumTextBoxLines(panel, box) > kEventLinesKept)
            ui.DeleteTextBoxLines(panel, box, 0, kEventLinesDropped);
    }
}

void EventPackets::ShowMessagePacket(const std::uint8_t* packet) {
    UserInterface& ui = m_services.ui();
    const int panel = m_services.panel(ui::PanelId::MESSAGE_PAGE);
    if (panel <= 0) return;
    const ControlIndex box = ui::MESSAGE_PAGE::MSG_TEXT;
    // A general byte exchange of the working copy is undone for the words from byte 6 on, as
    // far as the packet goes.
    std::uint8_t bytes[kPacketSize];
    // Bytes 0 to 5 stay uninitialised here, so nothing below may read them.
    for (std::size_t i = 6; i < kPacketSize; ++i)
        bytes[i] = packet[i];
    if (m_services.config().packetByteOrder != 0)
        for (std::size_t i = 6; i + 1 < kPacketSize; i += 2)
            std::swap(bytes[i], bytes[i + 1]);

    FixedText<kPacketSize + 64> line;
    appendCalendarTime(line, (long long)bigEndian(bytes + 6) + m_services.config().timeOffset);
    // Byte 10 counts 1/256 seconds: 128 gives 0.5. An integer divisor would always give 0.
    appendFraction(line, bytes[10] / 256.0, 3);
    // The text ends at its zero byte or at the end of the packet; a control character would
    // break the box's one line per message and is shown as a blank.
    char text[kPacketSize];
    std::size_t n = 0;
    for (std::size_t i = kMessageTextFrom; i < kPacketSize && bytes[i] != 0; ++i)
        text[n++] = bytes[i] < 0x20 || bytes[i] == 0x7F ? ' ' : char(bytes[i]);
    line << std::string_view(text, n);

    ui.InsertTextBoxLine(panel, box, -1, line.view());
    int lines = ui.GetNumTextBoxLines(panel, box);
    if (lines > kMessageLinesKept) {
        ui.DeleteTextBoxLines(panel, box, 0, kMessageLinesDropped);
        // Counted again because the deletion changed it; the scroll position below depends on it.
        lines = ui.GetNumTextBoxLines(panel, box);
    }
    // Keeps the newest lines in view: with 901 lines the first visible one is 889. With 12 or
    // fewer no scrolling is needed.
    if (lines > kMessageLinesVisible)
        ui.SetCtrlAttribute(panel, box, CtrlAttr::FirstVisibleLine, lines - kMessageLinesVisible);
}

} // namespace orv
