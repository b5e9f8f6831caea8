#pragma once
// Paints a strip chart of the model: its visible traces over the last points-per-screen points,
// with the manual range on a linear or logarithmic axis. A painter of our own rather than a chart
// library: a whole screen of nine traces of 7681 points is one polyline each, drawn from a
// buffer kept between paints (docs/performance.md has the measurement that decided it).

#include "rt/StripChart.h"

#include <QPolygonF>
#include <QWidget>

#include <memory>

namespace orv {

class ChartWidget : public QWidget {
  public:
    // The chart's background; the traces are drawn readable against it.
    static constexpr Rgb kBackground = 0x1E1E1E;

    explicit ChartWidget(QWidget* parent = nullptr);
    void show(std::shared_ptr<const StripChart> chart);
    // Paints the chart into `painter`'s device of this widget's size: paintEvent, and the
    // benchmark that measures it.
    void paintChart(class QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<const StripChart> m_chart;
    QPolygonF m_line;
};

} // namespace orv
