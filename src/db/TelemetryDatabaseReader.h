#pragma once
// Reads VANTOR_tlm.txt: the point rows up to the "Temperature conversions" line, the YSI, RTD,
// MAG and STEUa parameter sections after it, and the 32 command-sequence names found from byte
// 22000 on.

#include "db/ConversionParameters.h"
#include "db/DbNotice.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct TelemetryDatabaseContent {
    std::vector<std::string> rows;
    ConversionParameters parameters; // ysi, rtd, mag and steu filled
    std::array<std::string, 32> sequenceNames;
    bool sequenceNamesFound = false;
    // Message boxes for sections that could not be read; each also asks the user-interface
    // loop to end once start-up is over.
    std::vector<DbNotice> notices;
    bool quitRequested = false;
};

inline constexpr std::size_t kSequenceNamesByte = 22000;
inline constexpr int kSequenceNamesWindow = 340;

TelemetryDatabaseContent readTelemetryDatabase(std::string_view content);

} // namespace orv
