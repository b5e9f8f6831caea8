// The strip charts: sampling all four charts with nine traces each on one tick, and redrawing a
// full screen of nine traces of 7681 points — with the console's own painter, and for
// comparison with Qt Charts (QLineSeries::replace with prepared point lists, then a render).

#include "bench/AllocationCounter.h"
#include "bench/BenchMission.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"
#include "ui/qt/ChartWidget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace orv;

// Nine fields of each chart: the first numbers of the summary page with the chart callback, and
// the temperature overview's fields of each group.
void pickNineEach(Console& c) {
    UserInterface& ui = c.ui();
    int picked[StripCharts::kCharts] = {};
    for (int p : {c.panel(ui::PanelId::IDPU_SUMMARY), c.panel(ui::PanelId::TEMPERATURES)}) {
        const Panel& panel = ui.panel(p);
        for (int i = 0; i < int(panel.controls.size()); ++i) {
            const Control& f = panel.controls[std::size_t(i)];
            const UiEvent click{p, i, EventKind::LeftClick};
            if (f.callbackName == "SohChart" && picked[0] < 9) {
                c.charts().SohChart(click);
                ++picked[0];
            } else if (f.callbackName == "TmpChart") {
                const int chart = StripCharts::temperatureChartOf(f.label);
                if (chart && picked[chart] < 9) {
                    c.charts().TmpChart(click);
                    ++picked[chart];
                }
            }
        }
    }
}

void BM_SampleFourChartsOfNineTraces(benchmark::State& state) {
    bench::BenchConsole bc("chart-sample");
    if (!bc.started()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Console& c = bc.console();
    pickNineEach(c);
    int taken = 0;
    for (int k = 0; k < StripCharts::kCharts; ++k)
        for (const auto& f : c.charts().record(k).fields)
            taken += f.panel != 0;
    c.charts().sample();
    const long long before = bench::allocationCount();
    for (auto _ : state)
        c.charts().sample();
    state.counters["traces"] = taken;
    state.counters["allocs/tick"] =
        double(bench::allocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_SampleFourChartsOfNineTraces);

constexpr int kWidth = 640, kHeight = 320;

std::shared_ptr<StripChart> fullChart() {
    auto chart = std::make_shared<StripChart>();
    chart->setPointsPerScreen(StripChart::kMaxPointsPerScreen);
    for (int k = 0; k < StripChart::kTraces; ++k)
        chart->setTraceVisible(k, true);
    for (int i = 0; i < StripChart::kMaxPointsPerScreen; ++i) {
        StripChart::Point p{};
        for (int k = 0; k < StripChart::kTraces; ++k)
            p[std::size_t(k)] = float(200 * std::sin(i / 97.0 + k) + (i * 7 % 13));
        chart->plot(p);
    }
    return chart;
}

void BM_RedrawNineTracesOf7681_Painter(benchmark::State& state) {
    ChartWidget widget;
    widget.resize(kWidth, kHeight);
    widget.show(fullChart());
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        widget.paintChart(painter);
    }
}
BENCHMARK(BM_RedrawNineTracesOf7681_Painter)->Unit(benchmark::kMillisecond);

void BM_RedrawNineTracesOf7681_QtCharts(benchmark::State& state) {
    const auto chart = fullChart();
    auto* qchart = new QChart();
    qchart->legend()->hide();
    auto* x = new QValueAxis();
    auto* y = new QValueAxis();
    x->setRange(0, StripChart::kMaxPointsPerScreen - 1);
    y->setRange(-256, 256);
    qchart->addAxis(x, Qt::AlignBottom);
    qchart->addAxis(y, Qt::AlignLeft);
    std::vector<QLineSeries*> series;
    for (int k = 0; k < StripChart::kTraces; ++k) {
        auto* s = new QLineSeries();
        qchart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
        series.push_back(s);
    }
    QChartView view(qchart);
    view.resize(kWidth, kHeight);
    // Shown once, so the chart is laid out at its real size before it is measured.
    view.show();
    QApplication::processEvents();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QList<QPointF> points(chart->pointCount());
    for (auto _ : state) {
        for (int k = 0; k < StripChart::kTraces; ++k) {
            for (int i = 0; i < chart->pointCount(); ++i)
                points[i] = QPointF(i, chart->point(i)[std::size_t(k)]);
            series[std::size_t(k)]->replace(points);
        }
        // The series hand their new points on to the scene through the event loop.
        QApplication::processEvents();
        QPainter painter(&image);
        view.render(&painter);
    }
}
BENCHMARK(BM_RedrawNineTracesOf7681_QtCharts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
