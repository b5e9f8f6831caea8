// The strip charts: picking fields for traces, sampling them, the history and its redraw, the
// span, range, log and clear controls.

#include "support/ConsoleFixture.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

namespace orv::test {
namespace {

namespace S = ui::IDPU_SUMMARY;
namespace T = ui::TEMPERATURES;

// Calls the chart handlers directly with hand-built events, so each test decides which handler
// sees a click or a button. The tick test alone lets the console's own tick do the sampling; the
// others that need points call sample() themselves.
class StripChartsTest : public ConsoleFixture {
  protected:
    StripCharts& charts() { return m_console->charts(); }
    const StripChart& soh() { return ui().GetChart(ui::HK_CHART::SOH_CHART); }
    // A field on the TEMPERATURES panel goes to TmpChart, a field on another panel to SohChart.
    // The panel handle is looked up from the field, so a test names just the field.
    void click(ControlRef field) {
        const int p = ui().panelOf(field);
        if (field.panelId == int(ui::PanelId::TEMPERATURES))
            charts().TmpChart({p, field.index, EventKind::LeftClick});
        else
            charts().SohChart({p, field.index, EventKind::LeftClick});
    }
    // HK_CHART buttons go to MxMn and the others to TMxMn, where only the event's panel and
    // control tell one temperature chart from another.
    void press(ControlRef button) {
        const UiEvent e{ui().panelOf(button), button.index, EventKind::Commit};
        if (button.panelId == int(ui::PanelId::HK_CHART))
            charts().MxMn(e);
        else
            charts().TMxMn(e);
    }
};

TEST_F(StripChartsTest, a_picked_field_takes_the_lowest_free_trace_and_its_colour) {
    start();
    click(S::ISOFTWAREVERSION);
    EXPECT_TRUE(soh().traceVisible(0));
    EXPECT_EQ(ui().control(S::ISOFTWAREVERSION).textColor, Rgb(0x523200));
    EXPECT_TRUE(ui().control(S::ISOFTWAREVERSION).bold);
    click(S::IHARDWAREVERSION);
    click(S::IPOLLTIMEMAX);
    EXPECT_EQ(ui().control(S::IPOLLTIMEMAX).textColor, Rgb(0xFEAD00));
    // Released, the first field is black and plain again, and its trace is the next one taken.
    click(S::ISOFTWAREVERSION);
    EXPECT_FALSE(soh().traceVisible(0));
    EXPECT_EQ(ui().control(S::ISOFTWAREVERSION).textColor, colors::Black);
    EXPECT_FALSE(ui().control(S::ISOFTWAREVERSION).bold);
    // Traces 1 and 2 are still held by the second and third picks, so the lowest free trace is 0
    // again and not 3. The new field takes over that trace's colour too.
    click(S::IPOLLTIMEAVG);
    EXPECT_EQ(charts().record(0).fields[0].control, S::IPOLLTIMEAVG.index);
    EXPECT_EQ(ui().control(S::IPOLLTIMEAVG).textColor, Rgb(0x523200));
}

TEST_F(StripChartsTest, temperatures_go_to_the_chart_of_their_group) {
    start();
    click(T::ISTEUTEMP);
    click(T::SEP_LBTEMP);
    EXPECT_TRUE(ui().GetChart(ui::TEMP_CHART_1::TEMP_CHART).traceVisible(0));
    EXPECT_TRUE(ui().GetChart(ui::TEMP_CHART_3::TEMP_CHART).traceVisible(0));
    EXPECT_FALSE(ui().GetChart(ui::TEMP_CHART_2::TEMP_CHART).traceVisible(0));
    // A temperature's text is read by its leading number, units after it ignored.
    ui().SetCtrlVal(T::ISTEUTEMP, "21.5 C");
    // A text without a leading number is sampled as 0; the point is still added, so the chart's
    // points stay one per sample.
    ui().SetCtrlVal(T::SEP_LBTEMP, "n/a");
    charts().sample();
    EXPECT_FLOAT_EQ(ui().GetChart(ui::TEMP_CHART_1::TEMP_CHART).point(0)[0], 21.5f);
    EXPECT_FLOAT_EQ(ui().GetChart(ui::TEMP_CHART_3::TEMP_CHART).point(0)[0], 0.0f);
}

TEST_F(StripChartsTest, the_supervisor_samples_every_second_tick_and_only_picked_charts) {
    Console& c = start();
    for (int i = 0; i < 4; ++i)
        c.Tick();
    EXPECT_EQ(charts().record(0).count, 0) << "nothing picked: no point";
    click(S::ISOFTWAREVERSION);
    ui().SetCtrlVal(S::ISOFTWAREVERSION, 3.0);
    // Four more ticks at one sample in two give exactly two rows, whatever the earlier four ticks
    // did, because those added none.
    for (int i = 0; i < 4; ++i)
        c.Tick();
    EXPECT_EQ(charts().record(0).count, 2);
    EXPECT_EQ(soh().pointCount(), 2);
    EXPECT_FLOAT_EQ(soh().point(1)[0], 3.0f);
}

TEST_F(StripChartsTest, the_history_wraps_and_a_redraw_replays_the_screen_across_the_wrap) {
    start();
    click(S::ISOFTWAREVERSION);
    // The history has 7681 rows, 0 to 7680. This many samples fill it exactly, so the write index
    // is back at 0 and the wrapped flag is what tells a full history from an empty one.
    for (int i = 0; i < 7681; ++i) {
        ui().SetCtrlVal(S::ISOFTWAREVERSION, double(i));
        charts().sample();
    }
    EXPECT_EQ(charts().record(0).count, 0);
    EXPECT_TRUE(charts().record(0).wrapped);
    for (int i = 0; i < 10; ++i) {
        ui().SetCtrlVal(S::ISOFTWAREVERSION, double(10000 + i));
        charts().sample();
    }
    // The log switch redraws from the history: rows 7630 to 7680, then 0 to 9.
    charts().LogLin({ui().panelOf(ui::HK_CHART::LOG_SWITCH), ui::HK_CHART::LOG_SWITCH.index,
                     EventKind::Commit});
    // One screen is 61 points. Ten rows lie after the wrap, so the other 51 come from the end of
    // the history: 7681 - 51 = 7630 is the first row replayed.
    ASSERT_EQ(soh().pointCount(), 61);
    EXPECT_FLOAT_EQ(soh().point(0)[0], 7630.0f);
    EXPECT_FLOAT_EQ(soh().point(50)[0], 7680.0f);
    EXPECT_FLOAT_EQ(soh().point(51)[0], 10000.0f);
    EXPECT_FLOAT_EQ(soh().point(60)[0], 10009.0f);
}

TEST_F(StripChartsTest, span_and_range_buttons_stop_at_their_bounds) {
    start();
    namespace H = ui::HK_CHART;
    press(H::SPAN_LONGER);
    EXPECT_EQ(soh().pointsPerScreen(), 121);
    EXPECT_EQ(ui().GetCtrlNumber(H::SPAN), 244);
    press(H::SPAN_SHORTER);
    EXPECT_EQ(soh().pointsPerScreen(), 61);
    // The intervals between points are halved, not the points: 60 becomes 30 and then 15, which
    // makes 31 and then 16 points.
    press(H::SPAN_SHORTER);
    press(H::SPAN_SHORTER);
    EXPECT_EQ(soh().pointsPerScreen(), 16);
    press(H::SPAN_SHORTER);
    EXPECT_EQ(soh().pointsPerScreen(), 16) << "16 points is the shortest span";
    // From 15 intervals nine doublings give 15 * 512 = 7680, that is 7681 points; the last three
    // presses must change nothing.
    for (int i = 0; i < 12; ++i)
        press(H::SPAN_LONGER);
    EXPECT_EQ(soh().pointsPerScreen(), 7681) << "the longest span is the whole history";

    press(H::RANGE_UP);
    EXPECT_EQ(std::pair(soh().yMin(), soh().yMax()), std::pair(-512.0, 512.0));
    // The top doubles from 512 until it passes 3200000: 2097152 is still below and is doubled once
    // more, 4194304 is above and stays.
    for (int i = 0; i < 30; ++i)
        press(H::RANGE_UP);
    EXPECT_EQ(soh().yMax(), 4194304.0) << "no doubling once the top is above 3200000";
    // A positive top never gets down to -20 by halving, so all 30 presses count: 4194304 / 2^30 is
    // 0.00390625.
    for (int i = 0; i < 30; ++i)
        press(H::RANGE_DOWN);
    EXPECT_DOUBLE_EQ(soh().yMax(), 4194304.0 / (1 << 30))
        << "halving goes on while the top is above -20";
    // Temperature charts have buttons of their own.
    press(ui::TEMP_CHART_2::RANGE_UP);
    // One press gives 512 here although the first chart's range has been through 61 presses, so
    // the ranges are kept per chart.
    EXPECT_EQ(ui().GetChart(ui::TEMP_CHART_2::TEMP_CHART).yMax(), 512.0);
}

TEST_F(StripChartsTest, clear_empties_the_display_and_zeroes_the_history) {
    start();
    click(S::ISOFTWAREVERSION);
    ui().SetCtrlVal(S::ISOFTWAREVERSION, 9.0);
    for (int i = 0; i < 5; ++i)
        charts().sample();
    charts().ClearSPlot(
        {ui().panelOf(ui::HK_CHART::CLEAR), ui::HK_CHART::CLEAR.index, EventKind::Commit});
    EXPECT_EQ(soh().pointCount(), 0);
    EXPECT_EQ(charts().record(0).count, 0);
    // The whole history is checked, not just the five rows written, since a later redraw reads
    // from it.
    for (const StripChart::Point& row : charts().record(0).history)
        for (float v : row)
            ASSERT_EQ(v, 0.0f);
}

} // namespace
} // namespace orv::test
