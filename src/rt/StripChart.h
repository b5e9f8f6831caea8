#pragma once
// What a strip chart control shows: nine traces, the points now on screen, the points per
// screen, the vertical range and mapping. Plotting appends one point to every trace; the oldest
// points scroll off once a screen is full. The renderer draws the last points-per-screen points.

#include "rt/Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

class StripChart {
  public:
    static constexpr int kTraces = 9;
    // A screen never holds more points than a chart's history.
    static constexpr int kMaxPointsPerScreen = 7681;
    using Point = std::array<float, kTraces>;

    // The colour of trace k of every chart; a field plotted on trace k shows its text in it.
    static constexpr std::array<Rgb, kTraces> kTraceColors = {
        Rgb(0x523200), Rgb(0xFF0000), Rgb(0xFEAD00), Rgb(0xFFEE00), Rgb(0x00FF00),
        Rgb(0x0000FF), Rgb(0x800080), Rgb(0xA8A8A8), Rgb(0xE3E3E3)};

    StripChart() : m_points(kMaxPointsPerScreen) {}

    void plot(const Point& values) {
        m_points[m_next] = values;
        m_next = m_next + 1 == kMaxPointsPerScreen ? 0 : m_next + 1;
        if (m_shown < kMaxPointsPerScreen) ++m_shown;
        ++m_plotted;
    }
    void clear() {
        m_shown = 0;
        m_next = 0;
    }
    // The points on screen, oldest first: at most points-per-screen of them.
    int pointCount() const { return m_shown < m_pointsPerScreen ? m_shown : m_pointsPerScreen; }
    const Point& point(int i) const {
        const int back = pointCount() - i;
        int at = m_next - back;
        if (at < 0) at += kMaxPointsPerScreen;
        return m_points[std::size_t(at)];
    }
    // Every point plotted since start-up, for renderers that follow the chart as it grows.
    std::uint64_t plotted() const { return m_plotted; }

    int pointsPerScreen() const { return m_pointsPerScreen; }
    void setPointsPerScreen(int n) {
        m_pointsPerScreen = n < 1 ? 1 : (n > kMaxPointsPerScreen ? kMaxPointsPerScreen : n);
    }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    void setRange(double yMin, double yMax) {
        m_yMin = yMin;
        m_yMax = yMax;
    }
    bool logarithmic() const { return m_log; }
    void setLogarithmic(bool on) { m_log = on; }
    bool traceVisible(int trace) const { return m_visible[std::size_t(trace)]; }
    void setTraceVisible(int trace, bool on) { m_visible[std::size_t(trace)] = on; }
    static Rgb traceColor(int trace) { return kTraceColors[std::size_t(trace)]; }

  private:
    std::vector<Point> m_points;
    int m_next = 0;
    int m_shown = 0;
    std::uint64_t m_plotted = 0;
    int m_pointsPerScreen = 61;
    double m_yMin = -256, m_yMax = 256;
    bool m_log = false;
    std::array<bool, kTraces> m_visible{};
};

} // namespace orv
