// The command road end to end: commands typed into the real orvalet-headless travel as SCMs to
// the real orvalet-mocsim, whose ARRs come back to the console.

#include "HeadlessRun.h"
#include "SimulatorProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv::test {
namespace {

// The simulator answers SCMs and sends no heartbeats, so that every ARR is an answer.
std::vector<std::string> withCommands(std::vector<std::string> options) {
    // The shared options go in front, so a test's own options follow them: {"--no-arr"} ends up
    // after --heartbeat-ms 0 and --mission with its directory.
    options.insert(options.begin(), {"--heartbeat-ms", "0", "--mission", ORVALET_MISSION_DIR});
    return options;
}

std::filesystem::path missionFor(const SimulatorProcess& sim, int arrTimeout) {
    return sim.mission("commands", {{9, "ARR time-out = " + std::to_string(arrTimeout)}});
}

// Joins the text of each .arr file under log. A directory is walked in no set order, so with more
// than one such file nothing fixes which text comes first, and a check on the start of the result
// relies on there being one.
std::string arrRecording(const std::filesystem::path& dir) {
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(dir / "log"))
        if (e.path().extension() == ".arr") all += readFile(e.path());
    return all;
}

TEST(CommandRoad, a_typed_command_reaches_the_simulator_and_its_arr_comes_back) {
    SimulatorProcess sim(withCommands({}));
    // A console given port 0 connects nowhere, so the test stops here unless the simulator has a
    // real port to offer.
    ASSERT_NE(sim.commandPort(), 0);
    auto dir = missionFor(sim, 10);
    // The second command is typed after the first ARR is on view and a tick has passed, so the two
    // exchanges cannot overlap.
    auto r = runHeadless(dir, "/IDPUClearErrors\n:wait-show ARR_VIEW ARR_TEXT lines=1\n"
                              ":show ARR_VIEW ARR_TEXT\n:tick 1\n"
                              "/IDPUClearErrors\n:wait-show ARR_VIEW ARR_TEXT lines=2\n:quit\n");
    // A wait that times out ends the run with status 3, so status 0 also shows that both ARRs came
    // in time.
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    auto scms = sim.linesStarting("MOCSIM SCM ", 2);
    ASSERT_EQ(scms.size(), 2u);
    // Each newly typed command takes the next number, 0001 and then 0002; a resend, tested below,
    // keeps its number.
    EXPECT_EQ(scms[0], "MOCSIM SCM 1: number 0001, 141 bytes, 1 packets, status 0");
    EXPECT_EQ(scms[1], "MOCSIM SCM 2: number 0002, 141 bytes, 1 packets, status 0");
    EXPECT_TRUE(r.logged("007A00", "SCM-0001270001")) << "the message text in green";
    EXPECT_FALSE(r.starting("SHOW ARR_VIEW ARR_TEXT lines=1").empty());
    std::string arr = arrRecording(dir);
    // One carriage return is expected for each recorded ARR, so two of them stand for two answers.
    EXPECT_EQ(std::count(arr.begin(), arr.end(), '\r'), 2);
    EXPECT_EQ(arr.rfind("ARR-0000550001", 0), 0u);
    // The two literals join into one, so the zeros, the run of blanks and the command name must
    // follow each other without a break.
    EXPECT_NE(arr.find("000"
                       "                 IDPUClearErrors"),
              std::string::npos);
    // An empty colour matches a log line of any colour, so the text may not appear at all.
    EXPECT_FALSE(r.logged("", "WAITING FOR ARR"));
}

TEST(CommandRoad, without_an_arr_the_console_asks_resends_the_same_bytes_and_gives_up) {
    SimulatorProcess sim(withCommands({"--no-arr"}));
    auto dir = missionFor(sim, 3);
    // The time-out is 3, so two ticks pass quietly and the third raises the dialogs. The answers
    // are queued before that tick because the dialogs take them as they open. The first round says
    // no to waiting and yes to resending; after three more ticks the second round says no to both,
    // and the command is given up.
    auto r = runHeadless(dir, "/IDPUClearErrors\n:tick 2\n"
                              ":answer no\n:answer yes\n:tick 1\n"
                              ":tick 2\n:answer no\n:answer no\n:tick 1\n"
                              ":show VERIFY VERIFY_LIST\n:show SCM_HEADER COUNT_A\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    auto dialogs = r.starting("DIALOG confirm \"No ARR Received!\"");
    // Two time-outs with two questions each make four dialogs.
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[0], "DIALOG confirm \"No ARR Received!\" \"Wait for ARR again?\" -> no");
    EXPECT_EQ(dialogs[1], "DIALOG confirm \"No ARR Received!\" \"Attempt to resend?\" -> yes");
    auto scms = sim.linesStarting("MOCSIM SCM ", 2);
    // The message is built when the check fails, perhaps with no lines at all, so scms[0] is read
    // only after the test for empty.
    ASSERT_EQ(scms.size(), 2u) << (scms.empty() ? "" : scms[0]);
    // The simulator counts a second SCM, yet it still carries number 0001 and the same length: a
    // resend, not a new command.
    EXPECT_EQ(scms[1], "MOCSIM SCM 2: number 0001, 141 bytes, 1 packets, status 0 (not answered)");
    EXPECT_TRUE(r.logged("FF0000", "BAD OR NO ARR, REMOVED CMD FROM VERIFICATION PANEL"));
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFY_LIST items=0").empty());
    EXPECT_FALSE(r.starting("SHOW SCM_HEADER COUNT_A \"0\"").empty());
}

TEST(CommandRoad, an_error_status_is_logged_with_its_text) {
    SimulatorProcess sim(withCommands({"--arr-status", "8"}));
    auto dir = missionFor(sim, 10);
    // The answer is queued ahead of the tick, so that a dialog opening during the tick finds it.
    auto r = runHeadless(dir, "/IDPUClearErrors\n:wait-show ARR_VIEW ARR_TEXT lines=1\n"
                              ":answer no\n:tick 1\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_TRUE(r.logged(
        "FF0000",
        "ARR VERIFY ERROR =   8  INVALID FACILITY ID (NOT VANTOR, QUELDAR,LUMVEX, OR TRIDON)"));
    EXPECT_NE(arrRecording(dir).find("^"), std::string::npos);
}

// The facility typed into the SCM header goes out in the next SCM, which the simulator checks; a
// text of the wrong length is refused by the field and the SCM keeps the facility it had.
TEST(CommandRoad, the_facility_typed_into_the_scm_header_is_the_one_the_simulator_checks) {
    struct Case {
        // TRIDON is accepted, NOWHER has the right length but is unknown to the simulator, and
        // TRID has four characters and never leaves the field.
        const char* facility;
        const char* status; // of the SCM, as the simulator answered it
        bool refused;
    };
    for (const Case& c : {Case{"TRIDON", "status 0", false}, Case{"NOWHER", "status 8", false},
                          Case{"TRID", "status 0", true}}) {
        // A failed ASSERT leaves the whole test and skips the cases after it; the trace tells
        // which facility was being tried.
        SCOPED_TRACE(c.facility);
        // Each case gets its own simulator and mission, so exactly one SCM is expected and no
        // facility is carried over from the case before.
        SimulatorProcess sim(withCommands({}));
        auto dir = missionFor(sim, 10);
        auto r = runHeadless(dir, std::string(":set SCM_HEADER FACILITY_ID ") + c.facility +
                                      "\n/IDPUClearErrors\n"
                                      ":wait-show ARR_VIEW ARR_TEXT lines=1\n"
                                      ":answer no\n:tick 1\n:quit\n");
        ASSERT_EQ(r.exitStatus, 0) << r.errors;
        auto scms = sim.linesStarting("MOCSIM SCM ", 1);
        ASSERT_EQ(scms.size(), 1u);
        EXPECT_NE(scms[0].find(c.status), std::string::npos) << scms[0];
        // Comparing with the flag checks both ways: the dialog must appear for TRID and must be
        // absent for the other two.
        EXPECT_EQ(r.has("DIALOG message \"Error!\" \"Should be 6 characters\\neg:VANTOR\" -> ok"),
                  c.refused);
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(r.logged("FF0000", "ARR VERIFY ERROR =   8"),
                  std::string(c.status) == "status 8");
    }
}

// The simulator's telemetry carries its instrument's command counters: verification follows them.
std::filesystem::path missionWithTelemetry(SimulatorProcess& sim) {
    // The script below waits for APID_200 >=2 to get past this grace count of 2, so the two
    // numbers must change together.
    return sim.mission("commands", {{9, "ARR time-out = 10"}, {15, "Grace count = 2"}});
}

// Past the grace count (two frames) before the first command; both commands answered; then the
// housekeeping that counts the second one.
const char* kTwoCommandsWithHousekeeping =
    ":switch tlm on\n:wait-show IDPU_APIDS APID_200 >=2\n"
    "/IDPUClearErrors\n:wait-show ARR_VIEW ARR_TEXT lines=1\n"
    ":tick 1\n"
    "/IDPUClearErrors\n:wait-show ARR_VIEW ARR_TEXT lines=2\n"
    ":tick 1\n:wait-show VERIFY VERIFIED_TOTAL 2\n"
    ":show VERIFY VERIFY_LIST\n:quit\n";

TEST(CommandRoad, housekeeping_verifies_the_commands_the_simulator_executed) {
    SimulatorProcess sim(withCommands({"--rate", "20"}));
    auto dir = missionWithTelemetry(sim);
    // The script's wait for VERIFIED_TOTAL 2 is itself a check: if housekeeping never verified
    // both commands, the run would not end with status 0.
    auto r = runHeadless(dir, kTwoCommandsWithHousekeeping);
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFY_LIST items=0").empty());
    EXPECT_FALSE(r.logged("FF0000", "WARNING:"));
}

TEST(CommandRoad, a_command_lost_on_board_is_reported_dropped) {
    SimulatorProcess sim(withCommands({"--rate", "20", "--drop-commands", "1"}));
    auto dir = missionWithTelemetry(sim);
    // The script is the one used without losses, so VERIFIED_TOTAL must reach 2 and the list must
    // empty here too; the warning is what sets the lost command apart.
    auto r = runHeadless(dir, kTwoCommandsWithHousekeeping);
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_TRUE(r.logged("FF0000", "WARNING:  1 DROPPED COMMANDS: COMMANDLASTID:"));
    EXPECT_FALSE(r.starting("SHOW VERIFY VERIFY_LIST items=0").empty());
}

} // namespace
} // namespace orv::test
