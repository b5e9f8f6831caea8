/*
 * Loads small command files from text and checks how rows are found by name, taken apart into
 * expansion, hazard and byte count, and found again by code. One load serves two views: the name
 * lookup covers the whole file, whereas the code table leaves out the first and last 16 lines.
 * Rows are numbered from 0 at the top of the file, so the first body row is 16.
 */
#include "db/CommandDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// A command file with the 16-line heading and trailer around the given body.
std::string withFrame(const std::string& body) {
    std::string s;
    for (int i = 0; i < 16; ++i)
        s += "heading line " + std::to_string(i) + "\n";
    s += body;
    for (int i = 0; i < 16; ++i)
        s += "trailer line " + std::to_string(i) + "\n";
    return s;
}

TEST(CommandDatabase, name_lookup_is_case_blind_whole_word_and_first_wins) {
    CommandDatabase db;
    db.load(withFrame("NOOP 0x200 ;0 first\nNOOP 0x201 ;0 dead duplicate\nNOSEMI 0x202\n"));
    EXPECT_EQ(db.FindCommandRow("noop"), 16);
    EXPECT_EQ(db.FindCommandRow("NOOP"), 16);
    EXPECT_EQ(db.FindCommandRow("Noop 5 6"), 16);
    EXPECT_EQ(db.FindCommandRow("NOO"), -1);
    EXPECT_EQ(db.FindCommandRow("NOOPX"), -1);
    EXPECT_EQ(db.FindCommandRow("NOSEMI"), -1) << "a row without ';' is not usable";
    EXPECT_EQ(db.FindCommandRow("heading"), -1) << "the first 'heading' line has no ';'";
}

TEST(CommandDatabase, hazard_marker_expansion_and_byte_count) {
    struct Case {
        const char* line;
        bool hazardous;
        const char* expansion;
        long long bytes;
    };
    // The marker is an H with a blank on both sides, so neither ;H Reset nor an H at the end of
    // the line counts. The expansion stops at the marker or the semicolon, whichever comes first.
    // The byte count follows C number prefixes: 0x10 is 16 and 010 is octal 8.
    const Case cases[] = {
        {"X 0x2A5 ;1 H Reset", true, "0x2A5 ", 1},
        {"X 0x2A5 ;H Reset", false, "0x2A5 ", 0},
        {"X Y 5 ;2", false, "Y 5 ", 2},
        {"X 0x2A5 H 7 ;1 marker before the semicolon", true, "0x2A5 ", 1},
        {"X 0x2A5 ;0x10", false, "0x2A5 ", 16},
        {"X 0x2A5 ;010", false, "0x2A5 ", 8},
        {"X 0x2A5 ;12 H Reset", true, "0x2A5 ", 12},
        {"X 0x2A5 ;12 H", false, "0x2A5 ", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommandDatabase::isHazardous(c.line), c.hazardous);
        EXPECT_EQ(CommandDatabase::expansionOf(c.line), c.expansion);
        EXPECT_EQ(CommandDatabase::byteCountOf(c.line), c.bytes);
    }
}

TEST(CommandDatabase, code_table_takes_body_rows_with_a_leading_non_zero_number) {
    CommandDatabase db;
    db.load(withFrame("BASE 0x205 ;0\nZERO 0 ;0\nMACRO BASE 7 ;1\nOTHER 0x305 ;0\n"));
    // ZERO has the value 0 and MACRO starts with a name, so BASE and OTHER remain.
    ASSERT_EQ(db.codeTable().size(), 2u);
    EXPECT_EQ(db.CommandNameForCode(0x205), "BASE");
    EXPECT_EQ(db.CommandNameForCode(0x305), "OTHER");
    EXPECT_EQ(db.CommandNameForCode(0x206), "Can't Find APID!");
    // The listing keeps heading and trailer: 16 + 4 + 16 lines.
    EXPECT_EQ(db.ListingCount(), 36);
    EXPECT_EQ(db.ListingLine(16), "BASE 0x205 ;0");
}

TEST(CommandDatabase, a_32_line_file_has_an_empty_code_table_but_every_name_is_found) {
    std::string s;
    for (int i = 0; i < 32; ++i)
        s += "CMD" + std::to_string(i) + " 0x2" + std::to_string(10 + i) + " ;0\n";
    CommandDatabase db;
    db.load(s);
    // Heading and trailer together take up the 32 lines, which leaves no body row for the table.
    EXPECT_TRUE(db.codeTable().empty());
    EXPECT_EQ(db.FindCommandRow("cmd31"), 31);
    EXPECT_EQ(db.FindCommandRow("CMD0"), 0);
}

} // namespace
} // namespace orv
