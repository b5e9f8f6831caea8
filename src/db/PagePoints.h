#pragma once
// The names the decoding pages look up, page by page, as the console's pages use them. The
// database checker compares them with a database set; the simulator fills packets from them.

#include <string>
#include <vector>

namespace orv {

struct StatusWordUse {
    const char* block; // block name looked up from row 166 on
    int codePositions; // code string length the page reads (0: the codes are not used)
    int bitRows;       // description rows the detail panel buttons point at (5, 6, ...)
};

// Processing-unit housekeeping (APID 512), in processing order.
const std::vector<std::string>& unitHousekeepingPoints();
// Status words with blocks in the telemetry database.
const std::vector<StatusWordUse>& statusWordUses();
// SEP housekeeping (APID 577), in processing order, the 54 leakage detectors included.
const std::vector<std::string>& sepPoints();
const std::vector<std::string>& letLeakageDetectors();
// The value field labels of partner digital housekeeping pages 1 to 5 (index 0 to 4).
const std::vector<std::vector<std::string>>& queldarPagePoints();
// The packet suffixes of the spacecraft APIDs 11, 12, 13, 28 and 30.
const std::vector<std::string>& spacecraftSuffixes();

} // namespace orv
