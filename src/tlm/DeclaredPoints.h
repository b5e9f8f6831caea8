#pragma once
// The points the telemetry pages read, gathered from their declared rows, for the tools that
// must agree with the pages: the database checker, the simulator and the benchmarks.

#include "db/PagePoints.h"
#include "tlm/PageRow.h"

#include <span>
#include <string_view>
#include <vector>

namespace orv {

PagePoints declaredPagePoints();

// A page declared on the page engine: the APID it decodes and its table of rows. The recording
// decoder writes the points of every page listed here, each as its first field shows it.
struct DeclaredPage {
    int apid;
    std::string_view name;
    std::span<const PageRow> rows;
};
std::vector<DeclaredPage> declaredPages();

} // namespace orv
