// A dump command typed into the real orvalet-headless reaches the real orvalet-mocsim, whose
// processing unit answers with the table on APID 513 and an event record of the command on 514.

#include "HeadlessRun.h"
#include "SimulatorProcess.h"
#include "tools/mocsim/HousekeepingModel.h"
#include "tools/mocsim/InstrumentReports.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::test {
namespace {

// The tables of the simulator's unit, made as the simulator makes them from the same starting
// value.
std::vector<std::uint32_t> sweaEntriesOfTheSimulator() {
    sim::HousekeepingModel model(1);
    model.load(ORVALET_MISSION_DIR);
    sim::InstrumentReports reports(model, false);
    const auto& image = reports.tables().image(3);
    std::vector<std::uint32_t> values;
    for (const sim::TableSpan& s : sim::tableSpans(model.databases(), 3)) {
        std::uint32_t v = 0;
        for (int i = 0; i < s.length && i < 4; ++i)
            v |= std::uint32_t(image[std::size_t(s.offset + i)]) << (8 * i);
        values.push_back(v);
    }
    return values;
}

TEST(TableDumpRoad, a_typed_dump_command_brings_back_the_table_and_an_event_line) {
    const std::vector<std::uint32_t> expected = sweaEntriesOfTheSimulator();
    ASSERT_EQ(expected.size(), 21u);
    SimulatorProcess sim({"--heartbeat-ms", "0", "--mission", ORVALET_MISSION_DIR, "--rate", "50",
                          "--random-start", "1"});
    auto dir = sim.mission("dumps", {{9, "ARR time-out = 10"}, {15, "Grace count = 2"}});
    // The checksum entry shows the sum of the table's bytes, which the unit keeps at 0.
    const std::string script = ":switch tlm on\n:wait-show IDPU_APIDS APID_200 >=2\n"
                               "/IDPUDumpSweaTable\n:wait-show ARR_VIEW ARR_TEXT lines=1\n"
                               ":tick 1\n"
                               ":wait-show TABLE_PAGE_37 ENTRY_0 " +
                               std::to_string(expected[0]) +
                               " 20000\n"
                               ":wait-show EVENT_PAGE EVENT_TEXT >=1 20000\n"
                               ":show TABLE_PAGE_37\n:show EVENT_PAGE EVENT_TEXT\n:quit\n";
    auto r = runHeadless(dir, script);
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    for (std::size_t e = 0; e + 1 < expected.size(); ++e)
        EXPECT_FALSE(r.starting("SHOW TABLE_PAGE_37 ENTRY_" + std::to_string(e) + " " +
                                std::to_string(expected[e]) + " fg=000000 bg=FFFFFF")
                         .empty())
            << "entry " << e;
    EXPECT_FALSE(r.starting("SHOW TABLE_PAGE_37 ENTRY_20 0 ").empty());
    bool commandLine = false;
    for (const std::string& l : r.starting("SHOW EVENT_PAGE EVENT_TEXT["))
        commandLine = commandLine || (l.find(" CMD 01 01 ") != std::string::npos &&
                                      l.find("IDPUTable\"") != std::string::npos);
    EXPECT_TRUE(commandLine) << "the event line of the executed dump command";
}

} // namespace
} // namespace orv::test
