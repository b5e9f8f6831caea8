/*
 * Checks how point rows are split into columns, looked up by name and given current values, using
 * databases built from short texts inside the tests, with no files on disk. Many expectations are
 * row numbers, counted from 0 with a heading line included, so adding or moving a line in one of
 * these texts shifts the numbers expected further down. Lookups return a position within the
 * matching row, and the row itself is asked for separately.
 */
#include "db/Databases.h"
#include "db/DecimalText.h"
#include "db/TlmFieldView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace orv {
namespace {

// An 18-column point row.
std::string row(const std::string& name, const std::string& gain = "1", const std::string& rl = "",
                const std::string& yl = "", const std::string& yh = "", const std::string& rh = "",
                const std::string& desc = "a point") {
    // Counted from 0, the byte offset is column 2, the gain 5, the four limits 8 to 11, the
    // description 12, and the second gain and offset 14 and 15. The expectations below depend on
    // these places.
    return name + "\tUW\t12\t16\tLIN\t" + gain + "\t0\tV\t" + rl + "\t" + yl + "\t" + yh + "\t" +
           rh + "\t" + desc + "\tIDPU\t2\t3\t-\t-\n";
}

TEST(TlmFieldView, gain_reads_one_when_it_reads_as_zero) {
    struct Case {
        const char* gain;
        const char* shown;
    };
    // The column's text itself is replaced by "1", also when it is not a number. -0.5 stays, so
    // the rule is about zero and not about sign.
    for (const Case c : {Case{"", "1"}, Case{"0", "1"}, Case{"0.0", "1"}, Case{"abc", "1"},
                         Case{"2.5", "2.5"}, Case{"-0.5", "-0.5"}}) {
        SCOPED_TRACE(c.gain);
        const std::string r = row("X", c.gain);
        // The line end added by row() is cut off, so that it does not become part of the last
        // column.
        const TlmFieldView v = TlmFieldView::split(r.substr(0, r.size() - 1));
        EXPECT_EQ(v.column(5), c.shown);
    }
}

TEST(TlmFieldView, limits_empty_or_beginning_with_N_do_not_apply) {
    const std::string r = row("X", "1", "", "NONE", "N/A", "-5");
    const TlmFieldView v = TlmFieldView::split(r.substr(0, r.size() - 1));
    EXPECT_FALSE(v.limitApplies(Limit::RedLow));
    EXPECT_FALSE(v.limitApplies(Limit::YellowLow));
    EXPECT_FALSE(v.limitApplies(Limit::YellowHigh));
    // The assertion stops the test before an absent limit would be dereferenced on the next line.
    ASSERT_TRUE(v.limit(Limit::RedHigh));
    EXPECT_EQ(*v.limit(Limit::RedHigh), -5.0);
    EXPECT_EQ(v.byteOffset(), 12);
    EXPECT_EQ(v.description(), "a point");
    EXPECT_EQ(v.gainB(), 2.0);
    EXPECT_EQ(v.offsetB(), 3.0);
    EXPECT_EQ(v.tabsCut(), 17);
}

class TelemetryLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order of the rows sets two traps: PLVC_+5V is also the beginning of the row before
        // its own, and ISTEUVCCA appears in the description of IHOUSE, one row above its own.
        std::string t = "Mnemonic\theading\n";
        t += row("PLVC_+5V_IMON", "1", "", "", "", "", "current of the rail");
        t += row("PLVC_+5V");
        t += row("IHOUSE", "1", "", "", "", "", "described as the ISTEUVCCA companion");
        t += row("ISTEUVCCA", "0.5");
        t += "TEMPERATURE CONVERSIONS\n";
        db.setTelemetryDatabase(t);
    }
    Databases db;
};

TEST_F(TelemetryLookup, first_row_in_file_order_wins_for_prefixes_and_descriptions) {
    EXPECT_EQ(db.LookupTlmPoint("PLVC_+5V"), 0);
    EXPECT_EQ(db.lastLookupRow(), 1) << "the IMON row comes first and contains the name";
    // The match lies in the description of row 3, so the position returned is where the name
    // occurs in that row's text, not 0. The lower-case request also shows that letter case is
    // ignored.
    EXPECT_EQ(db.LookupTlmPoint("isteuvcca"), int(db.telemetryRows().text(3).find("ISTEUVCCA")));
    EXPECT_EQ(db.lastLookupRow(), 3) << "a description earlier in the file takes the lookup";
    EXPECT_EQ(db.LookupTlmPoint("NOSUCH"), -1);
    EXPECT_EQ(db.lastLookupRow(), 3) << "a failed lookup leaves the view as it was";
    EXPECT_EQ(db.telemetryRows().count(), 5) << "a marker in capitals ends the rows";
}

TEST_F(TelemetryLookup, remembered_answers_agree_with_a_fresh_scan) {
    for (const char* name :
         {"PLVC_+5V", "plvc_+5v_imon", "ISTEUVCCA", "HOUSE", "", "NOSUCH", "\t"}) {
        SCOPED_TRACE(name);
        // Each name is asked for twice, so a repeated answer is compared with the plain scan as
        // well as the first one.
        for (int twice = 0; twice < 2; ++twice) {
            const PointHit a = db.telemetryRows().find(name);
            const PointHit b = db.telemetryRows().scan(name);
            EXPECT_EQ(a.row, b.row);
            EXPECT_EQ(a.pos, b.pos);
        }
    }
}

TEST_F(TelemetryLookup, current_values_are_stored_in_the_first_matching_row) {
    EXPECT_EQ(db.GetCurrentValue("ISTEUVCCA"), 0.0) << "a point never shown reads 0";
    // This number is the answer for a name found nowhere, which keeps it apart from the 0 of a
    // known point without a value.
    EXPECT_EQ(db.GetCurrentValue("NOT_ANYWHERE"), 999999.999999);
    db.StoreCurrentValue("ISTEUVCCA", "3.31");
    EXPECT_DOUBLE_EQ(db.GetCurrentValue("ISTEUVCCA"), 3.31);
    // HOUSE is found inside IHOUSE in row 3, the same row that took the ISTEUVCCA value through
    // its description, so this overwrites 3.31.
    db.StoreCurrentValue("HOUSE", "1234567890123456");
    EXPECT_EQ(db.telemetryRows().entry(3).value(), "123456789012") << "12 characters are kept";
    // The pointer leads to the state kept in the row itself, so the 70 written through it is read
    // back from row 1, the first row containing the name.
    std::uint8_t* state = db.FindLimitState("PLVC_+5V");
    ASSERT_NE(state, nullptr);
    *state = 70;
    EXPECT_EQ(db.telemetryRows().entry(1).limitState, 70);
    EXPECT_EQ(db.FindLimitState("NOT_ANYWHERE"), nullptr);
}

TEST(CurrentValue, searches_telemetry_then_sep_then_queldar_below_its_bound) {
    Databases db;
    db.setTelemetryDatabase("ONLYTLM\t1\n");
    db.setSepDatabase("SEPPT\t1\nONLYTLM\tshadowed\nTotal Bytes\n");
    // With the heading as row 0, PLAST is row 3 and forms the bound. QBELOW in row 2 is therefore
    // searched, PLAST and QAFTER are not.
    db.setQueldarDatabase("heading\nPQ1\t1\nQBELOW\t2\nPLAST\tbound\nQAFTER\nTotal Bytes\n");
    db.StoreSepValue(0, "7.5");
    db.StoreQueldarValue("PQ1", "42");
    EXPECT_EQ(db.GetCurrentValue("SEPPT"), 7.5);
    EXPECT_EQ(db.GetCurrentValue("PQ1"), 42.0);
    EXPECT_EQ(db.GetCurrentValue("QBELOW"), 0.0) << "any row below the bound is searched";
    EXPECT_EQ(db.GetCurrentValue("PLAST"), 999999.999999) << "the bound row itself is not";
    EXPECT_EQ(db.GetCurrentValue("QAFTER"), 999999.999999);
    EXPECT_EQ(db.queldarSearchBound(), 3);
    EXPECT_EQ(db.FindQueldarPoint("QBELOW"), -1) << "point search takes row 0 and P/C rows only";
    EXPECT_EQ(db.FindQueldarPoint("heading"), 0);
    EXPECT_EQ(db.FindQueldarPoint("pq1"), 0);
    EXPECT_EQ(db.queldarRow(), 1);
    EXPECT_EQ(db.queldarView().column(1), "1");
}

TEST(CurrentValue, stored_texts_read_back_exactly_as_atof_reads_them) {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "12.01",
                                      "-3",
                                      "40",
                                      "0.1",
                                      "5.",
                                      ".5",
                                      "",
                                      "abc",
                                      "1e3",
                                      " 7",
                                      "+2",
                                      "1.2.3",
                                      "-",
                                      ".",
                                      "0012",
                                      "123456789012345",
                                      "1234567890123456",
                                      "3.14159265358979",
                                      "99999.995"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        char text[32];
        // Values from -2147483648 to 2147483647 are divided by a power of two up to 2^30 and
        // printed with 0 to 5 decimals. The longest text has 17 characters and fits the buffer.
        std::snprintf(text, sizeof text, "%.*f", int(random() % 6),
                      (double(random()) - 2147483648.0) / double(1u << (random() % 31)));
        texts.emplace_back(text);
    }
    for (const std::string& t : texts) {
        const double expected = std::atof(t.c_str());
        const double actual = readDecimal(t.c_str());
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << '"' << t << '"';
    }
}

TEST(StatusBlock, found_from_row_166_within_the_first_20_characters) {
    std::string t;
    // These lines fill rows 0 to 165, with IEARLYWORD in row 10, so that IWORD lands exactly on
    // row 166.
    for (int i = 0; i < 166; ++i)
        t += i == 10 ? "IEARLYWORD\tblock\n" : "filler" + std::to_string(i) + "\n";
    t += "IWORD\tblock\n";
    t += "GGRY\tcodes 0\nRRGG\nYYYY\nGGGG spare\n";
    t += "\t5\tB0\tbit zero\n";
    // The digits take positions 0 to 19, so the name begins at position 20, the first one outside
    // the range searched.
    t += "12345678901234567890ILATEWORD\tblock\nA\nB\nC\nD\n";
    Databases db;
    db.setTelemetryDatabase(t);
    ASSERT_EQ(db.FindStatusBlock("iword"), 0);
    EXPECT_EQ(db.statusBlockRow(), 166);
    EXPECT_EQ(db.statusCodes().code(0), "GGRY");
    EXPECT_EQ(db.statusCodes().code(3), "GGGG");
    // The code comes first and the letter second: letter 0 of RRGG is R, whereas letter 1 of GGRY
    // would be G.
    EXPECT_EQ(db.statusCodes().letter(1, 0), 'R');
    EXPECT_EQ(db.FindStatusBlock("IEARLYWORD"), -1) << "a block before row 166 is not found";
    EXPECT_EQ(db.statusCodes().code(0), "GGRY") << "a missing block keeps the previous codes";
    EXPECT_EQ(db.FindStatusBlock("ILATEWORD"), -1) << "the name begins after the 20th character";
}

TEST(SwapWordBytes, exchanges_the_bytes_of_the_first_n_words) {
    std::uint8_t b[] = {1, 2, 3, 4, 5, 6};
    // The count is in words, so 2 swaps four bytes and leaves 5 and 6 alone.
    Databases::SwapWordBytes(b, 2);
    EXPECT_EQ(std::vector<int>(b, b + 6), (std::vector<int>{2, 1, 4, 3, 5, 6}));
}

} // namespace
} // namespace orv
