/*
 * Checks the functions that turn a label, and for the partner's digital pages also the text shown
 * in the field, into the title and text of a detail pop-up, without a console or a page. SetUp
 * builds small telemetry, SEP and QUELDAR databases from tab-separated text, and the tests call
 * the functions on them and compare the whole result. Many expected texts depend on where a row
 * stands and not just on its name, so rows cannot be added or moved freely. The test at the end
 * needs no database and checks how shown text becomes bits.
 */
#include "tlm/DetailTexts.h"
#include "db/Databases.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// An 18-column point row with its four limits and description.
std::string row(const std::string& name, const std::string& rl, const std::string& yl,
                const std::string& yh, const std::string& rh, const std::string& desc) {
    // Counted from 0, the limits are columns 8 to 11 and the description is column 12. An empty
    // limit keeps its tab, so the description does not move.
    return name + "\tUW\t12\t16\tLIN\t1\t0\tV\t" + rl + "\t" + yl + "\t" + yh + "\t" + rh + "\t" +
           desc + "\tIDPU\t\t\tHK512\t-\n";
}

DetailPopup popup(std::string title, std::string text) {
    return {title, text};
}

// A new m_db is filled for each test, so a test can exchange one of its databases without
// disturbing the others.
class DetailTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Row 0 has a part of its own: PartnerUnitDescription falls back to it for a label it does
        // not find.
        std::string t = row("IHEADING", "", "", "", "", "the first row");
        t += row("IQUIET", "", "", "", "", "A point without limits");
        t += row("IWARM", "-5", "", "40", "45", "A temperature");
        t += row("INONE", "NONE", "", "", "", "A limit that is switched off");
        // This row can be found by name but ends after five columns, so it has no description
        // column. That is a different case from a label in no row.
        t += "ISHORT\tUW\t12\t16\tonly a few columns\n";
        // Status-word blocks are looked for from row 166 on.
        for (int r = int(5); r < Databases::kStatusBlockFirstRow; ++r)
            t += row("IFILL" + std::to_string(r), "", "", "", "", "filler");
        // The five rows before the loop are rows 0 to 4 and the loop fills 5 to 165, which puts
        // this heading on row 166. Another point row above needs a higher start value in the loop,
        // or the blocks move down.
        t += "InterfaceEnables\tSTATUS\tCODES\tMeanings of the enables\n"; // row 166
        // These four rows only take up offsets 1 to 4, so that the row labelled 5 really lies five
        // rows below its heading, on row 171.
        t += "GGGGGGGG\tcodes 0\nGGGGGGGG\tcodes 1\nGGGGGGGG\tcodes 2\nGGGGGGGG\tcodes 3\n";
        t += "\t5\tSEPTMO\tBit 7: timeout monitoring enabled\n"; // block + 5
        // With three tabs asked for, this row has no description to give and leads to the error
        // pop-up.
        t += "\t6\tTwo tabs only\n";                             // block + 6
        t += "IMagHKP\tSTATUS\tCODES\tMagnetometer word\n";      // row 173
        t += "G\tc\nG\tc\nG\tc\nG\tc\n";
        // Here the description follows the second tab, which is why the tests pass 2 for this
        // block and 3 for the other. It is also the last row, 178, so larger offsets run off the
        // end.
        t += "\t5\tHKB7: Bit 7: range high\n";
        m_db.setTelemetryDatabase(t);

        std::string sep = row("SEP_LBTemp", "", "", "50", "", "Logic board temperature");
        sep += row("SEP_P26DMon", "", "", "", "", "Digital 2.6 V monitor");
        m_db.setSepDatabase(sep);

        // The place of the rows matters here too. The state rows follow PHV_RAMP_STATUS directly,
        // and a value of 2 selects the second row below it. A description that opens with a quote
        // goes on in the rows after it, and a quote further inside becomes a line break on page 5.
        m_db.setQueldarDatabase("QUELDAR digital housekeeping\tRaw\tByte\tBits\tExplanation\n"
                                "PHV_RAMP_STATUS\tUB\t19\t8\tRamp state; the value selects a row\n"
                                "1\tRamping up\n"
                                "2\tAt target\n"
                                "x\tnot a value row\n"
                                "PQUELDARSW_STATUS1\tUW\t13\t16\t\"Software status word 1\n"
                                "1xxxxxxx Bit 7\nx1xxxxxx Bit 6\nxx1xxxxx Bit 5\nxxx1xxxx Bit 4\n"
                                "xxxx1xxx Bit 3\nxxxxx1xx Bit 2\nxxxxxx1x Bit 1\nxxxxxxx1 Bit 0\n"
                                "PMODE\tUB\t20\t8\t\"Operating mode\n"
                                "  modes: 0 standby\"1 science\n"
                                "PANA00_FLAGS\tUB\t148\t8\t\"B7 Alarm flags of channel 00\n"
                                "B6\tspare\nB5\tspare\nB4\tRed limit\"red alarm\nB3\tYellow\n"
                                "B2\tLow\nB1\tHigh\nB0\tLatched\n"
                                "PPAC_FLAGS\tUB\t140\t8\tPAC alarm flags\n"
                                "B7\ts\nB6\ts\nB5\ts\nB4\tDischarge\nB3\ts\nB2\ts\nB1\ts\nB0\ts\n"
                                "B9\tone row too many\n"
                                "PLAST\tUB\t23\t8\tLast command\n"
                                "PBOUND\tUB\t24\t8\tThe search bound\n");
    }
    Databases m_db;
};

// The wanted title counts only for a row with some limit text; without any, both choices give
// "Description". The label is matched in any letter case but shown as the caller wrote it, so
// "inone" finds INONE and is titled "inone".
TEST_F(DetailTexts, telemetry_rows_with_and_without_limits) {
    using L = LimitsTitle;
    struct Case {
        const char* label;
        LimitsTitle title;
        DetailPopup shown;
    } cases[] = {
        // All four limit columns empty: the description alone, under "Description".
        {"IQUIET", L::Label, popup("Description", "A point without limits")},
        {"IQUIET", L::Description, popup("Description", "A point without limits")},
        // Any limit present: all four labels, empty ones with empty values.
        {"IWARM", L::Label, popup("IWARM", "A temperature\nRL:-5  YL:  YH:40  RH:45")},
        {"IWARM", L::Description, popup("Description", "A temperature\nRL:-5  YL:  YH:40  RH:45")},
        // A limit switched off is still text of the row.
        {"inone", L::Label, popup("inone", "A limit that is switched off\nRL:NONE  YL:  YH:  RH:")},
        {"INOWHERE", L::Label, popup("Description", "Spare or not found")},
        {"ISHORT", L::Label, popup("Error!", "Database item not found!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TelemetryRowDescription(m_db, c.label, c.title), c.shown);
    }
}

// The digits at the start of the label are the distance from the block row: "5" in
// InterfaceEnables reads row 166 + 5 = 171, and "5 (bit 7)" reads the same one. For IMagHKP, 400
// would be row 573, far past the end, and the fourteen-digit label does not fit a 32-bit int, so
// it must end in the error pop-up and not wrap round to some row.
TEST_F(DetailTexts, status_bits_are_read_below_their_block_row) {
    struct Case {
        const char* block;
        const char* label;
        int tabs;
        std::optional<DetailPopup> shown;
    } cases[] = {
        {"InterfaceEnables", "5", 3, popup("Description", "Bit 7: timeout monitoring enabled")},
        {"IMagHKP", "5", 2, popup("Description", "HKB7: Bit 7: range high")},
        // Offset 0, or a label without leading digits, is the block row itself.
        {"InterfaceEnables", "0", 3, popup("Description", "Meanings of the enables")},
        {"InterfaceEnables", "bit", 3, popup("Description", "Meanings of the enables")},
        {"InterfaceEnables", "5 (bit 7)", 3,
         popup("Description", "Bit 7: timeout monitoring enabled")},
        {"InterfaceEnables", "6", 3, popup("Error!", "Database item not found!")},
        // Past the last row there is nothing to read.
        {"IMagHKP", "400", 2, popup("Error!", "Database item not found!")},
        {"IMagHKP", "99999999999999", 2, popup("Error!", "Database item not found!")},
        // A status word without a block row shows nothing; rows before 166 are not blocks.
        {"QueldarEnables", "5", 3, std::nullopt},
        {"IFILL100", "0", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " " + c.label);
        // An empty optional equals only another empty one, so a block that is not found is kept
        // apart from the error pop-up. IFILL100 is a good probe for this, as the filler rows carry
        // their row number and it does exist, in row 100.
        EXPECT_EQ(StatusBitDescription(m_db, c.block, c.label, c.tabs), c.shown);
    }
}

// The single limit YH:50 is enough to list all four and to let the caller's choice of title count.
TEST_F(DetailTexts, sep_rows_are_titled_by_their_caller) {
    EXPECT_EQ(SepRowDescription(m_db, "SEP_LBTemp", LimitsTitle::Description),
              popup("Description", "Logic board temperature\nRL:  YL:  YH:50  RH:"));
    EXPECT_EQ(SepRowDescription(m_db, "SEP_LBTemp", LimitsTitle::Label),
              popup("SEP_LBTemp", "Logic board temperature\nRL:  YL:  YH:50  RH:"));
    EXPECT_EQ(SepRowDescription(m_db, "SEP_P26DMon", LimitsTitle::Label),
              popup("Description", "Digital 2.6 V monitor"));
    // A temperature of the processing unit has no SEP row.
    EXPECT_EQ(SepRowDescription(m_db, "ISTEUTemp", LimitsTitle::Label),
              popup("Description", "Spare or not found"));
}

// Unlike the other row texts, the title is the label even without limits, and their absence gets a
// line of its own.
TEST_F(DetailTexts, partner_unit_rows_say_when_they_have_no_limits) {
    EXPECT_EQ(PartnerUnitDescription(m_db, "IWARM"),
              popup("IWARM", "A temperature\nRL:-5  YL:  YH:40  RH:45"));
    EXPECT_EQ(PartnerUnitDescription(m_db, "IQUIET"),
              popup("IQUIET", "A point without limits\nNo limits in database"));
    // A label in no row explains row 0.
    EXPECT_EQ(PartnerUnitDescription(m_db, "PNOWHERE"),
              popup("PNOWHERE", "the first row\nNo limits in database"));
    EXPECT_EQ(PartnerUnitDescription(m_db, "ISHORT"), popup("Error!", "Database item not found!"));
}

// The label may stand anywhere in the name, so "IDPU_01E" finds S_CUR_IDPU_01E, but the letter
// case must agree. "S_CUR_IDPU" occurs in four rows; the first three use up the limit although
// only one of them adds text, so "fourth row" is left out.
TEST_F(DetailTexts, spacecraft_points_give_up_to_three_descriptions) {
    m_db.setSpacecraftDatabase("S_CUR_IDPU_00B\tIDPU current\t5\t0\t8\n"
                               "S_CUR_IDPU_00C\t\t5\t0\t8\n"
                               "\tS_CUR_IDPU_01C\tstarts with a tab\n"
                               "S_CUR_IDPU_01E\tfourth row\t5\n"
                               "s_cur_idpu_00D\tlower case\t1\n");
    EXPECT_EQ(SpacecraftDescription(m_db, "S_CUR_IDPU").text, "IDPU current");
    EXPECT_EQ(SpacecraftDescription(m_db, "IDPU_01E").text, "fourth row");
    EXPECT_EQ(SpacecraftDescription(m_db, "s_cur").text, "lower case");
    // A label in no row still gives a pop-up, with an empty text.
    EXPECT_EQ(SpacecraftDescription(m_db, "S_TMP"), popup("Description", ""));
}

// The page number decides how a row is read: PMODE gives its first line with the quote on page 2,
// but the whole description without it on page 5. Bit lists use the low byte of the hexadecimal
// value, so 1A3 counts as A3, 10100011, and sets B7, B5, B1 and B0. When the description itself
// starts with B7, it is the line of bit 7 and only seven more rows follow.
TEST_F(DetailTexts, partner_digital_pages) {
    struct Case {
        int page;
        const char* label;
        const char* shown;
        const char* text;
    } cases[] = {
        // Page 1: the high-voltage states name the row their value selects.
        {1, "PHV_RAMP_STATUS", "0", "Ramp state; the value selects a row"},
        {1, "PHV_RAMP_STATUS", "2", "2\tAt target"},
        {1, "PHV_RAMP_STATUS", "3", "Value out of range!"},  // a row not beginning with a digit
        {1, "PHV_RAMP_STATUS", "FF", "Value out of range!"}, // past the search bound
        {1, "PQUELDARSW_STATUS1", "00",
         "Software status word 1\n1xxxxxxx Bit 7\nx1xxxxxx Bit 6\nxx1xxxxx Bit 5\nxxx1xxxx Bit "
         "4\nxxxx1xxx Bit 3\nxxxxx1xx Bit 2\nxxxxxx1x Bit 1\nxxxxxxx1 Bit 0"},
        {1, "PLAST", "12", "Last command"},
        {2, "PMODE", "00", "\"Operating mode"},
        // A name in no row explains row 0.
        {3, "PNOWHERE", "00", "Explanation"},
        // Page 5: the time, a plain point, a continuation row and two bit lists.
        {5, "UTC (CCSDS_PKT_TIME)", "", "UTC Seconds since epoch (1-1-1958)"},
        {5, "PLAST", "00", "Last command"},
        {5, "PMODE", "00", "Operating mode\n  modes: 0 standby\n1 science"},
        {5, "PANA00_FLAGS", "18",
         "0  B7 Alarm flags of channel 00\n0  B6\tspare\n0  B5\tspare\n1  B4\tRed limit\nred "
         "alarm\n1  B3\tYellow\n0  B2\tLow\n0  B1\tHigh\n0  B0\tLatched"},
        // Without "B7" in its description the first bit row carries bit 7; a ninth is not listed.
        {5, "PPAC_FLAGS", "1A3",
         "PAC alarm flags\n1  B7\ts\n0  B6\ts\n1  B5\ts\n0  B4\tDischarge\n0  B3\ts\n0  B2\ts\n1  "
         "B1\ts\n1  B0\ts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.label + " " + c.shown);
        EXPECT_EQ(PartnerDigitalDescription(m_db, c.page, c.label, c.shown),
                  popup("Description", c.text));
    }
}

// The text is read as hexadecimal in either letter case and only the last eight bits count, so 1A3
// gives the bits of A3. Text without a hexadecimal digit, such as the dashes, counts as zero.
TEST(DetailBits, the_low_byte_of_the_shown_text_bit_7_first) {
    EXPECT_EQ(BitCharacters("18"), "00011000");
    EXPECT_EQ(BitCharacters("1A3"), "10100011");
    EXPECT_EQ(BitCharacters("ff"), "11111111");
    EXPECT_EQ(BitCharacters(""), "00000000");
    EXPECT_EQ(BitCharacters("----"), "00000000");
}

} // namespace
} // namespace orv
