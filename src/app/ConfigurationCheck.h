#pragma once
// What an operator is told about cfg/orvalet.cfg beyond reading it: a value that is not what its
// line holds (a port that is not a number, a count out of range, a line that looks like its
// neighbour's after a line was deleted), by line number.

#include "app/Configuration.h"

#include <string>
#include <vector>

namespace orv {

// One warning text per line 1-28 whose value does not look like its setting ("cfg/orvalet.cfg
// line 2 (MOC telemetry port): "abc" is not a number, read as 0"). Missing lines are left to
// the missing-lines notice.
std::vector<std::string> checkConfiguration(const Configuration& c);

} // namespace orv
