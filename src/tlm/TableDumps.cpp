/*
 * Turns a table dump packet into panel contents: ShowTableDump restores the header bytes, builds
 * the time text and picks a display path by table number. Parameter tables go through readEntry,
 * which takes bytes at the offsets cached from the table definitions, and showField, which fills a
 * numeric control and whitens it. labelTablePanels supplies the panel handles and field lists, so
 * it has to run before parameter values can show. refreshDefinitions rebuilds the cached entries
 * when the databases change, and markStale colours the fields until a later dump fills them.
 */
#include "tlm/TableDumps.h"

#include "app/Services.h"
#include "cmd/CommandDecoder.h"
#include "tlm/CalendarTimeText.h"

#include <algorithm>
#include <string>

namespace orv {

namespace {

// The entry a definition button belongs to: the number its constant name ends in ("DEF_7").
int entryOfButton(const Control& c) {
    // Gives -1 when there is no underscore, nothing follows the last one, or a character after it
    // is not a digit; TableDef then shows "Spare".
    const std::size_t u = c.name.rfind('_');
    if (u == std::string::npos || u + 1 >= c.name.size()) return -1;
    int e = 0;
    for (std::size_t i = u + 1; i < c.name.size(); ++i) {
        // The test on e stops the number long before it could overflow: 99999 passes, 100000 gives
        // -1.
        if (c.name[i] < '0' || c.name[i] > '9' || e > 9999) return -1;
        e = e * 10 + (c.name[i] - '0');
    }
    return e;
}

// The field that shows (the first byte of) entry e of the QUELDAR table.
int queldarField(int e) {
    // Entry 8 takes field 7 because entry 7 has no single field; its block fills fields 8 to 23.
    // Triples follow: entry 9 starts at 8 + 16 = 24, entry 10 at 27. Entry 7 itself gives -1, so
    // labelling passes over it.
    if (e < kQueldarBlockEntry) return e;
    if (e == kQueldarBlockEntry + 1) return kQueldarSingles - 1;
    if (e < kQueldarFirstTriple) return -1;
    return kQueldarSingles + kQueldarBlockBytes + 3 * (e - kQueldarFirstTriple);
}

} // namespace

TableDumps::TableDumps(Services& services, CommandDecoder& decoder)
    : m_services(services), m_decoder(decoder) {
    // The pages keep the order of kParameterTables, which showChain relies on to meet the tables
    // in packet order.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i].declared = &kParameterTables[i];
}

void TableDumps::registerCallbacks() {
    for (const ParameterTablePage& t : kParameterTables) {
        // Captured by value, because the handler runs after this loop has ended.
        const int table = t.table;
        m_services.callbacks().addControlCallback(
            t.definitionCallback, [this, table](const UiEvent& e) { return TableDef(table, e); });
    }
}

TableDumps::Page* TableDumps::pageOf(int table) {
    for (Page& p : m_pages)
        if (p.declared->table == table) return &p;
    return nullptr;
}

void TableDumps::refreshDefinitions() {
    const Databases& db = m_services.databases();
    // m_generation starts with all bits set, so an ordinary first generation number differs and
    // loads the entries. Later calls cost one comparison until the databases change.
    if (db.generation() == m_generation) return;
    m_generation = db.generation();
    for (Page& p : m_pages) {
        const int table = p.declared->table;
        p.entries.clear();
        for (int e = 0; e < db.tableDefinitions().entryCount(table); ++e) {
            const TableEntryDef def = db.TableLine(table, e);
            p.entries.push_back({def.offset(), def.length()});
        }
    }
}

void TableDumps::labelTablePanels() {
    UserInterface& ui = m_services.ui();
    refreshDefinitions();
    for (Page& p : m_pages) {
        p.handle = m_services.panel(p.declared->panel);
        // Built anew on each call, so controls are not listed twice. A page without a panel ends
        // with no fields, and markStale then has nothing to colour on it.
        p.fields.clear();
        p.timeField = -1;
        if (p.handle <= 0) continue;
        const auto& controls = ui.panel(p.handle).controls;
        for (std::size_t c = 0; c < controls.size(); ++c) {
            // The position in this list is the field number: on a chained page entry e shows in
            // the e-th numeric control, so a numeric control inserted in the panel shifts those
            // after it.
            if (controls[c].kind == ControlKind::Numeric) p.fields.push_back(int(c));
            if (controls[c].kind == ControlKind::String && p.timeField < 0) p.timeField = int(c);
        }
        // Tables 1 to 5 all their entries, table 8 all but its block, table 10 its first 14.
        const int table = p.declared->table;
        const int entries = int(p.entries.size());
        for (int e = 0; e < entries; ++e) {
            int field = e;
            if (p.declared->layout == TableLayout::Queldar) field = queldarField(e);
            if (p.declared->layout == TableLayout::Limits && e >= kLimitChannelEntry) break;
            if (field < 0 || field >= int(p.fields.size())) continue;
            ui.SetCtrlAttribute(p.handle, p.fields[std::size_t(field)], CtrlAttr::Label,
                                m_services.databases().TableLine(table, e).name());
        }
    }
}

void TableDumps::markStale() {
    UserInterface& ui = m_services.ui();
    refreshDefinitions();
    // The fields the table's entries use; the spare fields after them stay as they are.
    for (const Page& p : m_pages) {
        // A chained page with 12 entries and 16 fields leaves fields 12 to 15 alone. The other
        // layouts spread one entry over several fields, so the entry count is no limit there.
        std::size_t used = p.fields.size();
        if (p.declared->layout == TableLayout::Chained) used = std::min(used, p.entries.size());
        for (std::size_t f = 0; f < used; ++f)
            ui.SetCtrlAttribute(p.handle, p.fields[f], CtrlAttr::BackColor, int(colors::Stale));
    }
}

void TableDumps::reportOnce(std::bitset<64>& reported, int table, std::string_view text) {
    // One bit per table in each set, so a condition that returns with every dump is logged once.
    // Numbers outside 0 to 63 are dropped without a message.
    if (table < 0 || table >= 64 || reported[std::size_t(table)]) return;
    reported[std::size_t(table)] = true;
    m_services.LogEvent(text, colors::Yellow);
}

void TableDumps::ShowTableDump(const std::uint8_t* packet) {
    refreshDefinitions();
    // Bytes 6 to 11 are read in the order the unit sent them: a general byte exchange of the
    // working copy is undone for them.
    std::uint8_t header[12];
    for (int i = 6; i < 12; ++i)
        header[i] = packet[i];
    // With the exchange on, the table number stands in packet[10] and the fraction in packet[11];
    // swapping each pair puts them back. Only the local copy changes.
    if (m_services.config().packetByteOrder != 0)
        for (int i = 6; i < 12; i += 2)
            std::swap(header[i], header[i + 1]);

    // Seconds are big-endian: bytes 00 01 00 00 give 65536. The count is widened before the offset
    // is added, so the sum does not wrap at 32 bits.
    const long long seconds =
        (long long)((std::uint32_t(header[6]) << 24) | (std::uint32_t(header[7]) << 16) |
                    (std::uint32_t(header[8]) << 8) | header[9]) +
        m_services.config().timeOffset;
    TimeText time;
    appendCalendarTime(time, seconds);
    // Byte 10 counts 256ths of a second: 128 gives 0.5.
    appendFraction(time, header[10] / 256.0, 2);

    const int table = header[11];
    if (table >= 1 && table <= 5) return showChain(packet, table, time);
    if (table == 8) {
        if (Page* p = pageOf(8)) showQueldar(*p, kImageStart, packet, time);
        return;
    }
    if (table == 10) {
        if (Page* p = pageOf(10)) showLimits(*p, packet, time);
        return;
    }
    for (const ListingPage& l : kListings)
        if (l.table == table) return showListing(l, packet, time);
    if (table >= kFirstSequenceTable && table < kFirstSequenceTable + kSequences)
        return showSequences(table, packet);
    // Larger numbers and those between the pages' have no page.
    if (!m_unknownTables[std::size_t(table)]) {
        m_unknownTables[std::size_t(table)] = true;
        FixedText<96> text;
        char n[8];
        formatUnsigned(n, sizeof n, unsigned(table));
        text << "TABLE DUMP OF TABLE " << n << " IGNORED: NO PAGE SHOWS THAT TABLE";
        m_services.LogEvent(text.view(), colors::Yellow);
    }
}

// Shows the requested table and those chained after it from one packet. From table 1 the images
// start at 15, 31, 47, 79 and 127, with table 8 at 191; from table 5 they start at 15 and 79.
void TableDumps::showChain(const std::uint8_t* packet, int table, const TimeText& time) {
    int start = kImageStart;
    bool started = false;
    for (Page& p : m_pages) {
        if (p.declared->table == table) started = true;
        if (!started) continue;
        // Table 8 closes the chain; without this return the loop would go on to table 10, which is
        // no part of it.
        if (p.declared->layout == TableLayout::Queldar) return showQueldar(p, start, packet, time);
        showChained(p, start, packet, time);
        // Advances even when the page showed nothing, so the later tables keep their places.
        start += p.declared->imageBytes;
    }
}

void TableDumps::showField(const Page& page, std::size_t field, double value) {
    // Values beyond the page's last control are dropped here, so callers need not compare counts.
    if (field >= page.fields.size()) return;
    UserInterface& ui = m_services.ui();
    const int c = page.fields[field];
    ui.SetCtrlVal(page.handle, c, value);
    ui.SetCtrlAttribute(page.handle, c, CtrlAttr::BackColor, int(colors::White));
}

bool TableDumps::readEntry(const Page& page, int entry, int at, const std::uint8_t* packet,
                           std::uint32_t& value, std::uint8_t* sum) {
    const Entry& d = page.entries[std::size_t(entry)];
    const long first = long(at) + d.offset;
    value = 0;
    // The end may equal the packet size: a two-byte entry at byte 270 passes, at 271 it is
    // refused.
    if (d.offset < 0 || d.length < 0 || first + d.length > long(kPacketSize)) {
        FixedText<128> text;
        char t[8], e[8];
        formatUnsigned(t, sizeof t, unsigned(page.declared->table));
        formatUnsigned(e, sizeof e, unsigned(entry));
        text << "TABLE " << t << " ENTRY " << e
             << " LIES OUTSIDE THE DUMP PACKET: CHECK VANTOR_TBL.TXT";
        reportOnce(m_outsideEntries, page.declared->table, text.view());
        return false;
    }
    for (int i = 0; i < d.length; ++i) {
        const std::uint8_t b = packet[first + i];
        // Bytes 34 12 (hex) give 0x1234, or 4660. From the fifth byte on only the sum grows, which
        // also keeps the shift below 32 bits.
        if (i < 4) value |= std::uint32_t(b) << (8 * i);
        if (sum) *sum = std::uint8_t(*sum + b);
    }
    return true;
}

void TableDumps::showChained(Page& page, int start, const std::uint8_t* packet,
                             const TimeText& time) {
    UserInterface& ui = m_services.ui();
    if (page.handle <= 0) return;
    if (page.timeField >= 0) ui.SetCtrlVal(page.handle, page.timeField, time.view());
    const int table = page.declared->table;
    const int entries = int(page.entries.size());
    if (entries == 0) {
        FixedText<96> text;
        char t[8];
        formatUnsigned(t, sizeof t, unsigned(table));
        text << "TABLE " << t << " IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN";
        reportOnce(m_undefinedTables, table, text.view());
        return;
    }
    // No reason to stop: the loop still reads the surplus entries, so their bytes count in the
    // sum, and showField drops what has no control.
    if (entries > int(page.fields.size())) {
        FixedText<128> text;
        char t[8], n[8], f[8];
        formatUnsigned(t, sizeof t, unsigned(table));
        formatUnsigned(n, sizeof n, unsigned(entries));
        formatUnsigned(f, sizeof f, unsigned(page.fields.size()));
        text << "TABLE " << t << " HAS " << n << " ENTRIES, ITS PAGE SHOWS " << f;
        reportOnce(m_fieldsShort, table, text.view());
    }
    // Wraps at 256: bytes 200 and 100 leave 44.
    std::uint8_t sum = 0;
    for (int e = 0; e < entries; ++e) {
        std::uint32_t value = 0;
        // A refused entry leaves its field as it was and adds nothing to the sum.
        if (!readEntry(page, e, start, packet, value, &sum)) continue;
        // The last entry shows the 8-bit sum of every byte read, its own included.
        showField(page, std::size_t(e), e == entries - 1 ? double(sum) : double(value));
    }
}

void TableDumps::showQueldar(Page& page, int start, const std::uint8_t* packet,
                             const TimeText& time) {
    UserInterface& ui = m_services.ui();
    if (page.handle <= 0) return;
    if (page.timeField >= 0) ui.SetCtrlVal(page.handle, page.timeField, time.view());
    const int entries = int(page.entries.size());
    if (entries == 0) {
        reportOnce(m_undefinedTables, 8,
                   "TABLE 8 IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN");
        return;
    }
    for (int e = 0; e < entries; ++e) {
        // The block fills sixteen fields and is handled after the loop.
        if (e == kQueldarBlockEntry) continue;
        const Entry& d = page.entries[std::size_t(e)];
        if (e < kQueldarFirstTriple) {
            std::uint32_t value = 0;
            if (readEntry(page, e, start, packet, value, nullptr))
                showField(page, std::size_t(queldarField(e)), double(value));
            continue;
        }
        // A triple is shown as three separate bytes whatever length its definition gives, so the
        // bound is tested for three bytes here.
        const long at = long(start) + d.offset;
        if (d.offset < 0 || at + 3 > long(kPacketSize)) {
            std::uint32_t ignored = 0;
            readEntry(page, e, start, packet, ignored, nullptr); // reports it
            continue;
        }
        for (int j = 0; j < 3; ++j)
            showField(page, std::size_t(queldarField(e) + j), double(packet[at + j]));
    }
    // Entry 7 exists only from eight entries on; a shorter definition has no block to show.
    if (entries > kQueldarBlockEntry) {
        const Entry& d = page.entries[kQueldarBlockEntry];
        const long at = long(start) + d.offset;
        if (d.offset < 0 || at + kQueldarBlockBytes > long(kPacketSize)) {
            std::uint32_t ignored = 0;
            readEntry(page, kQueldarBlockEntry, start, packet, ignored, nullptr);
            return;
        }
        for (int j = 0; j < kQueldarBlockBytes; ++j)
            showField(page, std::size_t(kQueldarSingles + j), double(packet[at + j]));
    }
}

void TableDumps::showLimits(Page& page, const std::uint8_t* packet, const TimeText& time) {
    UserInterface& ui = m_services.ui();
    if (page.handle <= 0) return;
    if (page.timeField >= 0) ui.SetCtrlVal(page.handle, page.timeField, time.view());
    const int entries = int(page.entries.size());
    // The loop below asks for entries up to 30, and readEntry indexes them without a test of its
    // own.
    if (entries < kLimitBlockEntries) {
        reportOnce(m_undefinedTables, 10,
                   "TABLE 10 HAS FEWER THAN 31 ENTRIES IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN");
        return;
    }
    // Byte 14, just before the image, tells the halves apart: 10 marks the first, any other value
    // the second.
    const bool firstHalf = packet[14] == 10;
    // Either half gives every value field of the page its white background.
    for (int f : page.fields)
        ui.SetCtrlAttribute(page.handle, f, CtrlAttr::BackColor, int(colors::White));
    // Counts through skipped entries too, so a value has the same control whichever half arrives.
    // Block 0 takes fields 0 to 30 and each later block 17 more; block 10 starts at 184, and the
    // second packet begins at field 199.
    std::size_t field = 0;
    for (int block = 0; block < kLimitBlocks; ++block) {
        const int blockStart = kImageStart + kLimitBlockStride * block;
        for (int e = block == 0 ? 0 : kLimitChannelEntry; e < kLimitBlockEntries; ++e, ++field) {
            const bool inSecond =
                block > kLimitSplitBlock || (block == kLimitSplitBlock && e >= kLimitSplitEntry);
            if (inSecond == firstHalf) continue;
            // Positions run on over both packets, so the second one's are moved back: block 11
            // starts at 15 + 22 * 11 = 257 and is read from 1, plus the entry's offset.
            const int shift = inSecond ? kLimitSecondPacketShift : 0;
            std::uint32_t value = 0;
            if (readEntry(page, e, blockStart - shift, packet, value, nullptr))
                showField(page, field, double(value));
        }
    }
}

int TableDumps::TableDef(int table, const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    const ParameterTablePage* declared = nullptr;
    for (const ParameterTablePage& t : kParameterTables)
        if (t.table == table) declared = &t;
    const Databases& db = m_services.databases();
    const Control& button = m_services.ui().control(event.panel, event.control);
    const int e = entryOfButton(button);
    // Stays when the button's number has no entry in the table.
    std::string text = "Spare";
    if (e >= 0 && e < db.tableDefinitions().entryCount(table)) {
        text = db.TableLine(table, e).description();
        if (table == 10 && !text.empty() && (text[0] == '0' || text[0] == '\t'))
            text = "No Definition in database";
    }
    m_services.dialogs().MessagePopup(declared ? declared->popupTitle : "", text);
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
