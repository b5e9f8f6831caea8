#pragma once
// The four strip charts — the SOH chart of the processing-unit pages and the three temperature
// charts of the temperature overview — with the fields the operator picked for their traces,
// their histories (7681 rows of the nine traces' values) and their span, range, log and clear
// controls. The supervisor samples them every second tick.

#include "rt/ControlRef.h"
#include "rt/StripChart.h"
#include "rt/UiEvent.h"

#include <array>
#include <string_view>
#include <vector>

namespace orv {

class Services;

class StripCharts {
  public:
    static constexpr int kCharts = 4; // SOH, then temperature charts 1 to 3
    static constexpr int kTraces = StripChart::kTraces;
    static constexpr int kHistoryRows = 7681;

    explicit StripCharts(Services& services);

    void registerCallbacks();
    // Start-up: range -256 to 256, 61 points per screen on every chart.
    void initialise();
    // Samples the four charts, SOH first.
    void sample();

    int SohChart(const UiEvent& event);
    int TmpChart(const UiEvent& event);
    int MxMn(const UiEvent& event) { return rangeOrSpan(event); }
    int TMxMn(const UiEvent& event) { return rangeOrSpan(event); }
    int LogLin(const UiEvent& event) { return logOrLinear(event); }
    int TLogLin(const UiEvent& event) { return logOrLinear(event); }
    int ClearSPlot(const UiEvent& event);

    // The temperature chart (1 to 3) a field of the overview belongs to, by its mnemonic; 0 for
    // none.
    static int temperatureChartOf(std::string_view mnemonic);

    struct Slot {
        int panel = 0; // 0: free
        int control = -1;
    };
    struct Record {
        std::array<Slot, kTraces> fields{};
        StripChart::Point current{};
        std::vector<StripChart::Point> history;
        int count = 0;
        bool wrapped = false;
        double yMin = 0, yMax = 0;
    };
    const Record& record(int chart) const { return m_records[std::size_t(chart)]; }
    // The chart control of chart 0 to 3.
    ControlRef chartControl(int chart) const;

  private:
    void pick(int chart, const UiEvent& event);
    void sampleChart(int chart);
    void redraw(int chart);
    int rangeOrSpan(const UiEvent& event);
    int logOrLinear(const UiEvent& event);
    // The chart whose panel this is, or -1.
    int chartOfPanel(int panel) const;

    Services& m_services;
    std::array<Record, kCharts> m_records;
};

} // namespace orv
