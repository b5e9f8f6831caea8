// The command road end to end: commands typed into the real orvalet-headless travel as SCMs to
// the real orvalet-mocsim, whose ARRs come back to the console.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace orv::test {
namespace {

class Simulator {
  public:
    explicit Simulator(const std::vector<std::string>& args) {
        QStringList a = {"--port", "0",         "--quiet",          "--heartbeat-ms",
                         "0",      "--mission", ORVALET_MISSION_DIR};
        for (auto& s : args)
            a << QString::fromStdString(s);
        m_p.start(ORVALET_MOCSIM, a);
        m_p.waitForStarted(5000);
        while (m_commandPort == 0 && m_p.waitForReadyRead(5000)) {
            m_out += m_p.readAllStandardOutput().toStdString();
            std::smatch m;
            if (std::regex_search(m_out, m,
                                  std::regex("command port listening on [0-9.]+:([0-9]+)")))
                m_commandPort = std::stoi(m[1]);
            if (std::regex_search(m_out, m, std::regex("MOCSIM listening on [0-9.]+:([0-9]+)")))
                m_telemetryPort = std::stoi(m[1]);
        }
    }
    ~Simulator() {
        m_p.kill();
        m_p.waitForFinished(3000);
    }
    int commandPort() const { return m_commandPort; }
    int telemetryPort() const { return m_telemetryPort; }
    // The SCM lines the simulator printed so far.
    std::vector<std::string> scms() {
        m_p.waitForReadyRead(200);
        m_out += m_p.readAllStandardOutput().toStdString();
        std::vector<std::string> lines;
        std::istringstream in(m_out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("MOCSIM SCM ", 0) == 0) lines.push_back(l);
        return lines;
    }

  private:
    QProcess m_p;
    std::string m_out;
    int m_commandPort = 0;
    int m_telemetryPort = 0;
};

std::filesystem::path missionFor(const Simulator& sim, int arrTimeout) {
    auto dir = copyMission("commands");
    std::ifstream in(dir / "cfg/orvalet.cfg");
    std::ostringstream out;
    int line = 0;
    for (std::string l; std::getline(in, l);) {
        if (++line == 3) l = "MOC command port = " + std::to_string(sim.commandPort());
        if (line == 9) l = "ARR time-out = " + std::to_string(arrTimeout);
        out << l << "\n";
    }
    std::ofstream(dir / "cfg/orvalet.cfg", std::ios::trunc) << out.str();
    return dir;
}

std::string arrRecording(const std::filesystem::path& dir) {
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(dir / "log"))
        if (e.path().extension() == ".arr") {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            all += s.str();
        }
    return all;
}

bool logged(const HeadlessResult& r, const std::string& colour, const std::string& text) {
    return std::any_of(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
        return l.rfind("LOG " + colour + " ", 0) == 0 && l.find(text) != std::string::npos;
    });
}

TEST(CommandRoad, a_typed_command_reaches_the_simulator_and_its_arr_comes_back) {
    Simulator sim({});
    ASSERT_NE(sim.commandPort(), 0);
    auto dir = missionFor(sim, 10);
    auto r = runHeadless(dir, "/IDPUClearErrors\n:sleep 600\n:show ARR_VIEW ARR_TEXT\n:tick 1\n"
                              "/IDPUClearErrors\n:sleep 600\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    auto scms = sim.scms();
    ASSERT_EQ(scms.size(), 2u);
    EXPECT_EQ(scms[0], "MOCSIM SCM 1: number 0001, 141 bytes, 1 packets, status 0");
    EXPECT_EQ(scms[1], "MOCSIM SCM 2: number 0002, 141 bytes, 1 packets, status 0");
    EXPECT_TRUE(logged(r, "007A00", "SCM-0001270001")) << "the message text in green";
    EXPECT_FALSE(r.starting("SHOW ARR_VIEW ARR_TEXT lines=1").empty());
    std::string arr = arrRecording(dir);
    EXPECT_EQ(std::count(arr.begin(), arr.end(), '\r'), 2);
    EXPECT_EQ(arr.rfind("ARR-0000550001", 0), 0u);
    EXPECT_NE(arr.find("000"
                       "                 IDPUClearErrors"),
              std::string::npos);
    EXPECT_FALSE(logged(r, "", "WAITING FOR ARR"));
}

TEST(CommandRoad, without_an_arr_the_console_asks_resends_the_same_bytes_and_gives_up) {
    Simulator sim({"--no-arr"});
    auto dir = missionFor(sim, 3);
    auto r = runHeadless(dir, "/IDPUClearErrors\n:sleep 300\n:tick 2\n"
                              ":answer no\n:answer yes\n:tick 1\n:sleep 300\n"
                              ":tick 2\n:answer no\n:answer no\n:tick 1\n"
                              ":show VERIFY VERIFY_LIST\n:show SCM_HEADER COUNT_A\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    auto dialogs = r.starting("DIALOG confirm \"No ARR Received!\"");
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[0], "DIALOG confirm \"No ARR Received!\" \"Wait for ARR again?\" -> no");
    EXPECT_EQ(dialogs[1], "DIALOG confirm \"No ARR Received!\" \"Attempt to resend?\" -> yes");
    auto scms = sim.scms();
    ASSERT_EQ(scms.size(), 2u);
    EXPECT_EQ(scms[1], "MOCSIM SCM 2: number 0001, 141 bytes, 1 packets, status 0 (not answered)");
    EXPECT_TRUE(logged(r, "FF0000", "BAD OR NO ARR, REMOVED CMD FROM VERIFICATION PANEL"));
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFY_LIST items=0").empty());
    EXPECT_FALSE(r.starting("SHOW SCM_HEADER COUNT_A \"0\"").empty());
}

TEST(CommandRoad, an_error_status_is_logged_with_its_text) {
    Simulator sim({"--arr-status", "8"});
    auto dir = missionFor(sim, 10);
    auto r = runHeadless(dir, "/IDPUClearErrors\n:sleep 600\n:answer no\n:tick 1\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_TRUE(logged(
        r, "FF0000",
        "ARR VERIFY ERROR =   8  INVALID FACILITY ID (NOT VANTOR, QUELDAR,LUMVEX, OR TRIDON)"));
    EXPECT_NE(arrRecording(dir).find("^"), std::string::npos);
}

// The simulator's telemetry carries its instrument's command counters: verification follows them.
std::filesystem::path missionWithTelemetry(Simulator& sim, int arrTimeout) {
    auto dir = missionFor(sim, arrTimeout);
    std::ifstream in(dir / "cfg/orvalet.cfg");
    std::ostringstream out;
    int line = 0;
    for (std::string l; std::getline(in, l);) {
        if (++line == 2) l = "MOC telemetry port = " + std::to_string(sim.telemetryPort());
        if (line == 15) l = "Grace count = 2";
        out << l << "\n";
    }
    std::ofstream(dir / "cfg/orvalet.cfg", std::ios::trunc) << out.str();
    return dir;
}

const char* kTwoCommandsWithHousekeeping =
    ":switch tlm on\n:sleep 600\n/IDPUClearErrors\n:sleep 400\n:tick 1\n/IDPUClearErrors\n:sleep "
    "400\n"
    ":tick 1\n:sleep 1500\n:show VERIFY VERIFY_LIST\n:show VERIFY VERIFIED_TOTAL\n:quit\n";

TEST(CommandRoad, housekeeping_verifies_the_commands_the_simulator_executed) {
    Simulator sim({"--rate", "20"});
    auto dir = missionWithTelemetry(sim, 10);
    auto r = runHeadless(dir, kTwoCommandsWithHousekeeping);
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFY_LIST items=0").empty());
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFIED_TOTAL 2").empty());
    EXPECT_FALSE(logged(r, "FF0000", "WARNING:"));
}

TEST(CommandRoad, a_command_lost_on_board_is_reported_dropped) {
    Simulator sim({"--rate", "20", "--drop-commands", "1"});
    auto dir = missionWithTelemetry(sim, 10);
    auto r = runHeadless(dir, kTwoCommandsWithHousekeeping);
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_TRUE(logged(r, "FF0000", "WARNING:  1 DROPPED COMMANDS: COMMANDLASTID:"));
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFY_LIST items=0").empty());
}

} // namespace
} // namespace orv::test
