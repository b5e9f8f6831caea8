#pragma once
// The parameter sections at the ends of the telemetry and SEP databases: finding a section's
// marker within its line window and reading coefficient lines by their three patterns.

#include "db/LineReader.h"

#include <array>
#include <string_view>

namespace orv {

// Pattern A " %*c %[^\t]": blanks, a one-letter name, blanks, the value up to a tab.
double coefficientPatternA(std::string_view line);
// Pattern B " %*[^\t] %[^\t]": a first column, blanks, the value up to a tab.
double coefficientPatternB(std::string_view line);
// Pattern C " %*[^\t] %*c %[^\t]": a first column, then as pattern A.
double coefficientPatternC(std::string_view line);
// " %*[^\t] %Lf %Lf %Lf %Lf" (withFirstColumn) or " %Lf %Lf %Lf %Lf": four numbers; those that
// cannot be read stay 0.
std::array<double, 4> coefficientRow(std::string_view line, bool withFirstColumn);

// Reads at most `window` lines, stopping at the first that contains `marker` (letter case
// significant); false when none of them does. The marker line is in `markerLine` on success.
bool findSection(LineReader& reader, std::string_view marker, int window,
                 std::string_view* markerLine = nullptr);

} // namespace orv
