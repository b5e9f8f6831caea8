// orvalet-scriptcheck on the sample mission's scripts (clean) and on a broken copy.

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace orv::test {
namespace {

struct CheckRun {
    // Stays -1 when the tool could not be started or did not exit by itself, so it can't be
    // mistaken for one of its own codes 0, 1 and 2.
    int status = -1;
    std::vector<std::string> lines;
};

CheckRun scriptcheck(const std::filesystem::path& mission, const std::string& files) {
    std::string command =
        "cd '" + mission.string() + "' && " ORVALET_SCRIPTCHECK " " + files + " 2>&1";
    CheckRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer{};
    // fgets keeps the newline, which is cut off below. A line of more than 4095 characters would
    // come out as several entries.
    while (std::fgets(buffer.data(), int(buffer.size()), p)) {
        std::string line = buffer.data();
        if (!line.empty() && line.back() == '\n') line.pop_back();
        r.lines.push_back(line);
    }
    // pclose waits for the command to end and returns a wait status, not the exit code, so it has
    // to be decoded.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ScriptCheck, the_sample_missions_scripts_and_plan_are_clean) {
    auto dir = copyMission("check");
    auto r = scriptcheck(dir, "cmd/*.cmd cmd/plan.sch");
    EXPECT_EQ(r.status, 0);
    // The first line is only asked for when the check fails, that is, when there is one.
    EXPECT_TRUE(r.lines.empty()) << r.lines.front();
}

TEST(ScriptCheck, reports_each_kind_of_problem_by_file_and_line) {
    auto dir = copyMission("broken");
    // The stream is a temporary: it closes at the end of the statement, so the file is complete
    // before the tool reads it.
    std::ofstream(dir / "cmd/broken.cmd") << "REM a broken script 0901\n"
                                             "frobnicate\n"
                                             "/NOSUCHCOMMAND\n"
                                             "/IDPUSetBitrate 09\n"
                                             "/IDPUReset\n"
                                             "let x = nosuchpoint\n"
                                             "wait until nosuchpoint > 3\n"
                                             "if (nosuch2 > 1) /IDPUClearErrors, bogus\n"
                                             "wait 256\n"
                                             "wait until interfaceactive 4\n"
                                             "start missing\n"
                                             "schedule nothere\n"
                                             "schedule bad\n"
                                             "start poweron\n";
    // The second line has month 13, so its entry is refused as a whole; the third has a good time
    // and an unknown command. Date, time and blanks take 18 characters, which is why the command
    // starts at character 19.
    std::ofstream(dir / "cmd/bad.sch") << "REM a broken plan\n"
                                          "27 13 02 08:00:00 /IDPUClearErrors\n"
                                          "27 03 02 08:00:00 /NOSUCH\n";
    // Only the script is named here; the tool gets to bad.sch through the line "schedule bad".
    auto r = scriptcheck(dir, "cmd/broken.cmd");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> expected = {
        "cmd/broken.cmd:2: \"frobnicate\" is neither a command nor a keyword the console knows",
        "cmd/broken.cmd:3: /NOSUCHCOMMAND IS NOT RECOGNIZED!",
        "cmd/broken.cmd:4: /IDPUSETBITRATE 09 IS NOT A VALID COMMAND! 8 AND 9 NOT VALID OCTAL!",
        "cmd/broken.cmd:5: note: IDPUReset IS HAZARDOUS! (the console asks before sending it)",
        "cmd/broken.cmd:6: let needs NAME = a number or a telemetry point a table knows: the "
        "console does not take the line",
        "cmd/broken.cmd:7: no telemetry table knows \"nosuchpoint\": the condition compares "
        "999999.999999",
        "cmd/broken.cmd:8: no telemetry table knows \"nosuch2\": the condition compares "
        "999999.999999",
        "cmd/broken.cmd:8: \"bogus\" is neither a command nor a keyword the console knows",
        "cmd/broken.cmd:9: a wait of 0 ticks or a multiple of 256: the console does not take the "
        "line",
        "cmd/broken.cmd:10: the condition has no comparison (==, !=, <=, >=, <, > or =): the "
        "console does not take the line",
        "cmd/broken.cmd:11: start: there is no script \"missing.cmd\" (nor cmd/missing.cmd)",
        "cmd/broken.cmd:12: schedule: there is no file cmd/nothere.sch",
        "cmd/bad.sch:2: not \"YY MM DD hh:mm:ss LINE\" with the line from character 19: the entry "
        "is not scheduled",
        "cmd/bad.sch:3: /NOSUCH IS NOT RECOGNIZED!",
    };
    EXPECT_EQ(r.lines, expected);
}

TEST(ScriptCheck, says_when_it_cannot_run) {
    auto dir = copyMission("nocheck");
    // 2 means the check could not be done, for want of a script or a mission, as against 1 for
    // problems found.
    EXPECT_EQ(scriptcheck(dir, "cmd/nosuch.cmd").status, 2);
    EXPECT_EQ(scriptcheck(dir, "--mission /nonexistent cmd/poweron.cmd").status, 2);
    auto help = scriptcheck(dir, "--help");
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.lines.empty());
    EXPECT_EQ(help.lines[0], "usage: orvalet-scriptcheck [--mission DIR] FILE...");
}

} // namespace
} // namespace orv::test
