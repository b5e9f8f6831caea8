/*
 * Records the panel fields the operator picks and draws them on four charts. A click puts a field
 * into a free slot of its chart or takes it out again; sample then reads the picked fields, plots
 * them and stores the values as one row of a ring. The range, span and log handlers find their
 * chart from the event's panel, change its display and have redraw replay rows from that ring.
 * initialise has to run before the range buttons are of use, since they double and halve the
 * limits it sets.
 */
#include "tlm/StripCharts.h"

#include "app/Services.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

#include <charconv>
#include <cstring>

namespace orv {

namespace {

// Compared before the doubling, so the range may pass it once: from 256 the doublings reach
// 2097152, still below it, and end at 4194304.
constexpr double kRangeUpLimit = 3200000.0;
constexpr double kRangeDownLimit = -20.0;
// Halving from 61 points gives 31 and then 16, where shortening stops.
constexpr int kShortestSpan = 16;

// Each chart's panel controls, SOH first.
struct ChartControls {
    ControlRef chart, span, log;
};
// Indexed by chart number, so entries 1 to 3 have to stay in step with the numbers
// temperatureChartOf returns.
const ChartControls kControls[StripCharts::kCharts] = {
    {ui::HK_CHART::SOH_CHART, ui::HK_CHART::SPAN, ui::HK_CHART::LOG_SWITCH},
    {ui::TEMP_CHART_1::TEMP_CHART, ui::TEMP_CHART_1::SPAN, ui::TEMP_CHART_1::LOG_SWITCH},
    {ui::TEMP_CHART_2::TEMP_CHART, ui::TEMP_CHART_2::SPAN, ui::TEMP_CHART_2::LOG_SWITCH},
    {ui::TEMP_CHART_3::TEMP_CHART, ui::TEMP_CHART_3::SPAN, ui::TEMP_CHART_3::LOG_SWITCH},
};

// The temperature overview's fields by chart.
constexpr std::string_view kChart1[] = {"ISWEAMCPTemp", "ISTEDTemp", "ISTEUTemp", "IMAGTemp"};
constexpr std::string_view kChart2[] = {
    "ISTEUDACTemp",  "ISWEADACTemp",  "SEPTNS_Temp",  "SEPTE_Temp",   "HET_Temp1",
    "HET_Temp2",     "LET_Temp0",     "LET_Temp1",    "LET_Temp2",    "LET_Temp3",
    "SIT_DTOF_Temp", "SIT_Foil_Temp", "SIT_SSD_Temp", "SEP_APRBTemp", "SEP_BSBTemp"};
constexpr std::string_view kChart3[] = {"SEP_LBTemp",   "SEP_LVPSTemp", "PTAC0_TSP", "PTAC2_TSP",
                                        "PTOF_HV0_TSP", "PTOF_HV1_TSP", "PLVC0_TSP", "PLVC1_TSP",
                                        "PS_C_0_TSP",   "PS_C_1_TSP",   "PSSD_TC0",  "PSSD_TC1",
                                        "PSSD_TC2"};

// The number a field's text begins with; 0 when it begins with none.
float leadingNumber(std::string_view text) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // here: "  +3.5 C" gives 3.5. A number too large for a float gives 0 as well.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    float v = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    return ec == std::errc() ? v : 0.0f;
}

float fieldValue(const Control& c) {
    switch (c.kind) {
    case ControlKind::String:
    case ControlKind::TextMessage:
        return leadingNumber(c.text);
    default:
        return float(c.number);
    }
}

} // namespace

// The rings get their full length at once, because sampleChart writes rows by index and does not
// grow them.
StripCharts::StripCharts(Services& services) : m_services(services) {
    for (Record& r : m_records)
        r.history.assign(kHistoryRows, StripChart::Point{});
}

// The callbacks hold this object's address, so it has to outlive their use.
void StripCharts::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    r.addControlCallback("SohChart", [this](const UiEvent& e) { return SohChart(e); });
    r.addControlCallback("TmpChart", [this](const UiEvent& e) { return TmpChart(e); });
    r.addControlCallback("MxMn", [this](const UiEvent& e) { return MxMn(e); });
    r.addControlCallback("TMxMn", [this](const UiEvent& e) { return TMxMn(e); });
    r.addControlCallback("LogLin", [this](const UiEvent& e) { return LogLin(e); });
    r.addControlCallback("TLogLin", [this](const UiEvent& e) { return TLogLin(e); });
    r.addControlCallback("ClearSPlot", [this](const UiEvent& e) { return ClearSPlot(e); });
}

ControlRef StripCharts::chartControl(int chart) const {
    return kControls[chart].chart;
}

void StripCharts::initialise() {
    UserInterface& ui = m_services.ui();
    for (int k = 0; k < kCharts; ++k) {
        Record& r = m_records[std::size_t(k)];
        r.yMin = -256;
        r.yMax = 256;
        // The record has its range by now even if the chart has no panel; only the display
        // settings are skipped.
        if (!m_services.ui().panelOf(kControls[k].chart)) continue;
        ui.SetChartRange(kControls[k].chart, r.yMin, r.yMax);
        ui.SetChartPointsPerScreen(kControls[k].chart, 61);
    }
}

// Compares whole names. The 0 for no match is also the SOH chart's index, so a caller has to test
// for it before using the result as a chart.
int StripCharts::temperatureChartOf(std::string_view mnemonic) {
    for (std::string_view n : kChart1)
        if (n == mnemonic) return 1;
    for (std::string_view n : kChart2)
        if (n == mnemonic) return 2;
    for (std::string_view n : kChart3)
        if (n == mnemonic) return 3;
    return 0;
}

int StripCharts::chartOfPanel(int panel) const {
    for (int k = 0; k < kCharts; ++k)
        if (panel != 0 && m_services.ui().panelOf(kControls[k].chart) == panel) return k;
    return -1;
}

void StripCharts::pick(int chart, const UiEvent& event) {
    Record& r = m_records[std::size_t(chart)];
    UserInterface& ui = m_services.ui();
    const ControlRef display = kControls[chart].chart;
    // All slots are searched for the field before a free one is taken. If slot 0 is free and the
    // field sits in slot 1, a single pass would pick it twice instead of releasing it.
    for (int k = 0; k < kTraces; ++k) {
        Slot& s = r.fields[std::size_t(k)];
        if (s.panel == event.panel && s.control == event.control) {
            ui.SetTraceVisible(display, k, false);
            ui.SetCtrlAttribute(event.panel, event.control, CtrlAttr::TextColor, colors::Black);
            ui.SetCtrlAttribute(event.panel, event.control, CtrlAttr::Bold, 0);
            s = {};
            return;
        }
    }
    // With all the traces in use no slot is free, and the click changes nothing.
    for (int k = 0; k < kTraces; ++k) {
        Slot& s = r.fields[std::size_t(k)];
        if (s.panel != 0) continue;
        ui.SetTraceVisible(display, k, true);
        ui.SetCtrlAttribute(event.panel, event.control, CtrlAttr::TextColor,
                            int(StripChart::traceColor(k)));
        ui.SetCtrlAttribute(event.panel, event.control, CtrlAttr::Bold, 1);
        s = {event.panel, event.control};
        return;
    }
}

int StripCharts::SohChart(const UiEvent& event) {
    if (event.kind == EventKind::LeftClick) pick(0, event);
    m_services.focus().makeCommandLineActive();
    return 0;
}

int StripCharts::TmpChart(const UiEvent& event) {
    if (event.kind == EventKind::LeftClick) {
        const Control& field = m_services.ui().control(event.panel, event.control);
        if (const int chart = temperatureChartOf(field.label)) pick(chart, event);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

void StripCharts::sample() {
    for (int k = 0; k < kCharts; ++k)
        sampleChart(k);
}

void StripCharts::sampleChart(int chart) {
    Record& r = m_records[std::size_t(chart)];
    UserInterface& ui = m_services.ui();
    bool any = false;
    for (int k = 0; k < kTraces; ++k) {
        const Slot& s = r.fields[std::size_t(k)];
        if (s.panel == 0) continue;
        r.current[std::size_t(k)] = fieldValue(ui.control(s.panel, s.control));
        any = true;
    }
    // With no field picked, no row is stored, so the history holds picked samples only and not the
    // time between them.
    if (!any) return;
    if (ui.panelOf(kControls[chart].chart)) ui.PlotStripChart(kControls[chart].chart, r.current);
    // The row is stored even when the chart has no panel to plot on.
    r.history[std::size_t(r.count)] = r.current;
    // count is the next row to write, from 0 to 7680. Writing row 7680 sends it back to 0, and
    // from then on the rows from count upward are the oldest.
    if (++r.count > kHistoryRows - 1) {
        r.count = 0;
        r.wrapped = true;
    }
}

void StripCharts::redraw(int chart) {
    Record& r = m_records[std::size_t(chart)];
    UserInterface& ui = m_services.ui();
    const ControlRef display = kControls[chart].chart;
    // The display is cleared first: replaying the history onto what it already shows would draw
    // the same points twice.
    ui.ClearStripChart(display);
    const int points = ui.GetChart(display).pointsPerScreen();
    auto plotRows = [&](int from, int to) {
        for (int row = from; row < to; ++row)
            ui.PlotStripChart(display, r.history[std::size_t(row)]);
    };
    // The screen reaches back past the start of the ring. With 61 points, count 20 and a wrapped
    // ring, rows 7640 to 7680 come first and then rows 0 to 19, which keeps the samples in time
    // order.
    if (r.count < points && r.wrapped) {
        plotRows(kHistoryRows - (points - r.count), kHistoryRows);
        plotRows(0, r.count);
    } else if (r.count < points) {
        plotRows(0, r.count);
    } else {
        plotRows(r.count - points, r.count);
    }
}

int StripCharts::rangeOrSpan(const UiEvent& event) {
    const int chart = chartOfPanel(event.panel);
    if (event.kind == EventKind::Commit && chart >= 0) {
        UserInterface& ui = m_services.ui();
        Record& r = m_records[std::size_t(chart)];
        const ChartControls& c = kControls[chart];
        int points = ui.GetChart(c.chart).pointsPerScreen();
        // One handler serves all four buttons and tells them apart by control name, so renaming a
        // button on the panel disables it here.
        const std::string& button = ui.panel(event.panel).controls[std::size_t(event.control)].name;
        if (button == "RANGE_UP") {
            if (r.yMax <= kRangeUpLimit) {
                // Both limits are scaled together, which keeps the range symmetrical about 0.
                r.yMax *= 2.0;
                r.yMin *= 2.0;
            }
            ui.SetChartRange(c.chart, r.yMin, r.yMax);
        } else if (button == "RANGE_DOWN") {
            if (r.yMax >= kRangeDownLimit) {
                r.yMax /= 2.0;
                r.yMin /= 2.0;
            }
            ui.SetChartRange(c.chart, r.yMin, r.yMax);
        } else if (button == "SPAN_LONGER") {
            if (points < kHistoryRows) {
                // Doubles the intervals, not the points: 61 points have 60 intervals, and 120
                // intervals need 121 points. Seven steps from 61 end at 7681, exactly the length
                // of the history.
                points = 2 * points - 1;
                ui.SetCtrlVal(c.span, ui.GetCtrlNumber(c.span) * 2.0);
            }
        } else if (button == "SPAN_SHORTER") {
            if (points > kShortestSpan) {
                // The inverse of the longer step, so 121 points return to 61.
                points = (points - 1) / 2 + 1;
                ui.SetCtrlVal(c.span, ui.GetCtrlNumber(c.span) / 2.0);
            }
        }
        // Has to come before redraw, which asks the chart how many points to replay.
        ui.SetChartPointsPerScreen(c.chart, points);
        redraw(chart);
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

// Applies the record's range again after the change of scale and replays the history. The switch
// counts as logarithmic for any value but 0.
int StripCharts::logOrLinear(const UiEvent& event) {
    const int chart = chartOfPanel(event.panel);
    if (event.kind != EventKind::Commit || chart < 0) return 0;
    UserInterface& ui = m_services.ui();
    const ChartControls& c = kControls[chart];
    const Record& r = m_records[std::size_t(chart)];
    ui.SetChartLogarithmic(c.chart, ui.GetCtrlNumber(c.log) != 0);
    ui.SetChartRange(c.chart, r.yMin, r.yMax);
    redraw(chart);
    return 0;
}

// Empties the display and the history; the picked fields and the range stay as they are.
int StripCharts::ClearSPlot(const UiEvent& event) {
    const int chart = chartOfPanel(event.panel);
    if (event.kind != EventKind::Commit || chart < 0) return 0;
    Record& r = m_records[std::size_t(chart)];
    m_services.ui().ClearStripChart(kControls[chart].chart);
    r.count = 0;
    for (StripChart::Point& row : r.history)
        row.fill(0.0f);
    return 0;
}

} // namespace orv
