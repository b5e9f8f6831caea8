#pragma once
// What the telemetry pages read of the database tables, as the database checker compares it
// with a database set. The pages declare it (tlm/DeclaredPoints.h); the checker is given it.

#include <string>
#include <vector>

namespace orv {

struct PagePoint {
    std::string name;
    int width = 1; // the bytes a page reads at the point's offset (0: no packet data)
};

struct StatusWordUse {
    std::string block;       // block name looked up from row 166 on
    int codePositions = 0;   // code string length the page reads (0: the codes are not used)
    int bitRows = 0;         // description rows the detail panel buttons point at (5, 6, ...)
    int descriptionTabs = 3; // the tabs each of those rows holds at least
};

struct PagePoints {
    // Processing-unit housekeeping (APID 512), in processing order.
    std::vector<PagePoint> unitHousekeeping;
    // Status words with blocks in the telemetry database.
    std::vector<StatusWordUse> statusWords;
    // SEP housekeeping (APID 577), in processing order, the 54 leakage detectors included.
    std::vector<PagePoint> sep;
    // The packet time and the value fields of partner digital housekeeping pages 1 to 5.
    std::vector<PagePoint> queldar;
    // The packet suffixes of the spacecraft APIDs 11, 12, 13, 28 and 30.
    std::vector<std::string> spacecraftSuffixes;
};

} // namespace orv
