// The memory listings and the stored command sequences of the table dumps.

#include "app/Services.h"
#include "cmd/CommandDecoder.h"
#include "tlm/TableDumps.h"

namespace orv {

namespace {

// The listing covers packet bytes 16 to 271: 16 lines of 16 bytes after the first 16.
constexpr int kListedFrom = 16;
constexpr int kListedLines = 16;
constexpr int kBytesPerLine = 16;
constexpr int kSequenceBytes = 128;
constexpr int kSecondSequenceAt = kImageStart + kSequenceBytes;

// The listing's text box: the panel's only one.
int textBoxOf(const UserInterface& ui, int panel) {
    const auto& controls = ui.panel(panel).controls;
    for (std::size_t c = 0; c < controls.size(); ++c)
        if (controls[c].kind == ControlKind::TextBox) return int(c);
    return -1;
}

} // namespace

// Appends one packet to its table's text box as a heading and 16 lines of hexadecimal bytes.
// Without a panel or box it returns before the counters and the address move.
void TableDumps::showListing(const ListingPage& listing, const std::uint8_t* packet,
                             const TimeText& time) {
    UserInterface& ui = m_services.ui();
    const int panel = m_services.panel(listing.panel);
    const int box = panel > 0 ? textBoxOf(ui, panel) : -1;
    if (box < 0) return;
    // Tables 9 and 16 count their packets: 9 clears its box, 16 restarts its address, every
    // fourth one.
    int* counter = listing.table == 9 ? &m_packets9 : listing.table == 16 ? &m_packets16 : nullptr;
    const int count = counter ? (*counter)++ : 0;
    // The count before this packet is tested, so the first packet clears the box. The test for 1
    // or less also keeps a 0 out of the remainder.
    if (listing.clearEvery <= 1 || count % listing.clearEvery == 0)
        ui.DeleteTextBoxLines(panel, box, 0, ui.GetNumTextBoxLines(panel, box));
    // Otherwise the address runs on from the packet before: with a restart every 4, packets begin
    // at 0x000, 0x100, 0x200 and 0x300.
    if (listing.addressRestart <= 1 || count % listing.addressRestart == 0) m_address = 0;

    FixedText<96> head;
    head << time.view();
    if (listing.pageAndAddress) {
        char n[16];
        // A 14-bit address, low byte first: bytes 0x34 and 0x52 give 0x12 << 8 | 0x34 = 0x1234.
        const unsigned address = packet[13] | (unsigned(packet[14] & 0x3F) << 8);
        formatUnsigned(n, sizeof n, packet[12]);
        head << " Page:" << n << " ";
        formatUnsigned(n, sizeof n, address);
        head << "Adr:" << n;
    }
    ui.InsertTextBoxLine(panel, box, -1, head.view());

    // Three address digits and a blank, then two digits and a blank for each byte: 4 + 48 = 52
    // characters, with no room for a terminator, so the line is passed on with its length.
    char line[4 + 3 * kBytesPerLine];
    for (int l = 0; l < kListedLines; ++l) {
        char* c = putHexDigits(line, unsigned(m_address) & 0xFFFu, 3);
        *c++ = ' ';
        for (int b = 0; b < kBytesPerLine; ++b) {
            c = putHexDigits(c, packet[kListedFrom + kBytesPerLine * l + b], 2);
            *c++ = ' ';
        }
        ui.InsertTextBoxLine(panel, box, -1, std::string_view(line, std::size_t(c - line)));
        m_address += kBytesPerLine;
    }
}

// A packet carries two neighbouring sequences of 128 bytes, k and k + 1; for the last sequence
// only the first half is decoded. Each box is emptied before its sequence is decoded, so old lines
// do not mix with new ones.
void TableDumps::showSequences(int table, const std::uint8_t* packet) {
    const int k = table - kFirstSequenceTable;
    auto decode = [&](int sequence, int at) {
        const int panel = m_services.panel(kSequencePanels[sequence]);
        if (panel > 0) {
            UserInterface& ui = m_services.ui();
            const int box = textBoxOf(ui, panel);
            if (box >= 0) ui.DeleteTextBoxLines(panel, box, 0, ui.GetNumTextBoxLines(panel, box));
        }
        m_decoder.DecodeCommandRecords(packet + at, kSequenceBytes, sequence);
    };
    decode(k, kImageStart);
    if (k + 1 < kSequences) decode(k + 1, kSecondSequenceAt);
}

// Adds a line at the end of the sequence's box; a target outside the sequences, or one without a
// panel or box, is dropped.
void TableDumps::sequenceLine(int target, std::string_view line) {
    if (target < 0 || target >= kSequences) return;
    const int panel = m_services.panel(kSequencePanels[target]);
    if (panel <= 0) return;
    UserInterface& ui = m_services.ui();
    const int box = textBoxOf(ui, panel);
    if (box >= 0) ui.InsertTextBoxLine(panel, box, -1, line);
}

} // namespace orv
