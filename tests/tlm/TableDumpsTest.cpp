// Table dumps (APID 513) on the sample mission: parameter tables laid out by the table
// definitions, memory listings, command sequences through the decoder, definition buttons.

#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdseq.h"
#include "ui/panels/Orval.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace orv::test {
namespace {

using P = ui::PanelId;
using Packet = std::array<std::uint8_t, 272>;
constexpr std::uint32_t kJune5 = 1401989258; // 2014 JUN  5 17:27:38 UTC

class TableDumpsTest : public ConsoleFixture {
  protected:
    void SetUp() override { start(); }

    // Builds an otherwise empty dump: the seconds in bytes 6 to 9, high byte first, the fraction
    // in 256ths in byte 10 and the table number in byte 11. The default fraction 128 is half a
    // second, hence the .50 in the expected times. Tests put table contents in from byte 15, so an
    // entry at table offset n is written at p[15 + n].
    static Packet dump(int table, std::uint8_t fraction = 128) {
        Packet p{};
        p[6] = std::uint8_t(kJune5 >> 24);
        p[7] = std::uint8_t(kJune5 >> 16);
        p[8] = std::uint8_t(kJune5 >> 8);
        p[9] = std::uint8_t(kJune5);
        p[10] = fraction;
        p[11] = std::uint8_t(table);
        return p;
    }
    void show(const Packet& p) { m_console->tableDumps().ShowTableDump(p.data()); }

    // Counts the numeric controls alone, in the order of the panel, so k is the position among the
    // value fields and not a control index. The kind is tested first; otherwise text boxes and
    // buttons would advance the count as well.
    const Control& field(P id, int k) { // the k-th numeric field of a page
        int seen = 0;
        for (const Control& c : ui().panel(panel(id)).controls)
            if (c.kind == ControlKind::Numeric && seen++ == k) return c;
        ADD_FAILURE() << "no numeric field " << k;
        // The function returns a reference, so the fallback has to outlive the call. ADD_FAILURE
        // does not end the test, and the caller goes on with this default control.
        static const Control none;
        return none;
    }
    double value(P id, int k) { return field(id, k).number; }
    const std::vector<std::string>& lines(ControlRef box) { return ui().control(box).lines; }
    int entries(int table) { return m_console->databases().tableDefinitions().entryCount(table); }
    // Fires the event through the user interface instead of calling a handler, so the button's
    // installed callback is tested with it.
    void press(ControlRef button) {
        ui().fireControlEvent({ui().panelOf(button), button.index, EventKind::Commit});
    }
};

TEST_F(TableDumpsTest, entry_fields_carry_the_entry_names_and_start_stale) {
    EXPECT_EQ(field(P::TABLE_PAGE_35, 0).label, "SysHKPeriod");
    EXPECT_EQ(field(P::TABLE_PAGE_39, 39).label, "IBurstChecksum");
    EXPECT_EQ(field(P::TABLE_PAGE_40, 7).label, "QldFlags");   // entry 8 after entries 0-6
    // The page's fields do not follow the entry numbers: entries 0 to 6 are fields 0 to 6, entry 8
    // is field 7, the sixteen bytes of entry 7 are fields 8 to 23, and entry 9 starts at field 24.
    EXPECT_EQ(field(P::TABLE_PAGE_40, 24).label, "QldStep00"); // entry 9, first of three
    EXPECT_EQ(field(P::TABLE_PAGE_42, 13).label, "QlmGlobal13");
    EXPECT_EQ(field(P::TABLE_PAGE_35, 0).backColor, colors::Stale);
    EXPECT_EQ(field(P::TABLE_PAGE_35, 15).backColor, colors::White); // no entry of SYSTEM's
    // Every table of the sample fits its page.
    EXPECT_EQ(entries(5), 40);
}

TEST_F(TableDumpsTest, a_system_entry_reads_its_bytes_little_endian_with_the_dump_time) {
    Packet p = dump(1);
    // The low byte comes first: 0x34 and 0x12 make 0x1234, which is 4660. The header's seconds
    // have the opposite order.
    p[15 + 2] = 0x34;
    p[15 + 3] = 0x12;
    show(p);
    EXPECT_EQ(value(P::TABLE_PAGE_35, 2), 4660);
    EXPECT_EQ(field(P::TABLE_PAGE_35, 2).backColor, colors::White);
    EXPECT_EQ(ui().control(ui::TABLE_PAGE_35::TIME).text, "2014 JUN  5 17:27:38.50");
}

TEST_F(TableDumpsTest, the_checksum_entry_shows_the_eight_bit_sum_of_the_table) {
    Packet p = dump(1);
    p[15] = 0xFF; // 0xFF + 0xFF + 0x01 = 0x1FF
    p[16] = 0xFF;
    p[15 + 15] = 0x01; // the checksum entry's own byte counts too
    show(p);
    // The field shows the sum worked out from the table, 0x1FF cut to its low eight bits, and not
    // the 1 stored in the checksum entry itself.
    EXPECT_EQ(value(P::TABLE_PAGE_35, entries(1) - 1), 255);
}

TEST_F(TableDumpsTest, a_dump_of_table_three_fills_the_later_tables_of_the_chain) {
    // Puts known zeros in the SYSTEM and MAG fields first, so that a stray write by the second
    // dump would show.
    show(dump(1)); // all zero
    Packet p = dump(3);
    // The tables lie one after another, and a dump starts with the table it names. Entered at
    // table 3, SWEA is at table offset 0, STE at 32, BURST at 80 and QUELDAR at 144; each index
    // below is that offset plus 15.
    p[15] = 3;    // SWEA entry 0
    p[47] = 4;    // STE entry 0
    p[95] = 5;    // BURST entry 0
    p[159] = 8;   // QUELDAR entry 0
    // Entered at table 1, MAG would follow SYSTEM's 16 bytes, at 15 + 16 = 31. In this dump the
    // byte belongs to SWEA, so MAG must not take it.
    p[31] = 0xEE; // where MAG would start when entered at table 1
    show(p);
    EXPECT_EQ(value(P::TABLE_PAGE_37, 0), 3);
    EXPECT_EQ(value(P::TABLE_PAGE_38, 0), 4);
    EXPECT_EQ(value(P::TABLE_PAGE_39, 0), 5);
    EXPECT_EQ(value(P::TABLE_PAGE_40, 0), 8);
    EXPECT_EQ(value(P::TABLE_PAGE_36, 0), 0); // MAG and SYSTEM unchanged
    EXPECT_EQ(value(P::TABLE_PAGE_35, 0), 0);
}

TEST_F(TableDumpsTest, the_queldar_table_shows_singles_its_block_and_triples) {
    Packet p = dump(8);
    p[15 + 26] = 0x10; // entry 8 (QldFlags, offset 26, two bytes)
    p[15 + 27] = 0x01;
    // The block gets the values 1 to 16, so its first and last fields, 8 and 23, show both the
    // start and the order of the bytes.
    for (int j = 0; j < 16; ++j)
        p[std::size_t(15 + 10 + j)] = std::uint8_t(j + 1); // entry 7's block at offset 10
    p[15 + 28] = 7;                                        // entry 9: three bytes
    p[15 + 29] = 8;
    p[15 + 30] = 9;
    show(p);
    // Two bytes, low one first: 0x10 and 0x01 make 0x110. The field comes before those of the
    // block although the entry's number is higher.
    EXPECT_EQ(value(P::TABLE_PAGE_40, 7), 0x110);
    EXPECT_EQ(value(P::TABLE_PAGE_40, 8), 1);
    EXPECT_EQ(value(P::TABLE_PAGE_40, 23), 16);
    EXPECT_EQ(value(P::TABLE_PAGE_40, 24), 7);
    EXPECT_EQ(value(P::TABLE_PAGE_40, 26), 9);
}

TEST_F(TableDumpsTest, the_limit_table_takes_two_packets) {
    Packet first = dump(10);
    first[14] = 10;
    // Blocks are 22 bytes apart, so an entry lies at 15 + 22 * block + its offset. Block 3 with
    // offset 17 gives byte 98.
    first[15 + 22 * 3 + 17] = 0x22;  // block 3, entry 15 (QlmRedLow, offset 17)
    // 15 + 220 + 35 = 270 is the last byte taken from the first packet; the next entry, at 271,
    // comes from the second. The two entries test both sides of that border.
    first[15 + 22 * 10 + 35] = 0x33; // block 10, entry 28 (offset 35): still the first packet
    Packet second = dump(10);
    second[15] = 0x44;                      // block 10, entry 29 (offset 36): byte 271 - 256
    second[15 + 22 * 14 + 37 - 256] = 0x55; // block 14, entry 30
    // Gives the field of an entry. Block 0 has 31 fields, for entries 0 to 30; each later block
    // has 17, for entries 14 to 30. Block 3, entry 15 is 31 + 17 * 2 + 15 - 14 = 66, and block 14,
    // entry 30 is 268.
    auto at = [](int block, int e) { return block == 0 ? e : 31 + 17 * (block - 1) + e - 14; };
    show(first);
    // The first packet already turns fields white whose values come with the second; until then
    // this one shows 0.
    EXPECT_EQ(field(P::TABLE_PAGE_42, at(14, 30)).backColor, colors::White); // every field
    EXPECT_EQ(value(P::TABLE_PAGE_42, at(14, 30)), 0);
    show(second);
    // Values from the first packet must survive the second, which fills in just the rest of the
    // table.
    EXPECT_EQ(value(P::TABLE_PAGE_42, at(3, 15)), 0x22);
    EXPECT_EQ(value(P::TABLE_PAGE_42, at(10, 28)), 0x33);
    EXPECT_EQ(value(P::TABLE_PAGE_42, at(10, 29)), 0x44);
    EXPECT_EQ(value(P::TABLE_PAGE_42, at(14, 30)), 0x55);
    EXPECT_EQ(field(P::TABLE_PAGE_42, at(14, 30)).backColor, colors::White);
}

TEST_F(TableDumpsTest, memory_listings_follow_their_clearing_and_address_rules) {
    Packet p = dump(18);
    // Byte 12 is the page; bytes 13 and 14 are the address, low byte first. The two top bits of
    // 0xC2 do not count, which leaves 0x234, shown in decimal as 564.
    p[12] = 3;
    p[13] = 0x34;
    p[14] = 0xC2;
    p[16] = 0xAB;
    show(p);
    const auto& listing = lines(ui::TABLE_PAGE_5::LISTING);
    // A header line and 16 rows of 16 bytes. A row is a three-digit hexadecimal address, a blank
    // and three characters per byte: 4 + 16 * 3 = 52.
    ASSERT_EQ(listing.size(), 17u);
    EXPECT_EQ(listing[0], "2014 JUN  5 17:27:38.50 Page:3 Adr:564");
    EXPECT_EQ(listing[1].substr(0, 10), "000 AB 00 ");
    EXPECT_EQ(listing[1].size(), 52u);
    EXPECT_EQ(listing[16].substr(0, 4), "0F0 ");
    EXPECT_TRUE(lines(ui::TABLE_PAGE_34::LISTING).empty()); // only its own panel

    // Without any clearing five dumps would leave 85 lines.
    for (int n = 0; n < 5; ++n)
        show(dump(9));
    EXPECT_EQ(lines(ui::TABLE_PAGE_41::LISTING).size(), 17u); // the fifth packet alone

    std::vector<std::string> firsts;
    for (int n = 0; n < 5; ++n) {
        show(dump(16));
        firsts.push_back(lines(ui::TABLE_PAGE_43::LISTING)[1].substr(0, 3) + "-" +
                         lines(ui::TABLE_PAGE_43::LISTING)[16].substr(0, 3));
    }
    EXPECT_EQ(firsts,
              (std::vector<std::string>{"000-0F0", "100-1F0", "200-2F0", "300-3F0", "000-0F0"}));
    EXPECT_EQ(lines(ui::TABLE_PAGE_43::LISTING)[0], "2014 JUN  5 17:27:38.50");
}

TEST_F(TableDumpsTest, sequence_dumps_decode_two_sequences_into_their_panels) {
    // IDPUSeqStart 4: APID 0x203, two data bytes; then the end of the records.
    Packet p = dump(32 + 4);
    // The APID has its low byte first, 03 02 for 0x203. The same record is put at 15 and, 128
    // bytes on, at 143, where the second sequence begins.
    const std::uint8_t rec[] = {0x03, 0x02, 0x01, 0x04};
    std::copy(std::begin(rec), std::end(rec), p.begin() + 15);
    std::copy(std::begin(rec), std::end(rec), p.begin() + 143);
    // A line left from before, to show that the panel is emptied before the decoded sequence is
    // written.
    ui().InsertTextBoxLine(ui::SEQ_PAGE_6::SEQ_TEXT, -1, "old");
    show(p);
    EXPECT_EQ(lines(ui::SEQ_PAGE_5::SEQ_TEXT), (std::vector<std::string>{"/IDPUSeqStart 04"}));
    EXPECT_EQ(lines(ui::SEQ_PAGE_6::SEQ_TEXT), (std::vector<std::string>{"/IDPUSeqStart 04"}));

    // Table numbers from 32 carry sequences: 36 holds 4 and 5, 63 holds 31. A sequence is shown on
    // the panel numbered one higher.
    show(dump(63)); // sequence 31 alone, empty
    EXPECT_TRUE(lines(ui::SEQ_PAGE_32::SEQ_TEXT).empty());
}

TEST_F(TableDumpsTest, the_unit_byte_order_is_restored_for_the_header) {
    m_console->config().packetByteOrder = 1;
    Packet p = dump(0);
    // Swaps the pairs holding the time, fraction and table number. The rest of the packet is zero,
    // so swapping it would make no difference.
    for (int i = 6; i < 12; i += 2)
        std::swap(p[std::size_t(i)], p[std::size_t(i + 1)]);
    show(p);
    EXPECT_EQ(lines(ui::TABLE_PAGE_34::LISTING)[0], "2014 JUN  5 17:27:38.50 Page:0 Adr:0");
}

TEST_F(TableDumpsTest, a_table_number_without_a_page_is_reported_once_and_changes_nothing) {
    // Drops the lines logged during start-up, so that the comparison below sees those of the dumps
    // alone.
    takeLogTexts();
    // The repeated 7 must add no second line, while 200 still gets its own: the report is made
    // once per table number, not once in all.
    for (int table : {7, 7, 200})
        show(dump(table));
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{
                                  "TABLE DUMP OF TABLE 7 IGNORED: NO PAGE SHOWS THAT TABLE",
                                  "TABLE DUMP OF TABLE 200 IGNORED: NO PAGE SHOWS THAT TABLE"}));
    EXPECT_EQ(field(P::TABLE_PAGE_35, 0).backColor, colors::Stale);
}

TEST_F(TableDumpsTest, an_entry_outside_the_packet_is_reported_once_not_read) {
    // Entry 1 starts at offset 300, beyond the 272 bytes of a packet. Only table 1 is defined, so
    // the dump's way along the chain also meets tables 2, 3, 4, 5 and 8 without a definition; each
    // is named once for the two dumps.
    m_console->databases().setTableDefinitions("(ID=1)\nhead\n0\t1\tA\tU\t0\tFirst\n"
                                               "300\t2\tFar\tU\t0\tBeyond the packet\n"
                                               "1\t1\tSum\tU\t0\tChecksum\n(ID=16)\n");
    takeLogTexts();
    show(dump(1));
    show(dump(1));
    EXPECT_EQ(takeLogTexts(),
              (std::vector<std::string>{
                  "TABLE 1 ENTRY 1 LIES OUTSIDE THE DUMP PACKET: CHECK "
                  "VANTOR_TBL.TXT",
                  "TABLE 2 IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN",
                  "TABLE 3 IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN",
                  "TABLE 4 IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN",
                  "TABLE 5 IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN",
                  "TABLE 8 IS NOT DEFINED IN VANTOR_TBL.TXT: ITS DUMP IS NOT SHOWN"}));
}

TEST_F(TableDumpsTest, a_table_longer_than_its_page_is_reported_once_and_keeps_its_page) {
    std::string definitions = "(ID=1)\nhead\n";
    // Eighteen one-byte entries for a page of 16 fields, so entries 16 and 17 have nowhere to go.
    for (int e = 0; e < 18; ++e)
        definitions += std::to_string(e) + "\t1\tE" + std::to_string(e) + "\tU\t0\tEntry\n";
    m_console->databases().setTableDefinitions(definitions + "(ID=16)\n");
    takeLogTexts();
    Packet p = dump(1);
    p[15 + 15] = 9;
    show(p);
    show(p);
    const auto logged = takeLogTexts();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "TABLE 1 HAS 18 ENTRIES, ITS PAGE SHOWS 16");
    // The log also holds lines about the undefined tables after this one, so the repeat is looked
    // for by counting this line rather than by the log's size.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), logged[0]), 1);
    EXPECT_EQ(value(P::TABLE_PAGE_35, 15), 9); // the fields it has are filled
}

TEST_F(TableDumpsTest, definition_buttons_show_the_description_or_spare) {
    const struct {
        ControlRef button;
        const char* title;
        const char* text;
    } cases[] = {
        {ui::TABLE_PAGE_35::DEF_2, "SYSTEM Table Dump", "Watchdog period in ms"},
        {ui::TABLE_PAGE_35::DEF_15, "SYSTEM Table Dump", "Spare"},
        {ui::TABLE_PAGE_40::DEF_7, "QUELDAR Table Dump", "Sixteen-byte configuration block"},
        {ui::TABLE_PAGE_42::DEF_22, "QUELDAR Limit Table", "No Definition in database"},
        {ui::TABLE_PAGE_42::DEF_15, "QUELDAR Limit Table", "Red low limit"},
    };
    for (const auto& c : cases) {
        // Emptied for each button, so the size of 1 below means one dialog per press.
        m_dialogs.shown.clear();
        press(c.button);
        ASSERT_EQ(m_dialogs.shown.size(), 1u);
        EXPECT_EQ(m_dialogs.shown[0].title, c.title);
        EXPECT_EQ(m_dialogs.shown[0].text, c.text);
    }
}

TEST_F(TableDumpsTest, a_silent_processing_unit_makes_the_dumped_fields_stale) {
    show(dump(1));
    // The fields start stale, so they must be seen white first; otherwise the last check would
    // pass without the notification doing anything.
    ASSERT_EQ(field(P::TABLE_PAGE_35, 0).backColor, colors::White);
    m_console->supervisor().markUnitDisplaysStale.notify();
    EXPECT_EQ(field(P::TABLE_PAGE_35, 0).backColor, colors::Stale);
}

} // namespace
} // namespace orv::test
