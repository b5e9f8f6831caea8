#include "tlm/DeclaredPoints.h"

#include "tlm/ProcessingUnitRows.h"
#include "tlm/SepRows.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace orv {

namespace {

bool inList(std::string_view m, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (m == s) return true;
    return false;
}

void addRows(PagePoints& points, std::span<const PageRow> rows) {
    for (const PageRow& r : rows) {
        points.unitHousekeeping.push_back({std::string(r.mnemonic), readingBytes(r.reading)});
        if (!r.block.name.empty())
            points.statusWords.push_back({std::string(r.block.name), r.block.codePositions,
                                          r.block.descriptionRows, r.block.descriptionTabs});
    }
}

// ---- the pages still to be declared on the engine: their points and widths ---------------

// The value field labels of partner digital housekeeping pages 1 to 5.
std::vector<std::vector<std::string>> queldarPagePoints() {
    std::vector<std::vector<std::string>> p(5);
    // Page 1 in the order of its display kinds (fields 5 to 8 are two nibble pairs).
    p[0] = {"PHK_FORMAT_ID",   "PQUELDARSW_STATUS1", "PQUELDARSW_STATUS2", "PCMD_ACCEPT_CNT",
            "PHV_RAMP_STATUS", "PHV_ENABLE_STATUS",  "PHV_LIMIT_STATUS",   "PMODE_STATUS",
            "PCMD_REJECT_CNT", "PLAST_CMD_ID",       "PSAMPLE_TIME",       "PSAFING_STATE",
            "PHEATER_STATUS",  "PSTIM_STATUS",       "PTEST_MODE",         "PMEM_ERR_CNT",
            "PTABLE_CHECKSUM"};
    char buf[40];
    for (int k = 0; k < 43; ++k)
        std::snprintf(buf, sizeof buf, "PDHK2_B%02d", k), p[1].push_back(buf);
    for (int k = 0; k < 33; ++k)
        std::snprintf(buf, sizeof buf, "PDHK3_B%02d", k), p[2].push_back(buf);
    for (int k = 0; k < 33; ++k)
        std::snprintf(buf, sizeof buf, "PDHK4_B%02d", k), p[3].push_back(buf);
    p[4] = {"PPAC_ALARM_FLAGS", "PPAC_SAFE_CNT",  "PPAC_RECOVERY_CNT",
            "PRED_LIMIT_CNT",   "PYEL_LIMIT_CNT", "PLIMIT_ALARM_FLAGS"};
    for (int c = 0; c < 15 && p[4].size() < 50; ++c)
        for (const char* f : {"FLAGS", "VALUE", "LIMIT"})
            if (p[4].size() < 50)
                std::snprintf(buf, sizeof buf, "PANA%02d_%s", c, f), p[4].push_back(buf);
    return p;
}

int queldarWidth(std::string_view m) {
    if (m == "CCSDS_PKT_TIME") return 6;
    if (inList(m, {"PQUELDARSW_STATUS1", "PQUELDARSW_STATUS2", "PCMD_ACCEPT_CNT", "PCMD_REJECT_CNT",
                   "PSAMPLE_TIME", "PTABLE_CHECKSUM"}))
        return 2;
    // The low-nibble fields of page 1 share the byte of the high-nibble field before them.
    if (inList(m, {"PHV_ENABLE_STATUS", "PMODE_STATUS"})) return 0;
    return 1;
}

} // namespace

std::vector<DeclaredPage> declaredPages() {
    return {
        {512, "processing-unit housekeeping", processingUnitRows()},
        {577, "SEP housekeeping", sepRows()},
    };
}

PagePoints declaredPagePoints() {
    PagePoints points;
    addRows(points, processingUnitRows());
    for (const PageRow& r : sepRows())
        points.sep.push_back({std::string(r.mnemonic), sepPointWidth(r)});
    points.queldar.push_back({"CCSDS_PKT_TIME", queldarWidth("CCSDS_PKT_TIME")});
    for (const auto& page : queldarPagePoints())
        for (const std::string& m : page)
            points.queldar.push_back({m, queldarWidth(m)});
    points.spacecraftSuffixes = {"_00B", "_00C", "_00D", "_01C", "_01E"};
    return points;
}

} // namespace orv
