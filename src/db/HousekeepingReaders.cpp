/*
 * Splits two housekeeping databases into rows and the data derived from them. The SEP reader
 * carries on with the same LineReader after the "Total Bytes" line and looks for the LET, SEP and
 * SIT sections in that order, each search starting where the previous step stopped. A section that
 * is not found adds a notice and sets quitRequested, but reading goes on, so the result may be
 * only partly filled.
 */
#include "db/HousekeepingReaders.h"

#include "db/CoefficientLines.h"
#include "db/LineReader.h"
#include "db/TextSearch.h"

namespace orv {

namespace {
std::vector<std::string> rowsUntilTotalBytes(LineReader& r) {
    std::vector<std::string> rows;
    std::string_view line;
    while (r.next(line)) {
        if (containsNoCase(line, "Total Bytes")) break;
        rows.emplace_back(line);
    }
    return rows;
}

// Three lines by pattern C, then three by pattern A.
void readTemperatureSection(LineReader& r, std::array<double, 6>& out) {
    std::string_view line;
    // If the content ends early, the remaining values stay as they were.
    for (std::size_t k = 0; k < 6; ++k)
        if (r.next(line)) out[k] = k < 3 ? coefficientPatternC(line) : coefficientPatternA(line);
}
} // namespace

SepDatabaseContent readSepDatabase(std::string_view content) {
    SepDatabaseContent out;
    LineReader r(content);
    out.rows = rowsUntilTotalBytes(r);
    auto fail = [&](const char* text) {
        out.notices.push_back({"SEP Database", text});
        out.quitRequested = true;
    };
    ConversionParameters& p = out.parameters;
    if (findSection(r, "N_LET_Temp0", 99))
        readTemperatureSection(r, p.let);
    else
        fail("There was a problem reading LET temperature parameters!");
    if (findSection(r, "N_SEP_APRBTemp", 99))
        readTemperatureSection(r, p.sep);
    else
        fail("There was a problem reading SEP temperature parameters!");
    std::string_view line;
    // The line that matches is itself the first of nine rows, so it is handed back and only later
    // rows are read. Row 8 fills sit[32] to sit[35].
    if (findSection(r, "N_SIT_HVMon", 99, &line)) {
        for (int row = 0; row < 9; ++row) {
            if (row > 0 && !r.next(line)) break;
            const auto c = coefficientRow(line, row < 8);
            for (int k = 0; k < 4; ++k)
                p.sit[std::size_t(4 * row + k)] = c[std::size_t(k)];
        }
    } else {
        fail("There was a problem reading SIT temperature parameters!");
    }
    return out;
}

QueldarDatabaseContent readQueldarDatabase(std::string_view content) {
    QueldarDatabaseContent out;
    LineReader r(content);
    out.rows = rowsUntilTotalBytes(r);
    for (int i = 0; i < int(out.rows.size()); ++i) {
        const std::string& row = out.rows[std::size_t(i)];
        if (!row.empty() && (row[0] == 'P' || row[0] == 'C')) {
            out.pointRows.push_back(i);
            out.searchBound = i;
        }
    }
    return out;
}

} // namespace orv
