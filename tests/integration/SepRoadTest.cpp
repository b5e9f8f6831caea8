// The particle suite's packets of the real orvalet-mocsim on the real orvalet-headless's SEP
// pages: through the link's and the validation's word swaps, every value display filled, inside
// its limits and white while the processing unit reports the SEP interface active.

#include "HeadlessRun.h"
#include "SimulatorProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::test {
namespace {

TEST(SepRoad, the_simulators_sep_packets_fill_the_sep_pages_inside_their_limits) {
    // Housekeeping and SEP packets in turn, fewer than the simulator sends before its first
    // deliberate excursion.
    SimulatorProcess sim({"--mission", ORVALET_MISSION_DIR, "--apids", "512,577", "--rate", "100",
                          "--random-start", "1", "--heartbeat-ms", "0"});
    auto dir = sim.mission("sep", {{15, "Grace count = 2"}});
    const std::string script = ":switch tlm on\n:wait-show IDPU_APIDS APID_241 >=8 20000\n"
                               ":switch tlm off\n:show SEP_PAGE_11\n:show SEP_PAGE_12\n"
                               ":show SEP_PAGE_13\n:show SEP_PAGE_14\n:show SEP_PAGE_15\n"
                               ":show SEP_PAGE_19\n:quit\n";
    auto r = runHeadless(dir, script);
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    int values = 0;
    for (const char* page :
         {"SEP_PAGE_11", "SEP_PAGE_12", "SEP_PAGE_13", "SEP_PAGE_14", "SEP_PAGE_15", "SEP_PAGE_19"})
        for (const std::string& l : r.starting(std::string("SHOW ") + page + " ")) {
            // The value displays: texts with a unit or a number, labelled by their point.
            if (l.find(" - \"") != std::string::npos || l.find("_DESC ") != std::string::npos ||
                l.find("bg=C0C0C0") != std::string::npos)
                continue;
            ++values;
            EXPECT_NE(l.find("bg=FFFFFF"), std::string::npos) << l;
            EXPECT_EQ(l.find("\"\""), std::string::npos) << l;
        }
    EXPECT_GE(values, 100);
    EXPECT_FALSE(r.starting("SHOW SEP_PAGE_11 TIME \"20").empty());
    EXPECT_FALSE(r.starting("SHOW SEP_PAGE_15 SIT_P6MON \"6.").empty() &&
                 r.starting("SHOW SEP_PAGE_15 SIT_P6MON \"5.").empty());
    EXPECT_FALSE(r.starting("SHOW SEP_PAGE_12 SEPTNS_STATUS \"0x").empty());
    for (const std::string& l : r.starting("LOG ")) {
        EXPECT_EQ(l.find("NOT IN DATABASE"), std::string::npos) << l;
        EXPECT_EQ(l.find("OUTSIDE"), std::string::npos) << l;
        for (const char* unit : {" SEPTNS_", " SEPTE_", " SEP_", " HET_", " LET_", " SIT_"})
            EXPECT_EQ(l.find(unit), std::string::npos) << l;
    }
}

} // namespace
} // namespace orv::test
