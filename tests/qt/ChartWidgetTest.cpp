// The strip chart painter: a full screen of traces is drawn, each in its (readable) colour, and
// only the traces that are shown.

#include "ui/qt/ChartWidget.h"
#include "ui/qt/LegibleColor.h"
#include "ui/qt/QtConvert.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace orv {
namespace {

TEST(ChartWidget, four_traces_of_7681_points_are_drawn_in_their_colours) {
    auto chart = std::make_shared<StripChart>();
    chart->setPointsPerScreen(StripChart::kMaxPointsPerScreen);
    for (int k : {0, 1, 4, 5})
        chart->setTraceVisible(k, true);
    for (int i = 0; i < StripChart::kMaxPointsPerScreen; ++i) {
        StripChart::Point p{};
        for (int k = 0; k < StripChart::kTraces; ++k)
            p[std::size_t(k)] = float(200 * std::sin(i / 300.0 + k));
        chart->plot(p);
    }
    ChartWidget widget;
    widget.resize(640, 320);
    widget.show(chart);
    const QImage image = widget.grab().toImage();
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y) & 0xFFFFFF);
    for (int k = 0; k < StripChart::kTraces; ++k) {
        const QRgb drawn = legibleOn(StripChart::traceColor(k), ChartWidget::kBackground);
        const bool shown = k == 0 || k == 1 || k == 4 || k == 5;
        // The two grey traces' colours also occur in the smoothed edges of the range texts.
        if (shown || k < 7) {
            EXPECT_EQ(seen.count(drawn) > 0, shown) << "trace " << k + 1;
        }
    }
}

} // namespace
} // namespace orv
