/*
 * Feeds hand-built byte sequences and small in-memory command listings to the decoder and checks
 * two results: the text lines made from compact records, and the hazard scan's answer for whole
 * packets. The decoding tests need just a database object, while the scan tests run on a started
 * console because the scan may ask the operator or write to the log. Each test installs its
 * listing before the call that searches it.
 */
#include "cmd/CommandDecoder.h"
#include "cmd/CommandFixture.h"

namespace orv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sixteen heading lines, then the rows the searches may find.
std::string database(const std::string& rows) {
    std::string db;
    for (int i = 0; i < 16; ++i)
        db += "heading line " + std::to_string(i) + "\n";
    return db + rows;
}

TEST(CommandDecoding, a_function_code_row_names_the_record_and_the_rest_is_shown_raw) {
    Databases db;
    db.setCommandDatabase(database("BASE 0x205 ;0 unit\n"
                                   "NAME BASE 7 ;1 function seven\n"));
    // Unit 0x05 matches BASE 0x205, and length 2 covers 07 and 00. Code 7 selects NAME, whose
    // single byte is used up by the match, so 00 is left to print; the last 00 ends the list.
    Bytes records{0x05, 0x02, 0x07, 0x00, 0x00};
    EXPECT_EQ(CommandDecoder::decode(db, records.data(), records.size()),
              (std::vector<std::string>{"/NAME 00"}));
}

TEST(CommandDecoding, parameters_refine_the_name_and_a_zero_byte_ends_the_list) {
    Databases db;
    db.setCommandDatabase(database("BASE 0x205 ;0 unit\n"
                                   "LEVEL BASE 3 ;1 set a level\n"
                                   "LEVELNOMINAL LEVEL 0x0960 ;2 nominal level\n"
                                   "MODE BASE 4 ;1 mode\n"
                                   "MODEFAST MODE 2 ;1 fast\n"
                                   "PARTNER 0x301 ;0 partner unit\n"));
    // Function 3 with the 16-bit level 0x0960 written low byte first, an odd record with fill,
    // a partner record (bit 7), then the end.
    Bytes records{0x05, 0x03, 0x03, 0x60, 0x09, 0xFF, 0x05, 0x02, 0x04,
                  0x02, 0x81, 0x02, 0x09, 0x01, 0x00, 0x05, 0x01};
    // Both bytes 60 09 go into matching LEVELNOMINAL, so no raw bytes follow it. Unit 0x81 has bit
    // 7 set and its low bits are 1, which gives 0x301. The 05 01 after the zero byte must produce
    // no line.
    EXPECT_EQ(CommandDecoder::decode(db, records.data(), records.size()),
              (std::vector<std::string>{"/LEVELNOMINAL", "/MODEFAST", "/PARTNER 09 01"}));
}

TEST(CommandDecoding, records_that_run_past_the_data_end_the_list) {
    Databases db;
    db.setCommandDatabase(database("BASE 0x205 ;0 unit\n"));
    // The length claims 254 bytes but one remains; that byte is still shown, under the unit's name
    // because no row matches code 7.
    Bytes records{0x05, 0xFE, 0x07};
    auto lines = CommandDecoder::decode(db, records.data(), records.size());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "/BASE 07");
}

class HazardScanTest : public CommandFixture {};

TEST_F(HazardScanTest, two_hazardous_packets_ask_once_with_the_count) {
    startWithLink();
    // Replaces the listing startWithLink() installed, so it has to come after that call.
    m_console->databases().setCommandDatabase(database("BASE 0x280 ;0 unit\n"
                                                       "SAFE BASE 0 ;1\n"
                                                       "RESET BASE 1 ;1 H reset\n"
                                                       "ARM 0x281 ;0 H arming unit\n"));
    Bytes packets{0x12, 0x80, 0xC0, 0x00, 0x00, 0x01, 0x00, 0x01, // RESET
                  0x12, 0x80, 0xC0, 0x01, 0x00, 0x01, 0x00, 0x00, // SAFE
                  0x12, 0x81, 0xC0, 0x02, 0x00, 0x01, 0x00, 0x09, // ARM (its APID row)
                  0x00};
    // The question is whether to cancel, so "yes" makes the scan return 0 and "no" makes it return
    // 1.
    m_dialogs.answers = {"yes"};
    EXPECT_EQ(m_console->decoder().ScanScmForHazards(packets.data(), packets.size()), 0);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].title, "Warning, Hazardous SCM");
    EXPECT_EQ(m_dialogs.shown[0].text,
              "SCM Contains 2 hazardous command(s)!\nDo you want to cancel?");
    m_dialogs.answers = {"no"};
    EXPECT_EQ(m_console->decoder().ScanScmForHazards(packets.data(), packets.size()), 1);
    // Each packet is 8 bytes, so this passes SAFE alone: it returns 1 without asking, and the
    // dialog count stays at 2.
    EXPECT_EQ(m_console->decoder().ScanScmForHazards(packets.data() + 8, 8), 1);
    EXPECT_EQ(m_dialogs.shown.size(), 2u);
}

// The decoder keeps its index of the listing between scans; a new command database must not
// be judged by the old one's rows.
TEST_F(HazardScanTest, a_scan_after_the_command_database_changes_reads_the_new_rows) {
    startWithLink();
    Bytes reset{0x12, 0x80, 0xC0, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00};
    m_console->databases().setCommandDatabase(database("BASE 0x280 ;0 unit\n"
                                                       "RESET BASE 1 ;1 H reset\n"));
    m_dialogs.answers = {"no"};
    EXPECT_EQ(m_console->decoder().ScanScmForHazards(reset.data(), reset.size()), 1);
    EXPECT_EQ(m_dialogs.shown.size(), 1u);
    m_console->databases().setCommandDatabase(
        database("BASE 0x280 ;0 unit\n"
                 "RESET BASE 1 ;1 reset, no longer hazardous\n"));
    EXPECT_EQ(m_console->decoder().ScanScmForHazards(reset.data(), reset.size()), 1);
    // The result 1 alone would prove nothing, since a "no" answer gives it too; the unchanged
    // count shows that no question was asked.
    EXPECT_EQ(m_dialogs.shown.size(), 1u);
}

TEST_F(HazardScanTest, a_row_without_semicolon_is_a_database_error) {
    startWithLink();
    m_console->databases().setCommandDatabase(database("BASE 0x280 unit without a byte count\n"));
    Bytes packets{0x12, 0x80, 0xC0, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00};
    // A broken listing gives -1, distinct from the 0 of an operator's cancel.
    EXPECT_EQ(m_console->decoder().ScanScmForHazards(packets.data(), packets.size()), -1);
    EXPECT_EQ(takeLogTexts().back(), "DATABASE ERROR!");
}

} // namespace
} // namespace orv::test
