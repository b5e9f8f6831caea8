/*
 * Picks numbers out of text lines with a small cursor that moves forward much as sscanf does. The
 * pattern functions chain its steps and give 0 as soon as one fails, and the text they reach is
 * converted in valueAfter. coefficientRow instead reads up to four numbers in a row. findSection
 * works a level higher, moving the caller's reader to just past a marker line.
 */
#include "db/CoefficientLines.h"

#include "db/TextSearch.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace orv {

namespace {
struct Scan {
    std::string_view s;
    std::size_t i = 0;
    void skipBlanks() {
        while (i < s.size() && isBlankChar(s[i]))
            ++i;
    }
    bool skipChar() {
        if (i >= s.size()) return false;
        ++i;
        return true;
    }
    // %[^\t] (or %*[^\t]): at least one character up to a tab.
    bool upToTab(std::string_view* out) {
        const std::size_t b = i;
        while (i < s.size() && s[i] != '\t')
            ++i;
        if (out) *out = s.substr(b, i - b);
        return i > b;
    }
    bool number(double& v) {
        skipBlanks();
        if (i >= s.size()) return false;
        // strtod needs a terminated string, which a view does not promise, so up to 127 characters
        // are copied first.
        std::string tmp(s.substr(i, std::min<std::size_t>(s.size() - i, 127)));
        char* end = nullptr;
        const double d = std::strtod(tmp.c_str(), &end);
        // Nothing converted: v keeps its old value, though the blanks stay skipped.
        if (end == tmp.c_str()) return false;
        v = d;
        i += std::size_t(end - tmp.c_str());
        return true;
    }
};

double valueAfter(Scan& sc) {
    std::string_view value;
    if (!sc.upToTab(&value)) return 0.0;
    return parseAtof(value);
}
} // namespace

double coefficientPatternA(std::string_view line) {
    Scan sc{line};
    sc.skipBlanks();
    if (!sc.skipChar()) return 0.0;
    sc.skipBlanks();
    return valueAfter(sc);
}

double coefficientPatternB(std::string_view line) {
    Scan sc{line};
    sc.skipBlanks();
    if (!sc.upToTab(nullptr)) return 0.0;
    sc.skipBlanks();
    return valueAfter(sc);
}

double coefficientPatternC(std::string_view line) {
    Scan sc{line};
    sc.skipBlanks();
    if (!sc.upToTab(nullptr)) return 0.0;
    sc.skipBlanks();
    if (!sc.skipChar()) return 0.0;
    sc.skipBlanks();
    return valueAfter(sc);
}

std::array<double, 4> coefficientRow(std::string_view line, bool withFirstColumn) {
    std::array<double, 4> out{};
    Scan sc{line};
    sc.skipBlanks();
    if (withFirstColumn && !sc.upToTab(nullptr)) return out;
    // The first unreadable number ends the row: "1 2 x 4" gives 1, 2, 0, 0.
    for (double& v : out)
        if (!sc.number(v)) break;
    return out;
}

// Lines read in a failed search are used up, and markerLine is then left untouched.
bool findSection(LineReader& reader, std::string_view marker, int window,
                 std::string_view* markerLine) {
    std::string_view line;
    for (int n = 1; n <= window && reader.next(line); ++n) {
        if (line.find(marker) != std::string_view::npos) {
            if (markerLine) *markerLine = line;
            return true;
        }
    }
    return false;
}

} // namespace orv
