/*
 * Turns controls into the text of the transcript. shownValue gives a control's value in one piece,
 * while shownItemCount and shownItem give access to the entries of a list or text box;
 * printControl builds its lines from these, and printPanel calls it for each control. The
 * functions keep no state and only read the panel, so a wait can use the same helpers and compare
 * exactly what would be printed.
 */
#include "main/HeadlessShow.h"

#include "main/HeadlessText.h"

namespace orv {

bool showsText(const Control& c) {
    return c.kind == ControlKind::String || c.kind == ControlKind::TextMessage ||
           c.kind == ControlKind::Button;
}

// Text kinds are answered before the switch. In the default case 15 digits keep 0.1 as "0.1",
// where 17 would print 0.10000000000000001; changing the format also changes what a script must
// expect.
std::string shownValue(const Control& c) {
    if (showsText(c)) return quoted(c.text);
    switch (c.kind) {
    case ControlKind::List:
        return "items=" + std::to_string(c.items.size());
    case ControlKind::TextBox:
        return "lines=" + std::to_string(c.lines.size());
    case ControlKind::Chart: {
        // A chart control may have no chart object yet, and is then shown as empty.
        if (!c.chart) return "points=0";
        const StripChart& s = *c.chart;
        char buf[128];
        std::snprintf(buf, sizeof buf, "points=%d perscreen=%d range=%.6g..%.6g %s", s.pointCount(),
                      s.pointsPerScreen(), s.yMin(), s.yMax(), s.logarithmic() ? "log" : "linear");
        return buf;
    }
    default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", c.number);
        return buf;
    }
    }
}

// Other kinds count 0, so loops over the items skip them.
std::size_t shownItemCount(const Control& c) {
    return c.kind == ControlKind::List      ? c.items.size()
           : c.kind == ControlKind::TextBox ? c.lines.size()
                                            : 0;
}

// The index must be below shownItemCount(c), since it is not checked here. An entry without a
// colour escape takes the control's text colour.
ColoredText shownItem(const Control& c, std::size_t i) {
    ColoredText ct =
        splitColorEscape(c.kind == ControlKind::List ? std::string_view(c.items[i].label)
                                                     : std::string_view(c.lines[i]));
    if (!ct.hasColor) ct.color = c.textColor;
    return ct;
}

void printPanel(std::FILE* out, const Panel& p) {
    // Indexed by the numeric value of p.state, so the order here must follow that enumeration.
    static const char* states[] = {"normal", "minimized", "maximized"};
    std::fprintf(out, "SHOW %s - %s visible=%d top=%d left=%d width=%d height=%d state=%s bg=%s\n",
                 p.name.c_str(), quoted(p.title).c_str(), p.visible ? 1 : 0, p.top, p.left, p.width,
                 p.height, states[int(p.state)], rgbHex(p.backColor).c_str());
    for (const Control& c : p.controls)
        printControl(out, p, c);
}

void printControl(std::FILE* out, const Panel& p, const Control& c) {
    std::fprintf(out, "SHOW %s %s %s fg=%s bg=%s bold=%d visible=%d dimmed=%d\n", p.name.c_str(),
                 c.name.c_str(), shownValue(c).c_str(), rgbHex(c.textColor).c_str(),
                 rgbHex(c.backColor).c_str(), c.bold ? 1 : 0, c.visible ? 1 : 0, c.dimmed ? 1 : 0);
    // A chart's visible traces, each with its newest point.
    if (c.kind == ControlKind::Chart && c.chart) {
        const StripChart& s = *c.chart;
        for (int k = 0; k < StripChart::kTraces; ++k) {
            if (!s.traceVisible(k)) continue;
            // Without points the value is 0, which avoids asking for point -1.
            const double last = s.pointCount() ? s.point(s.pointCount() - 1)[std::size_t(k)] : 0;
            // Traces are numbered from 1 here, so k = 0 prints as [1], while list items below
            // count from 0.
            std::fprintf(out, "SHOW %s %s[%d] last=%.7g fg=%s\n", p.name.c_str(), c.name.c_str(),
                         k + 1, last, rgbHex(StripChart::traceColor(k)).c_str());
        }
    }
    for (std::size_t i = 0; i < shownItemCount(c); ++i) {
        ColoredText ct = shownItem(c, i);
        std::fprintf(out, "SHOW %s %s[%zu] %s fg=%s\n", p.name.c_str(), c.name.c_str(), i,
                     quoted(ct.text).c_str(), rgbHex(ct.color).c_str());
    }
}

} // namespace orv
