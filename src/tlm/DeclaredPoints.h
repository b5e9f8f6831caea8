#pragma once
// The points the telemetry pages read, gathered from their declared rows, for the tools that
// must agree with the pages: the database checker, the simulator and the benchmarks.

#include "db/PagePoints.h"

namespace orv {

PagePoints declaredPagePoints();

} // namespace orv
