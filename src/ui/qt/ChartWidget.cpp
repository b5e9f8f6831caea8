#include "ui/qt/ChartWidget.h"

#include "ui/qt/LegibleColor.h"
#include "ui/qt/QtConvert.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr Rgb kGrid = 0x3C3C3C;
constexpr Rgb kAxisText = 0xD0D0D0;
constexpr int kGridLines = 4;

// Maps a value to a height between 0 (bottom) and 1 (top) of the chart's range.
struct Mapping {
    bool log;
    double low, high;
    explicit Mapping(const StripChart& c) : log(c.logarithmic()) {
        low = c.yMin();
        high = c.yMax();
        if (log) {
            // A logarithmic axis needs a positive bottom: a range reaching down to 0 or below
            // shows four decades under its top.
            if (high <= 0) {
                log = false;
            } else {
                low = std::log10(low > 0 ? low : high / 1e4);
                high = std::log10(high);
            }
        }
        if (high <= low) high = low + 1;
    }
    double operator()(float v) const {
        double x = v;
        if (log) x = x > 0 ? std::log10(x) : low;
        return std::clamp((x - low) / (high - low), -0.05, 1.05);
    }
};

QString rangeText(double v) {
    return QString::number(v, 'g', 6);
}

} // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_line.reserve(StripChart::kMaxPointsPerScreen);
}

void ChartWidget::show(std::shared_ptr<const StripChart> chart) {
    m_chart = std::move(chart);
    update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintChart(painter);
}

void ChartWidget::paintChart(QPainter& painter) {
    const QRectF area = rect();
    painter.fillRect(area, toQColor(kBackground));
    painter.setPen(QPen(toQColor(kGrid), 1));
    for (int i = 1; i < kGridLines; ++i) {
        const double y = area.height() * i / kGridLines;
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
    }
    if (!m_chart) return;
    const StripChart& c = *m_chart;
    const Mapping map(c);
    const int n = c.pointCount();
    const int perScreen = std::max(2, c.pointsPerScreen());
    const double dx = area.width() / double(perScreen - 1);
    const double h = area.height() - 1;
    // The newest point stands at the right edge; a screen not yet full fills from the left.
    const double x0 = n < perScreen ? 0 : area.width() - dx * (n - 1);
    for (int k = 0; k < StripChart::kTraces; ++k) {
        if (!c.traceVisible(k) || n == 0) continue;
        m_line.clear();
        if (dx >= 0.5) {
            for (int i = 0; i < n; ++i)
                m_line.append(QPointF(x0 + dx * i, h - h * map(c.point(i)[std::size_t(k)])));
        } else {
            // More points than pixels: each pixel column draws the span of its points, lowest
            // to highest, which is what the full line would cover there.
            int column = int(x0);
            double low = 0, high = 0;
            bool open = false;
            for (int i = 0; i < n; ++i) {
                const int at = int(x0 + dx * i);
                const double y = h - h * map(c.point(i)[std::size_t(k)]);
                if (open && at != column) {
                    m_line.append(QPointF(column, low));
                    m_line.append(QPointF(column, high));
                    open = false;
                }
                if (!open) {
                    column = at;
                    low = high = y;
                    open = true;
                } else {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
            }
            if (open) {
                m_line.append(QPointF(column, low));
                m_line.append(QPointF(column, high));
            }
        }
        painter.setPen(QPen(toQColor(legibleOn(StripChart::traceColor(k), kBackground)), 0));
        painter.drawPolyline(m_line);
    }
    painter.setPen(toQColor(kAxisText));
    const QString scale = c.logarithmic() ? QStringLiteral(" (log)") : QString();
    painter.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop,
                     rangeText(c.yMax()) + scale);
    painter.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignBottom,
                     rangeText(c.yMin()));
}

} // namespace orv
