// The sample mission's power-on procedure, run by the real headless console against the real
// simulator from start to end: its commands go out and come back verified, its condition waits
// are released by the housekeeping the simulator moves, and its SCM headers carry the script.

#include "HeadlessRun.h"
#include "SimulatorProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv::test {
namespace {

struct SavedScm {
    std::string place; // script line counter and procedure number, offsets 60-67
    std::string name;  // offsets 68-99, blanks left out
    std::string command;
};

// The messages of a .svc file, each as long as its length field says.
std::vector<SavedScm> savedScms(const std::string& svc) {
    std::vector<SavedScm> out;
    for (std::size_t at = 0; at + 133 <= svc.size();) {
        std::size_t size = std::stoul(svc.substr(at + 4, 6)) + 14;
        auto trimmed = [&](std::size_t from, std::size_t n) {
            std::string s = svc.substr(at + from, n);
            return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
        };
        out.push_back({svc.substr(at + 60, 8), trimmed(68, 32), trimmed(100, 32)});
        at += size;
    }
    return out;
}

TEST(ScriptRoad, the_power_on_procedure_runs_against_the_simulator_from_start_to_end) {
    SimulatorProcess sim({"--heartbeat-ms", "0", "--mission", ORVALET_MISSION_DIR, "--rate", "40"});
    auto dir = sim.mission("poweron", {{9, "ARR time-out = 200"}, {15, "Grace count = 2"}});
    auto r = runHeadless(dir,
                         ":switch tlm on\n:wait-show IDPU_APIDS APID_200 >=4\n"
                         "start poweron\n"
                         ":wait-log \"POWER-ON COMPLETE\" 60000\n"
                         ":wait-show VERIFY VERIFY_LIST items=0 20000\n"
                         ":show VERIFY VERIFIED_TOTAL\n:show SCRIPT VAR_LIST\n:quit\n",
                         {"--tick-ms", "20"});
    ASSERT_EQ(r.exitStatus, 0) << r.errors;

    // The MOC set-up script ran on connecting; its text reached the simulator.
    auto received = sim.linesStarting("MOCSIM received: ", 2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], "MOCSIM received: STREAM VANTOR REALTIME");

    // Every SCM was accepted.
    auto scms = sim.linesStarting("MOCSIM SCM ", 5);
    ASSERT_GE(scms.size(), 5u);
    for (const std::string& s : scms)
        EXPECT_NE(s.find("status 0"), std::string::npos) << s;
    EXPECT_FALSE(r.logged("FF0000", "")) << "a red line: a failure, a refused or dropped command";
    EXPECT_FALSE(r.logged("", "WAITING FOR ARR"));
    EXPECT_TRUE(r.logged("0000FF", "/STEUPOWERON")) << "the script's lines echo blue";
    EXPECT_TRUE(r.logged("0000FF", "WAIT UNTIL INTERFACEACTIVE & 2 == 2"));
    EXPECT_TRUE(r.logged("007A00", "REM UPSTREAM TELESCOPE CHECKED"));
    EXPECT_FALSE(r.starting("SHOW SCRIPT VAR_LIST items=2").empty());

    // The saved SCMs carry the script's name, procedure number and line counter.
    std::string svc;
    for (auto& e : std::filesystem::directory_iterator(dir / "log"))
        if (e.path().extension() == ".svc") svc += readFile(e.path());
    auto saved = savedScms(svc);
    ASSERT_EQ(saved.size(), scms.size());
    const std::vector<std::string> commands = {"STEUPowerOff", "STEUPowerOn", "STEUTestPulser",
                                               "MAGPowerOff", "MAGPowerOn"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved[i].command, commands[i]);
        bool sub = commands[i] == "STEUTestPulser";
        EXPECT_EQ(saved[i].name, sub ? "steucheck.cmd" : "poweron.cmd");
        EXPECT_EQ(saved[i].place.substr(4), sub ? "0102" : "0101");
    }
    // The line counters count each script's own lines (a wait that held is not counted).
    auto line = [&](std::size_t i) { return std::stoi(saved[i].place.substr(0, 4)); };
    EXPECT_GE(line(0), 6) << "the lines of poweron.cmd before its first command";
    EXPECT_LT(line(0), line(1));
    EXPECT_LT(line(1), line(3));
    EXPECT_LT(line(3), line(4));
    EXPECT_GE(line(2), 2);
    EXPECT_LE(line(2), 4) << "steucheck.cmd's own lines, not its parent's";
}

} // namespace
} // namespace orv::test
