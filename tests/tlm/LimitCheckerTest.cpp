// The shared limit rules: bands, persistence, once-per-excursion reports, the grace period, the
// partner suppression and the e-mail filter.

#include "tlm/FixedText.h"
#include "tlm/HousekeepingFixture.h"
#include "ui/panels/Orval.h"

#include <random>

namespace orv::test {
namespace {

namespace S = ui::IDPU_SUMMARY;

// Exercises three pieces on their own: the limit checker against a small in-memory database, the
// alert queue, and the number formatters against the C library's printf. A limit check is driven
// in two steps: a lookup makes a point the current one, then the check judges a value against that
// point's limits and colours the control it was given. Results are read back from the control's
// colour, the stored limit state, the captured log texts and the mail body. Taking the log texts
// empties them, so a comparison covers what was logged since the previous take.
class LimitCheckerTest : public HousekeepingFixture {
  protected:
    void SetUp() override {
        HousekeepingFixture::SetUp();
        // One counter with the limits 0 / 5 / 20 / 30, one real point, one with gaps, one
        // partner point.
        db().setTelemetryDatabase(
            "Mnemonic\tRaw\tByte\n"
            "IMaxVANTORQ\tUB\t53\t8\tCNT\t1\t0\t\t0\t5\t20\t30\tqueue\n"
            "ISTEU12V\tUW\t89\t16\tLIN\t1\t0\tV\t10.80\t11.40\t12.60\t13.20\tsupply\n"
            "IMaxQUELDARQ\tUB\t54\t8\tCNT\t1\t0\t\t\tNONE\t200\t240\tqueue\n"
            "PLVC_+5V\tUW\t147\t16\tPAN\t1\t0\tV\t4.5\t4.75\t5.25\t5.5\tpartner\n");
        m_summary = panel(ui::PanelId::IDPU_SUMMARY);
    }
    // The checker takes no mnemonic: it judges the point found by the last lookup, so the lookup
    // has to come right before it. A result of -1 means nothing was settled for reporting, 0 that
    // the check ran through.
    int checkInteger(std::string_view mnemonic, int control, long long v) {
        EXPECT_GE(db().LookupTlmPoint(mnemonic), 0);
        return limits().CheckLimitsInteger(m_summary, control, v);
    }
    Rgb colour(int control) { return ui().control(m_summary, control).backColor; }
    // Dereferences the lookup result unchecked, so the label must be a point of the test database.
    std::uint8_t state(std::string_view label) { return *db().FindLimitState(label); }
    int m_summary = 0;
};

TEST_F(LimitCheckerTest, persistence_one_reports_the_second_packet_and_counts_again_per_band) {
    config().persistence = 1;
    // A known starting colour lets the next check prove that the field was left alone.
    ui().SetCtrlAttribute(m_summary, S::IMAXVANTORQ, CtrlAttr::BackColor, int(colors::Stale));

    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 3), -1);
    EXPECT_EQ(colour(S::IMAXVANTORQ), colors::Stale); // still counting: colour kept
    EXPECT_TRUE(takeLogTexts().empty());

    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 3), 0);
    EXPECT_EQ(colour(S::IMAXVANTORQ), colors::Yellow);
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{"IMAXVANTORQ = 3 YL = 5"});
    EXPECT_EQ(m_logged.back().color, colors::Yellow);

    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 3), 0); // once per excursion
    EXPECT_TRUE(takeLogTexts().empty());

    // 25 lies between 20 and 30, the yellow-high band. The colour would be the same as for 3, but
    // the bands are told apart, so the earlier excursion does not count for it.
    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 25), -1); // another band: counts again
    EXPECT_EQ(state("IMaxVANTORQ"), 129);
    // Coming back within limits needs no second packet: the field turns white and the state
    // returns to 0 at once.
    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 10), 0);
    EXPECT_EQ(colour(S::IMAXVANTORQ), colors::White);
    EXPECT_EQ(state("IMaxVANTORQ"), 0);
}

TEST_F(LimitCheckerTest, a_value_equal_to_a_limit_is_in_its_band) {
    struct Case {
        long long value;
        Rgb colour;
        const char* message;
    };
    // The integer form writes its yellow-high message without a blank after "=".
    const Case cases[] = {
        {0, colors::Red, "IMAXVANTORQ = 0 RL = 0"},
        {5, colors::Yellow, "IMAXVANTORQ = 5 YL = 5"},
        {20, colors::Yellow, "IMAXVANTORQ =20 YH = 20"},
        {30, colors::Red, "IMAXVANTORQ = 30 RH = 30"},
    };
    // The cases share one point and its state. The value 12 ends the previous excursion, and as
    // its log output is not taken separately, the comparison below also proves that the return to
    // limits logs nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 12); // back within limits
        EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, c.value), 0);
        EXPECT_EQ(colour(S::IMAXVANTORQ), c.colour);
        EXPECT_EQ(takeLogTexts(), std::vector<std::string>{c.message});
    }
}

TEST_F(LimitCheckerTest, real_form_compares_in_single_precision_and_writes_two_decimals) {
    ASSERT_GE(db().LookupTlmPoint("ISTEU12V"), 0);
    const int steu = panel(ui::PanelId::STEU);
    // 10.8f is about 10.8000002 when widened to double, slightly above 10.80. Compared in double
    // precision it would miss the red limit and land in the yellow band below 11.40; in single
    // precision the two are equal and the result is red.
    EXPECT_EQ(limits().CheckLimitsReal(steu, ui::STEU::ISTEU12V, 10.8f), 0);
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{"ISTEU12V = 10.80 RL = 10.80"});
    EXPECT_EQ(ui().control(steu, ui::STEU::ISTEU12V).backColor, colors::Red);
}

TEST_F(LimitCheckerTest, empty_and_none_limits_do_not_apply) {
    // Red low is empty and yellow low is NONE, so even -100 is within limits. The high limits of
    // the same row still work: 240 equals red high.
    EXPECT_EQ(checkInteger("IMaxQUELDARQ", S::IMAXQUELDARQ, -100), 0);
    EXPECT_EQ(colour(S::IMAXQUELDARQ), colors::White);
    EXPECT_TRUE(takeLogTexts().empty());
    EXPECT_EQ(checkInteger("IMaxQUELDARQ", S::IMAXQUELDARQ, 240), 0);
    EXPECT_EQ(colour(S::IMAXQUELDARQ), colors::Red);
}

TEST_F(LimitCheckerTest, grace_period_leaves_field_and_state_untouched) {
    config().graceCount = 5; // no frame has arrived yet
    ui().SetCtrlAttribute(m_summary, S::IMAXVANTORQ, CtrlAttr::BackColor, int(colors::Stale));
    // 40 is above the red limit of 30, so without the grace period this would colour the field and
    // log a line.
    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 40), -1);
    EXPECT_EQ(colour(S::IMAXVANTORQ), colors::Stale);
    EXPECT_EQ(state("IMaxVANTORQ"), 0);
    limits().ReportMissingPoint("IGone");
    EXPECT_TRUE(takeLogTexts().empty());

    config().graceCount = 255; // keeps them silent for good
    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 40), -1);
    config().graceCount = 0;
    // Missing points have no once-per-excursion rule: two calls give two lines as soon as the
    // grace period is over.
    limits().ReportMissingPoint("IGone");
    limits().ReportMissingPoint("IGone");
    EXPECT_EQ(takeLogTexts(),
              (std::vector<std::string>{"IGONE NOT IN DATABASE", "IGONE NOT IN DATABASE"}));
}

TEST_F(LimitCheckerTest, partner_suppression_colours_without_log_or_mail) {
    config().silencePartnerLimits = 1;
    limits().alerts().selection().enabled = true;
    ASSERT_GE(db().LookupTlmPoint("PLVC_+5V"), 0);
    const int hk = panel(ui::PanelId::PARTNER_HK);
    // 6.0 is above the red limit of 5.5. The result is -1 although the field does turn red, so -1
    // alone does not mean that the colour was kept.
    EXPECT_EQ(limits().CheckLimitsReal(hk, ui::PARTNER_HK::PLVC_P5V, 6.0f), -1);
    EXPECT_EQ(ui().control(hk, ui::PARTNER_HK::PLVC_P5V).backColor, colors::Red);
    EXPECT_TRUE(takeLogTexts().empty());
    EXPECT_TRUE(limits().alerts().empty());

    // Other points are still reported and mailed.
    EXPECT_EQ(checkInteger("IMaxVANTORQ", S::IMAXVANTORQ, 40), 0);
    EXPECT_EQ(limits().alerts().body(), "IMAXVANTORQ = 40 RH = 30\r\n");
}

TEST_F(LimitCheckerTest, status_alarm_colours_logs_and_mails_red_and_yellow_only) {
    limits().alerts().selection().enabled = true;
    // The title ends in a blank and another is put before the value, which gives the two blanks in
    // the expected line.
    limits().ReportStatusAlarm("SEP Instrument Interface ", 'Y', m_summary, S::INTERFACEACTIVE,
                               "0");
    limits().ReportStatusAlarm("ISTEUDig CPE ERROR", 'R', m_summary, S::ISCSTATUS, "1");
    limits().ReportStatusAlarm("ignored", 'G', m_summary, S::ICODEPAGESTATUS, "1");
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"SEP INSTRUMENT INTERFACE  0 YEL",
                                                        "ISTEUDIG CPE ERROR 1 RED"}));
    EXPECT_EQ(colour(S::INTERFACEACTIVE), colors::Yellow);
    EXPECT_EQ(colour(S::ISCSTATUS), colors::Red);
    EXPECT_EQ(colour(S::ICODEPAGESTATUS), colors::Stale); // unchanged
    // "YEL" is none of the yellow words: a yellow status alarm is mailed only as another event.
    EXPECT_EQ(limits().alerts().body(), "ISTEUDIG CPE ERROR 1 RED\r\n");
}

TEST(AlertQueueTest, filter_follows_the_selection) {
    struct Case {
        const char* text;
        AlertSelection selection;
        bool queued;
    };
    // The values are positional: the master switch, then red, yellow and other events. The last
    // selection has all three kinds on but the switch off, and must queue nothing.
    const AlertSelection redOnly{true, true, false, false};
    const AlertSelection yellowOnly{true, false, true, false};
    const AlertSelection otherOnly{true, false, false, true};
    const AlertSelection off{false, true, true, true};
    const Case cases[] = {
        {"ISTEU12V = 13.50 YH = 12.60", redOnly, false},
        {"ISTEU12V = 13.50 YH = 12.60", yellowOnly, true},
        {"ISTEU12V = 14.00 RH = 13.20", redOnly, true},
        {"hello world", redOnly, true}, // WORLD holds RL
        {"PAC discharge seen", redOnly, true},
        {"SW exceeded", yellowOnly, true},
        {"TELEMETRY RESUMED!", otherOnly, true},
        {"TELEMETRY RESUMED!", redOnly, false},
        {"ISTEU12V = 14.00 RH = 13.20", otherOnly, false},
        {"ISTEU12V = 14.00 RH = 13.20", off, false},
    };
    // A fresh queue for each case keeps an earlier line from hiding a refusal; the return value
    // and the queue's content must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AlertQueue q;
        q.selection() = c.selection;
        EXPECT_EQ(q.QueueAlertText(c.text, Spacecraft::None), c.queued);
        EXPECT_EQ(!q.empty(), c.queued);
    }
}

TEST(AlertQueueTest, lines_carry_the_spacecraft_and_drop_when_full) {
    AlertQueue q;
    q.selection().enabled = true;
    q.QueueAlertText("a red line", Spacecraft::A);
    q.QueueAlertText("b red line", Spacecraft::B);
    q.QueueAlertText("no spacecraft red", Spacecraft::None);
    EXPECT_EQ(q.body(), "A A RED LINE\r\nB B RED LINE\r\nNO SPACECRAFT RED\r\n");

    q.clearBody();
    // The text has 100 characters. With the "A " prefix and the CR LF it takes 104 bytes in the
    // body, the figure used in the bound below.
    const std::string line = "red " + std::string(96, 'x');
    // Ends only when the queue refuses a line. The refused line is left out whole, which leaves
    // less than 104 bytes free.
    while (q.QueueAlertText(line, Spacecraft::A)) {
    }
    EXPECT_LE(q.body().size(), AlertQueue::kBodyCapacity);
    EXPECT_GT(q.body().size(), AlertQueue::kBodyCapacity - 104);
    // This needs 11 bytes left over after the last long line, so a change of kBodyCapacity or of
    // the long text can make it fail.
    EXPECT_TRUE(q.QueueAlertText("short red", Spacecraft::None)); // still fits
    EXPECT_TRUE(q.body().ends_with("SHORT RED\r\n"));
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

// The C library's own output is the reference. The listed values include exact ties such as 0.125,
// negative values that round to zero such as -0.001, and decimals without an exact binary form
// such as 2.675.
TEST(FixedTextTest, formats_exactly_as_printf) {
    std::vector<double> values = {0.0,   -0.0,    -0.001, 0.125,      0.375,   2.675,
                                  1.005, -12.345, 1e14,   -99999.995, 4.88282, 123456.789};
    // Steps of 0.007 from -20 to 20 give 5715 values on both sides of zero.
    for (int k = -20000; k <= 20000; k += 7)
        values.push_back(k / 1000.0);
    // The fixed seed repeats the same values on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> any(-70000.0, 70000.0);
    for (int i = 0; i < 2000; ++i)
        values.push_back(any(random));
    // These sit around the points where %g changes notation: 1e-4 prints as 0.0001, 1.52587e-5 as
    // 1.52587e-05, and 999999.5 rounds up to 1e+06.
    for (const double tiny : {1.52587e-5, 3.0517e-4, 1e-4, 99999.95, 999999.5, 1e300, -0.5})
        values.push_back(tiny);
    for (double v : values) {
        // 1e300 with two decimals needs over 300 characters, so snprintf cuts it to 63 and the
        // formatter must cut at the same place.
        char expected[64], actual[64];
        std::snprintf(expected, sizeof expected, "%.2f", v);
        formatFixed2(actual, sizeof actual, v);
        EXPECT_STREQ(actual, expected) << v;
        std::snprintf(expected, sizeof expected, "%g", v);
        formatGeneral(actual, sizeof actual, v);
        EXPECT_STREQ(actual, expected) << v;
        std::snprintf(expected, sizeof expected, "%.0f", v);
        formatFixed(actual, sizeof actual, v, 0);
        EXPECT_STREQ(actual, expected) << v;
    }
    for (unsigned long long v : {0ull, 7ull, 65535ull, 18446744073709551615ull}) {
        char actual[32];
        formatUnsigned(actual, sizeof actual, v);
        EXPECT_EQ(std::string(actual), std::to_string(v));
    }
    // The smallest value is written as a difference because its magnitude does not fit a long long
    // literal. It also has no positive counterpart, so a formatter cannot simply negate it.
    for (long long v : {0ll, -1ll, 42ll, -2147483648ll, -9223372036854775807ll - 1}) {
        char actual[32];
        formatSigned(actual, sizeof actual, v);
        EXPECT_EQ(std::string(actual), std::to_string(v));
    }
    // The digit count is a minimum width: with 4 digits 0xA gives 0x000A, while 0x12345 keeps all
    // five.
    for (unsigned long long v : {0ull, 0xAull, 0x8A10ull, 0x12345ull, 0xFFFFFFFFull}) {
        for (int digits : {4, 8}) {
            char expected[32], actual[32];
            std::snprintf(expected, sizeof expected, "0x%0*llX", digits, v);
            formatHex(actual, sizeof actual, v, digits);
            EXPECT_STREQ(actual, expected) << v;
        }
    }
    // A number longer than the buffer is cut, and the buffer takes no more.
    FixedText<16> cut;
    // Sixteen bytes hold 15 characters and the terminator, so 1e300 leaves a 1 and 14 zeros, and
    // the unit appended next is dropped.
    cut.append([](char* out, std::size_t room) { return formatFixed2(out, room, 1e300); });
    cut << " V";
    EXPECT_EQ(cut.view(), "100000000000000");
    // The zeroed buffer supplies a terminator after the two digits.
    for (int v : {0, 7, 10, 59, 63, 99}) {
        char expected[8], actual[8] = {};
        std::snprintf(expected, sizeof expected, "%02d", v);
        putTwoDigits(actual, v);
        EXPECT_STREQ(actual, expected);
    }
}

} // namespace
} // namespace orv::test
