/*
 * Supplies fixed lists of point names, status-word shapes and packet suffixes, each held in a
 * function-local static and handed out by const reference. A list is built on the first call,
 * under the language's guarantee that only one thread initialises it, and then stays unchanged
 * until the program ends, so a caller can keep the reference without copying. Irregular names are
 * written out, while regular ones are generated by a lambda that runs once as the static's
 * initialiser. The SEP list copies in the leakage detector list, so a change to the detectors also
 * shifts the SEP names placed after them.
 */
#include "db/PagePoints.h"

#include <cstdio>

namespace orv {

// The order is part of the result, since a caller sees it as vector positions: UTCs and UTCf have
// indexes 4 and 5 here but 0 and 1 in sepPoints. Put a new name at its place in the sequence, not
// at a sorted one. The group of 35 marked inside the list ends with PSSD_VM; the names from
// PPLUG_ID on are not counted in it.
const std::vector<std::string>& unitHousekeepingPoints() {
    static const std::vector<std::string> names = {
        "InterfaceEnables", "InterfaceActive", "ISWEASTEDDig", "ISTEUDig", "UTCs", "UTCf",
        "ISampleTime", "ISoftwareVersion", "IHardwareVersion", "IPollTimeMax", "IPollTimeAvg",
        "ITimeJitter", "IErrorCode", "IErrorData", "IErrorCount", "ICommandCount", "ICommandLastID",
        "ICommandLastSeq", "PCommandCount", "PCommandLastID", "PCommandLastSeq", "IVANTOR_SSR",
        "IQUELDAR_SSR", "ISCStatus", "IBootSelect", "ICodePage", "ICodePageStatus",
        "ICmdSeqRunning", "ICmdSeqMask", "ITelemEnables", "PTelemEnables", "IMaxVANTORQ",
        "IMaxQUELDARQ", "IVANTORBitrate", "IQUELDARBitrate", "IBurstModeID", "IBurstCurCriteria",
        "ISTEUDoorCount", "ISTEUDoorStart", "ISTEUDoorDone", "ISTEDDoorCount", "ISTEDDoorStart",
        "ISTEDDoorDone", "IAutoLUT", "ISTEModeID", "ISWEAModeID", "IBurstSavePage",
        "IBurstSendPage", "IBurstBestCriteria", "IMagHKP", "IMAGHeater", "IMAGTemp", "ISTEUTemp",
        "ISTEUDACTemp", "ISTEUVCCA", "ISTEU5VD", "ISTEUVCC1", "ISTEU5VA", "ISTEU12V", "ISWEAMCP",
        "ISWEANR5V", "ISWEAAnal", "ISWEADefl1", "ISWEADefl2", "ISWEAV0", "ISWEAGND", "ISWEAMCPTemp",
        "ISTEDTemp", "ISWEADACTemp", "ISWEASTEDVCCA", "ISWEASTED5VD", "ISWEASTEDVCC1",
        "ISWEASTE5VA", "ISWEASTE12V", "ISTEUCur", "ISWEASTEDCur",
        // the 35 partner analog points
        "PLVC_-12V", "PLVC_-5V", "PESA_VM_POS", "PDFL_1_VM", "PDFL_1_TAP", "PDFL_2_VM",
        "PDFL_2_TAP", "PLVC_+2.5VB", "PPAC_CM_DC", "PLVC_+12V", "PLVC_+2.5VA", "PLVC_+5V",
        "PADC_AVDD", "PADC_DVDD", "PPAC_VM", "PCAL_VREF", "PPAC_CM_AC", "PMCP_VM", "PMCP_CM_DC",
        "PMCP_CM_AC", "PSSD_CM_DC", "PS_CH_VM", "PS_CH_VM_TAP", "PS_CH_CM_DC", "PESA_VM_NEG",
        "PESA_CM_DC", "PDFL_1_CM_DC", "PDFL_2_CM_DC", "PLVC_+2.5VB_IMON", "PLVC_+12V_IMON",
        "PLVC_-12V_IMON", "PLVC_+5V_IMON", "PLVC_-5V_IMON", "PLVC_+2.5VA_IMON", "PSSD_VM",
        "PPLUG_ID", "PADC_LU_FLAG", "PDAC_STATUS", "PADC_LU_CTR", "PRA_E0", "PRA_E1", "PTAC0_TSP",
        "PTAC2_TSP", "PSB0_TSP", "PSB1_TSP", "PTOF_HV0_TSP", "PTOF_HV1_TSP", "PS_C_0_TSP",
        "PS_C_1_TSP", "PLVC0_TSP", "PLVC1_TSP", "PSSD_STATUS", "PSSD_V_POS_ANALOG",
        "PSSD_V_NEG_ANALOG", "PSSD_HV_BIAS", "PSSD_TC0", "PSSD_TC1", "PSSD_TC2", "PSSD_V_POS_DIG",
        "BLK_ID", "PADC0_AGND", "PADC1_AGND", "PADC0_VREF", "PADC1_VREF"};
    return names;
}

// Each row gives the block name, the code string length and the number of description rows; the
// tab count is left out and so takes its default of 3 from the struct.
const std::vector<StatusWordUse>& statusWordUses() {
    // With description rows numbered from 5, the 16 of ISTEUDig are rows 5 to 20 and the 32 of
    // ICmdSeqMask are rows 5 to 36. A zero in the middle, as for IAutoLUT, means that only the
    // descriptions matter and no code string is needed.
    static const std::vector<StatusWordUse> uses = {
        {"InterfaceEnables", 8, 8}, {"InterfaceActive", 8, 8}, {"ISWEASTEDDig", 16, 16},
        {"ISTEUDig", 16, 16},       {"ITelemEnables", 16, 16}, {"ISpacecraftStatus", 8, 8},
        {"ICodePageStatus", 6, 6},  {"IMagHKP", 16, 16},       {"IAutoLUT", 0, 8},
        {"QueldarEnables", 0, 16},  {"ICmdSeqMask", 0, 32},
    };
    return uses;
}

// The result has 54 names in a fixed order: ten L2A (indexes 0 to 9), two L3A (10 and 11), thirty
// L1 (12 to 41), ten L2B (42 to 51) and two L3B (52 and 53).
const std::vector<std::string>& letLeakageDetectors() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        char buf[40];
        // The comma operator makes formatting and appending one loop body without braces.
        // push_back builds its own string from buf, so the next round can overwrite the buffer.
        for (int k = 0; k < 10; ++k)
            std::snprintf(buf, sizeof buf, "LET_L2A%d_Ileakage", k), n.push_back(buf);
        n.push_back("LET_L3Ai_Ileakage");
        n.push_back("LET_L3Ao_Ileakage");
        // The innermost letter changes fastest, then the digit, then the side: LET_L1A0a,
        // LET_L1A0b, LET_L1A0c, LET_L1A1a and so on. Each side gives 5 * 3 = 15 names, so side B
        // starts at index 12 + 15 = 27.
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
    }();
    return names;
}

// The list has 144 names: 2 times, 2 * 11 for the two SEPT units, 22 for HET, 54 leakage detectors
// and 44 others. Inserting a name moves the index of all names behind it.
const std::vector<std::string>& sepPoints() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"UTCs", "UTCf"};
        // Both units have the same eleven names apart from the prefix, so SEPTNS fills indexes 2
        // to 12 and SEPTE 13 to 23.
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
        // The detectors take indexes 46 to 99, which puts LET_Temp0 at 100. The call is made while
        // this list is still being initialised; that works because the detector list has its own
        // static and does not call back here.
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
    }();
    return names;
}

// The outer index is the page number less one, so page 5 is element 4. The pages hold 17, 43, 33,
// 33 and 50 names.
const std::vector<std::vector<std::string>>& queldarPagePoints() {
    static const std::vector<std::vector<std::string>> pages = [] {
        std::vector<std::vector<std::string>> p(5);
        // Page 1 in the order of its display kinds (fields 5 to 8 are two nibble pairs).
        p[0] = {"PHK_FORMAT_ID",   "PQUELDARSW_STATUS1", "PQUELDARSW_STATUS2", "PCMD_ACCEPT_CNT",
                "PHV_RAMP_STATUS", "PHV_ENABLE_STATUS",  "PHV_LIMIT_STATUS",   "PMODE_STATUS",
                "PCMD_REJECT_CNT", "PLAST_CMD_ID",       "PSAMPLE_TIME",       "PSAFING_STATE",
                "PHEATER_STATUS",  "PSTIM_STATUS",       "PTEST_MODE",         "PMEM_ERR_CNT",
                "PTABLE_CHECKSUM"};
        char buf[40];
        // The names count from zero with two digits, so 43 fields run from PDHK2_B00 to PDHK2_B42.
        for (int k = 0; k < 43; ++k)
            std::snprintf(buf, sizeof buf, "PDHK2_B%02d", k), p[1].push_back(buf);
        for (int k = 0; k < 33; ++k)
            std::snprintf(buf, sizeof buf, "PDHK3_B%02d", k), p[2].push_back(buf);
        for (int k = 0; k < 33; ++k)
            std::snprintf(buf, sizeof buf, "PDHK4_B%02d", k), p[3].push_back(buf);
        // These six names come first and count towards the page's 50, which leaves room for 44
        // generated ones.
        p[4] = {"PPAC_ALARM_FLAGS", "PPAC_SAFE_CNT",  "PPAC_RECOVERY_CNT",
                "PRED_LIMIT_CNT",   "PYEL_LIMIT_CNT", "PLIMIT_ALARM_FLAGS"};
        // Fifteen channels of three names would make 45, one more than fits. The inner size test
        // therefore matters in the last round: channels 00 to 13 are complete, and channel 14 ends
        // after PANA14_FLAGS and PANA14_VALUE.
        for (int c = 0; c < 15 && p[4].size() < 50; ++c)
            for (const char* f : {"FLAGS", "VALUE", "LIMIT"})
                if (p[4].size() < 50)
                    std::snprintf(buf, sizeof buf, "PANA%02d_%s", c, f), p[4].push_back(buf);
        return p;
    }();
    return pages;
}

// A suffix is an underscore and the APID as three hexadecimal digits: 28 is 0x1C and gives _01C,
// 30 is 0x1E and gives _01E.
const std::vector<std::string>& spacecraftSuffixes() {
    static const std::vector<std::string> s = {"_00B", "_00C", "_00D", "_01C", "_01E"};
    return s;
}

} // namespace orv
