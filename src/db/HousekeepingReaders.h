#pragma once
// Readers of the SEP housekeeping database (sep_hkg.txt, with the LET, SEP and SIT parameter
// sections after its "Total Bytes" line) and of the queldar digital housekeeping database
// (QUELDAR_dhk.txt).

#include "db/ConversionParameters.h"
#include "db/DbNotice.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct SepDatabaseContent {
    std::vector<std::string> rows;
    ConversionParameters parameters; // let, sep and sit filled
    std::vector<DbNotice> notices;
    bool quitRequested = false;
};

SepDatabaseContent readSepDatabase(std::string_view content);

struct QueldarDatabaseContent {
    std::vector<std::string> rows;
    std::vector<int> pointRows; // rows whose first character is "P" or "C", in file order
    int searchBound = 0;        // the last of them; 0 when there is none
};

QueldarDatabaseContent readQueldarDatabase(std::string_view content);

} // namespace orv
