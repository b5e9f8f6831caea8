#include "tlm/DeclaredPoints.h"

#include "tlm/ProcessingUnitRows.h"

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

std::vector<std::string> letLeakageDetectors() {
    std::vector<std::string> n;
    char buf[40];
    for (int k = 0; k < 10; ++k)
        std::snprintf(buf, sizeof buf, "LET_L2A%d_Ileakage", k), n.push_back(buf);
    n.push_back("LET_L3Ai_Ileakage");
    n.push_back("LET_L3Ao_Ileakage");
    for (const char side : {'A', 'B'}) {
        for (int k = 0; k < 5; ++k)
            for (const char s : {'a', 'b', 'c'})
                std::snprintf(buf, sizeof buf, "LET_L1%c%d%c_Ileakage", side, k, s),
                    n.push_back(buf);
    }
    for (int k = 0; k < 10; ++k)
        std::snprintf(buf, sizeof buf, "LET_L2B%d_Ileakage", k), n.push_back(buf);
    n.push_back("LET_L3Bi_Ileakage");
    n.push_back("LET_L3Bo_Ileakage");
    return n;
}

std::vector<std::string> sepPoints() {
    std::vector<std::string> n = {"UTCs", "UTCf"};
    for (const char* unit : {"SEPTNS", "SEPTE"}) {
        const std::string u = unit;
        n.push_back(u + "_Temp");
        for (const char* k : {"CS0", "CS1", "CS2", "CS3", "GR0", "GR1", "GR2", "GR3"})
            n.push_back(u + "_" + k);
        n.push_back(u + "_SinglesCtr");
        n.push_back(u + "_STATUS");
    }
    for (const char* m : {"HET_Temp1",
                          "HET_Temp2",
                          "HET_PHA0_Chan_ID",
                          "HET_PHA0_Preamp",
                          "HET_PHA0_HG_Thresh",
                          "HET_PHA0_LG_Thresh",
                          "HET_PHA0_Leakage",
                          "HET_PHA1_Chan_ID",
                          "HET_PHA1_Preamp",
                          "HET_PHA1_HG_Thresh",
                          "HET_PHA1_LG_Thresh",
                          "HET_PHA1_Leakage",
                          "HET_Error_Flags",
                          "HET_Software_version_ID",
                          "HET_N_invalid_token",
                          "HET_N_invalid _trigger",
                          "HET_N_lost_raw_events",
                          "HET_Mjrfrm_num",
                          "HET_Table_chksum",
                          "HET_DAC_PHASIC0",
                          "HET_DAC_PHASIC1",
                          "HET_DAC_BITS"})
        n.push_back(m);
    for (const std::string& d : letLeakageDetectors())
        n.push_back(d);
    for (const char* m :
         {"LET_Temp0",      "LET_Temp1",       "LET_Temp2",         "LET_Temp3",
          "Let_CmdTable",   "SIT_MJR_FRM#",    "SIT_CalGain",       "SIT_Cal_Fset",
          "SIT_ErrFlags",   "SIT_P6Mon",       "SIT_HVMon",         "SIT_DTOF_Temp",
          "SIT_Foil_Temp",  "SIT_SSD_Temp",    "SIT_P33Mon",        "SIT_P25Mon",
          "SIT_P5DMon",     "SIT_Softversion", "SIT_TableChecksum", "SIT_SoftErrorFlags",
          "SIT_Spare",      "SEP_APRBTemp",    "SEP_BSBTemp",       "SEP_LBTemp",
          "SEP_LVPSTemp",   "SEP_P26DMon",     "SEP_P34DMon",       "SEP_P51DMon",
          "SEP_N52DMon",    "SEP_P13AMon",     "SEP_N13AMon",       "SEP_P6AMon",
          "SEP_N6AMon",     "SEP_N5RefMon",    "SIT_P51AMon",       "SEPTNS_P26DMon",
          "SEPTNS_P53DMon", "SEPTNS_P56AMon",  "SEPTE_P26DMon",     "SEPTE_P53DMon",
          "SEPTE_P56AMon",  "SEP_BiasNMon",    "SEP_BiasPMon",      "SEP_CmdTable"})
        n.push_back(m);
    return n;
}

int sepWidth(std::string_view m) {
    if (inList(m, {"Let_CmdTable", "SEP_CmdTable", "SIT_Spare"})) return 0;
    if (m == "UTCs") return 4;
    if (m == "LET_L2A0_Ileakage") return 68;
    if (m.find("_Ileakage") != std::string_view::npos) return 0;
    if (inList(m,
               {"SEPTNS_SinglesCtr", "SEPTE_SinglesCtr", "HET_Table_chksum", "SIT_TableChecksum"}))
        return 3;
    if (m.find("_Thresh") != std::string_view::npos ||
        m.find("_Leakage") != std::string_view::npos ||
        inList(m, {"HET_Error_Flags", "HET_Software_version_ID", "HET_N_invalid_token",
                   "HET_N_invalid _trigger", "HET_N_lost_raw_events", "HET_Mjrfrm_num",
                   "SIT_MJR_FRM#", "SIT_CalGain", "SIT_Cal_Fset", "SIT_Softversion"}))
        return 2;
    return 1;
}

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

PagePoints declaredPagePoints() {
    PagePoints points;
    addRows(points, processingUnitRows());
    for (const std::string& m : sepPoints())
        points.sep.push_back({m, sepWidth(m)});
    points.queldar.push_back({"CCSDS_PKT_TIME", queldarWidth("CCSDS_PKT_TIME")});
    for (const auto& page : queldarPagePoints())
        for (const std::string& m : page)
            points.queldar.push_back({m, queldarWidth(m)});
    points.spacecraftSuffixes = {"_00B", "_00C", "_00D", "_01C", "_01E"};
    return points;
}

} // namespace orv
