/*
 * Gives hand-written database texts to the readers and checks the values, names and notices that
 * come back. The telemetry and SEP readers look for marker lines and take coefficients from the
 * lines after them; a section that is not found leads to a notice. The coefficients fill
 * ConversionParameters, from which the conversion functions compute, and Databases adds the supply
 * values last stored. SequenceTable and TableDefinitions answer a load with an empty text on
 * success and with the reason otherwise.
 */
#include "db/ApidList.h"
#include "db/CoefficientLines.h"
#include "db/Conversions.h"
#include "db/Databases.h"
#include "db/ErrorMessages.h"
#include "db/SequenceTable.h"
#include "db/SpacecraftTable.h"
#include "db/TableDefinitions.h"
#include "db/TelemetryDatabaseReader.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

std::string lines(int n, const std::string& text = "filler") {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += text + "\n";
    return s;
}

TEST(CoefficientPatterns, read_the_value_after_a_name_or_a_column) {
    // Pattern A skips leading blanks, takes one character as the name and reads the number right
    // after it.
    EXPECT_DOUBLE_EQ(coefficientPatternA("b 1.5E-3\tfirst order"), 0.0015);
    EXPECT_DOUBLE_EQ(coefficientPatternA("12 1.5"), 2.0)
        << "the name's second character is the value";
    EXPECT_DOUBLE_EQ(coefficientPatternA("  a\t-245.0\tconstant"), -245.0);
    EXPECT_DOUBLE_EQ(coefficientPatternA("a\tnot a number"), 0.0);
    // Pattern B reads the number after the first tab, pattern C the one after the second.
    EXPECT_DOUBLE_EQ(coefficientPatternB("S4 name\t2.1\tper volt"), 2.1);
    EXPECT_DOUBLE_EQ(coefficientPatternC("LET_T\ta\t-52.3\tconstant"), -52.3);
    // With true the text up to the first tab is skipped as a name. Reading ends at the first word
    // that is not a number, and the values not reached stay 0.
    EXPECT_EQ(coefficientRow("N_SIT_HVMon\t1 2.5 -3\t4", true),
              (std::array<double, 4>{1, 2.5, -3, 4}));
    EXPECT_EQ(coefficientRow("232.0 0.05 x", false), (std::array<double, 4>{232.0, 0.05, 0, 0}));
}

// Point rows, the marker, and sections whose YSI marker stands on line `ysiLine` after it.
std::string telemetryWithYsiOn(int ysiLine) {
    std::string s = "POINT\tUB\t12\n" + std::string("Temperature conversions\n");
    // One filler fewer than ysiLine puts YSI exactly that many lines below the marker line: no
    // filler for 1, 148 for 149.
    s += lines(ysiLine - 1);
    s += "YSI\na 25\nb 0\nc 0\nd 0\ne 0\nf 0\n";
    s += "RTD\na 1\nb 2\nc 3\nd 99\nMAG\na 4\nb 0\nc 0\nd 0\ne 0\nf 0\n";
    s += "STEUa\nS0\t1.5\nS1\t9\nS2\t9\nS3\t2\nS4\t3\nS5\t4\n";
    return s;
}

TEST(TelemetryReader, ysi_marker_must_be_within_149_lines_of_the_marker_line) {
    const TelemetryDatabaseContent found = readTelemetryDatabase(telemetryWithYsiOn(149));
    EXPECT_EQ(found.parameters.ysi[0], 25.0);
    EXPECT_EQ(found.rows.size(), 1u);
    const TelemetryDatabaseContent missed = readTelemetryDatabase(telemetryWithYsiOn(150));
    // One line further down the section is missed: its parameters stay 0, a notice is given and
    // quitting is requested.
    EXPECT_EQ(missed.parameters.ysi[0], 0.0);
    ASSERT_FALSE(missed.notices.empty());
    EXPECT_EQ(missed.notices[0],
              (DbNotice{"VANTOR Database", "There was a problem reading YSI parameters!"}));
    EXPECT_TRUE(missed.quitRequested);
}

TEST(TelemetryReader, reads_rtd_mag_and_steu_and_skips_the_fourth_rtd_line) {
    const TelemetryDatabaseContent c = readTelemetryDatabase(telemetryWithYsiOn(1));
    // The RTD section has four lines but three coefficients; the 99 on the fourth must not turn up
    // here or as the first MAG value.
    EXPECT_EQ(c.parameters.rtd, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(c.parameters.mag[0], 4.0);
    EXPECT_EQ(c.parameters.steu, (std::array<double, 6>{1.5, 9, 9, 2, 3, 4}));
    // The file is short, so the sequence names are missing: one notice, after the sections.
    ASSERT_EQ(c.notices.size(), 1u);
    EXPECT_EQ(c.notices[0].text, "There was a problem reading ICmdSeqMask Bit defintions!");
}

TEST(TelemetryReader, sequence_names_come_from_the_lines_after_byte_22000) {
    std::string s = telemetryWithYsiOn(1);
    // Pads the text to ten characters past kSequenceNamesByte, so that the SEQ lines begin beyond
    // it. The subtraction is unsigned, so the text before it must stay short or the count wraps to
    // a huge number.
    s += std::string(kSequenceNamesByte - s.size() + 10, '#') + "\n";
    // This line has its name in the fourth column, the 31 that follow have theirs in the third.
    s += "SEQ\tbit 31\tslot\tIDPUPwrWarn\tfirst\n";
    for (int k = 1; k < 32; ++k)
        s += "SEQ\tbit\tName" + std::to_string(k) + "\tmore\n";
    const TelemetryDatabaseContent c = readTelemetryDatabase(s);
    EXPECT_TRUE(c.notices.empty());
    EXPECT_EQ(c.sequenceNames[0], "IDPUPwrWarn");
    EXPECT_EQ(c.sequenceNames[31], "Name31");
    // Placed before byte 22000, the same lines are not found.
    std::string early =
        telemetryWithYsiOn(1) + "SEQ\tbit 31\tslot\tIDPUPwrWarn\n" + std::string(23000, '#') + "\n";
    // The file is longer than 22000 bytes here too; what counts is where the lines stand.
    EXPECT_FALSE(readTelemetryDatabase(early).sequenceNamesFound);
}

TEST(SepReader, reads_let_sep_and_the_nine_sit_rows) {
    std::string s = "SEP_A\t1\nTOTAL BYTES\t1\n";
    // The first three lines have their number in the third column, the last three right after a
    // one-letter name.
    s += "N_LET_Temp0\nL\ta\t1\nL\tb\t2\nL\tc\t3\nd 4\ne 5\nf 6\n";
    s += "N_SEP_APRBTemp\nP\ta\t7\nP\tb\t0\nP\tc\t0\nd 0\ne 0\nf 8\n";
    s += "N_SIT_HVMon\t1 2 3 4\n";
    for (int r = 1; r < 8; ++r)
        s += "N_ROW\t" + std::to_string(4 * r) + " 0 0 0\n";
    // The ninth row has no name column, so reading starts with its first number.
    s += "32 33 34 35\n";
    Databases db;
    EXPECT_TRUE(db.setSepDatabase(s).empty());
    const ConversionParameters& p = db.conversionParameters();
    EXPECT_EQ(p.let, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(p.sep[0], 7.0);
    EXPECT_EQ(p.sep[5], 8.0);
    EXPECT_EQ(p.sit[3], 4.0);
    // Row r starts at index 4 * r, so row 7 has its 28 at index 28, and row 8 ends at index 35.
    EXPECT_EQ(p.sit[28], 28.0);
    EXPECT_EQ(p.sit[35], 35.0);
    // The TOTAL BYTES line is not counted as a row.
    EXPECT_EQ(db.sepRows().count(), 1);
    const auto notices = Databases().setSepDatabase("SEP_A\t1\n");
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2], (DbNotice{"SEP Database",
                                    "There was a problem reading SIT temperature parameters!"}));
}

TEST(Conversions, polynomials_and_corrected_currents) {
    ConversionParameters p;
    p.ysi[0] = 25;
    // The other five coefficients are 0, so the input does not matter.
    EXPECT_EQ(YsiTemperature(p, 1234), 25.0);
    p.rtd = {1, 2, 3};
    // 1 + 2 * 2 + 3 * 2 * 2 = 17.
    EXPECT_EQ(RtdTemperature(p, 2), 1 + 4 + 12.0);
    p.steu = {2, 0, 0, 3, 0.5, 10};
    EXPECT_DOUBLE_EQ(SteuCurrent(p, 1.5f, 0, 0, 0), 3.0) << "no voltages shown yet reads them as 0";
    // The logic supply is taken in single precision before the difference.
    const double vcc1 = 3.3;
    // The measured current is 0, which leaves 0.5 * 12 less 10 times the difference of the other
    // two supplies.
    EXPECT_DOUBLE_EQ(SteuCurrent(p, 0.0f, 12, vcc1, 5), 6 - 10 * (double(float(vcc1)) - 5));
    // The same six coefficients serve here, but the gain is the fourth, 3, instead of the first.
    EXPECT_DOUBLE_EQ(SweaStedCurrent(p, 1.0f, 0, 0, 0), 3.0);
    p.sit[4 * 7 + 0] = 1;
    p.sit[4 * 7 + 1] = 2;
    p.sit[4 * 7 + 2] = 3;
    p.sit[4 * 7 + 3] = 4;
    // Row 7 has its four coefficients from index 28, and the flag chooses the pair: 1 + 2 * 10 =
    // 21 with false, 3 + 4 * 10 = 43 with true.
    EXPECT_EQ(SitMonitor(p, SitRow::P6Mon, 10, false), 21.0);
    EXPECT_EQ(SitMonitor(p, SitRow::P6Mon, 10, true), 43.0);
}

TEST(Conversions, currents_use_the_values_last_shown_for_the_supplies) {
    Databases db;
    std::string t = "ISTEU12V\nISTEUVCC1\nISTEU5VD\nTemperature conversions\nYSI\n" +
                    lines(6, "a 0") + "RTD\n" + lines(4, "a 0") + "MAG\n" + lines(6, "a 0") +
                    "STEUa\nS0\t1\nS1\t0\nS2\t0\nS3\t0\nS4\t1\nS5\t1\n";
    db.setTelemetryDatabase(t);
    // No supply value is stored yet, so they count as 0 and the gain of 1 leaves 2.0.
    EXPECT_DOUBLE_EQ(db.SteuCurrent(2.0f), 2.0);
    db.StoreCurrentValue("ISTEU12V", "12.00");
    db.StoreCurrentValue("ISTEUVCC1", "3.30");
    db.StoreCurrentValue("ISTEU5VD", "5.00");
    // About 2 + 12 + 1.7 = 15.7. The stored 3.30 goes through single precision, so the expected
    // value has to do the same.
    EXPECT_DOUBLE_EQ(db.SteuCurrent(2.0f), 2.0 + 12.0 - (double(3.3f) - 5.0));
}

TEST(ErrorMessages, code_stands_between_tabs_and_the_first_row_wins) {
    ErrorMessages e;
    e.load("E\t17\tSeventeen\nE\t7\tSeven\nE\t7\tLater seven\ntotal bytes\nE\t8\tafter the end\n");
    // The row of 17 comes first and contains a 7, so matching digits without the tabs would return
    // Seventeen.
    ASSERT_NE(e.ErrorTextForCode(7), nullptr);
    EXPECT_EQ(*e.ErrorTextForCode(7), "E 7 Seven");
    EXPECT_EQ(*e.ErrorTextForCode(17), "E 17 Seventeen");
    // Rows after the total bytes line are not loaded. Code 1 below is not found either, although
    // 17 begins with it.
    EXPECT_EQ(e.ErrorTextForCode(8), nullptr);
    EXPECT_EQ(e.ErrorTextForCode(1), nullptr);
}

TEST(ApidList, range_lines_open_groups_except_240_to_26F_and_the_spacecraft_has_its_own) {
    ApidList a;
    // A range line opens a group, and the entries after it join the group opened last. 240-26F
    // opens none, so 241 becomes the fourth entry of Core, position 3.
    a.load("200\tbefore any group\n"
           "200-20F\tCore\n200\tHousekeeping\n201\tTables\n202\tEvents\n"
           "240-26F\tignored range\n241\tStays in Core\n"
           "300-30F\tPartner\n300\tPartner housekeeping\n3-00\tfifth character is not 2 or 3\n"
           "x300\tnot an entry\n"
           "00B-01E\tSpacecraft\n00B\tSpacecraft power\n100\tnot the spacecraft's\n");
    ASSERT_EQ(a.groups().size(), 3u);
    EXPECT_EQ(a.groups()[1].label, "300-30F Partner");
    EXPECT_EQ(a.entryCount(), 7);
    const ApidEntry* e = a.entryFor(0x241);
    ASSERT_NE(e, nullptr);
    // An entry's group number starts at 1, while groups() is indexed from 0: Partner is
    // groups()[1] but group 2.
    EXPECT_EQ(e->group, 1);
    EXPECT_EQ(e->position, 3);
    EXPECT_EQ(e->label, "241 Stays in Core");
    EXPECT_EQ(a.entryFor(0x200)->group, 1) << "the later line names the APID";
    EXPECT_EQ(a.entryFor(0x200)->position, 0);
    ASSERT_NE(a.entryFor(0x300), nullptr);
    EXPECT_EQ(a.entryFor(0x300)->group, 2);
    EXPECT_EQ(a.entryFor(0x203), nullptr);
    // The spacecraft's APIDs have their own group; 1xx is nobody's.
    ASSERT_NE(a.entryFor(0x00B), nullptr);
    EXPECT_EQ(a.entryFor(0x00B)->group, 3);
    EXPECT_EQ(a.entryFor(0x100), nullptr);
}

TEST(SequenceTable, rows_follow_the_description_line) {
    SequenceTable s;
    std::string text = "heading\nSlot\tName\tDESCRIPTION\n";
    for (int k = 0; k < 32; ++k)
        text += std::to_string(k) + "\tSeq" + std::to_string(k) + "\tdoes\n";
    EXPECT_EQ(s.load(text), "");
    EXPECT_EQ(s.SequenceName(0), "Seq0");
    EXPECT_EQ(s.SequenceName(31), "Seq31");
    EXPECT_EQ(s.load("no such heading\n"), "no line containing \"Description\"");
    // The heading is there, but one row follows instead of 32, so the load reports an error.
    EXPECT_NE(s.load("Description\n0\tA\n"), "");
}

TEST(TableDefinitions, filters_lines_and_counts_entries) {
    struct Case {
        const char* line;
        bool dropped;
    };
    // Empty lines and lines starting with a tab or a dot go. So does a line with spare or Spare,
    // unless it also has Conflict# or PAC_DIS; SpareM or Sparem cancels that exception. SPARE in
    // capitals does not count as spare.
    for (const Case c :
         {Case{"", true}, Case{"\tx", true}, Case{".x", true}, Case{"a spare b", true},
          Case{"spare Conflict#", false}, Case{"Spare PAC_DIS", false}, Case{"Spare", true},
          Case{"SpareM x Conflict#", true}, Case{"x Sparem Conflict# PAC_DIS", true},
          Case{"SPARE", false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TableDefinitions::dropsLine(c.line), c.dropped);
    }
    // The line after a table's ID line is a heading and is passed over. The entries run up to the
    // next ID line, so (ID=16) has to close the last table.
    const std::string text =
        "preamble\n"
        "SYSTEM TABLE (ID=1)\nOff\tLen\tName\n0\t1\tA\t-\t-\tFirst\t\n1\t2\tB\t-\t-\tSec\tond\n"
        "spare line\n"
        "MAG TABLE (ID=2)\nheading\n0\t1\tM\t-\t-\tMag entry\n"
        "END (ID=16)\n";
    TableDefinitions t;
    ASSERT_EQ(t.load(text), "");
    EXPECT_EQ(t.entryCount(1), 2);
    EXPECT_EQ(t.entryCount(2), 1);
    EXPECT_EQ(t.TableLine(1, 1).name(), "B");
    EXPECT_EQ(t.TableLine(1, 1).description(), "Second")
        << "tabs left in the last field are removed";
    EXPECT_EQ(t.TableLine(1, 1).length(), 2);
    EXPECT_EQ(t.TableLine(2, 0).description(), "Mag entry");
    // Asking for a table that was not in the file gives a line with empty fields, not an error.
    EXPECT_EQ(t.TableLine(3, 0).name(), "");
    EXPECT_EQ(t.load("no tables\n"), "no line containing \"(ID=1)\"");
    EXPECT_NE(t.load("T (ID=1)\nhead\n0\t1\tA\n"), "") << "a file ending before (ID=16)";
}

TEST(Spacecraft, rows_read_by_their_non_empty_fields_and_bit_extraction) {
    // The double tab leaves an empty field that is passed over, so 2 is still the third value.
    // After gain 0.5 come four limits, the last of them red high.
    const SpacecraftRow r = SpacecraftRow::parse("X_00B\tdesc\t\t2\t4\t4\t0\t0.5\t1\t9\t0\t10");
    EXPECT_EQ(r.byteOffset, 2);
    EXPECT_EQ(r.startBit, 4);
    EXPECT_EQ(r.bitCount, 4);
    EXPECT_EQ(r.gain, 0.5);
    EXPECT_TRUE(r.hasLimits);
    EXPECT_EQ(r.redHighText, "10");
    EXPECT_FALSE(SpacecraftRow::parse("X_00B\tdesc\t2\t0\t8\t0\t1").hasLimits);
    const std::uint8_t packet[] = {0, 0, 0xAB, 0x12, 0x34};
    struct Case {
        int b, w;
        double value;
    };
    // Bit 0 is the top bit of the byte at offset 2, 0xAB: four bits from 0 give 0xA, from 4 give
    // 0xB. 6/4 starts inside a byte and crosses its end, which gives 0. 16/16 starts at the last
    // byte, 0x34, and the byte past the packet counts as 0.
    for (const Case c :
         {Case{4, 4, 11}, Case{6, 4, 0}, Case{0, 8, 0xAB}, Case{0, 16, 0xAB12}, Case{0, 4, 0xA},
          Case{8, 8, 0x12}, Case{16, 16, 0x34 * 256}, Case{0, 12, 0xAB1}}) {
        SCOPED_TRACE(std::to_string(c.b) + "/" + std::to_string(c.w));
        SpacecraftRow row;
        row.byteOffset = 2;
        row.startBit = c.b;
        row.bitCount = c.w;
        // With a gain of 0 the raw number comes back instead of a product of 0.
        row.gain = 0;
        EXPECT_EQ(ExtractSpacecraftValue(row, packet, sizeof packet), c.value);
    }
}

TEST(RevisionDate, squeezes_blank_runs_of_the_command_line_and_shows_tabs_as_blanks) {
    EXPECT_EQ(RevisionDateText("Rev  G   of\t10  June", "Q\trev", ""),
              "VANTOR_CTM Rev G of 10 June\nQUELDAR_DHK Q rev\nSEP ");
}

} // namespace
} // namespace orv
