#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace orv::test {
namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> filesWith(const std::filesystem::path& dir,
                                             const std::string& ext) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ext) out.push_back(e.path());
    return out;
}

TEST(Headless, a_remark_reaches_the_event_log_file_and_the_transcript) {
    auto dir = copyMission("m");
    auto r = runHeadless(dir, "rem hello world\n:quit\n");
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    auto logs = r.starting("LOG ");
    ASSERT_EQ(logs.size(), 2u);
    const std::regex stamp(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d )");
    EXPECT_TRUE(std::regex_search(logs[1], stamp));
    EXPECT_EQ(logs[1].substr(0, 11), "LOG 007A00 ");
    EXPECT_EQ(logs[1].substr(31), "REM HELLO WORLD");

    auto files = filesWith(dir / "log", ".log");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(\d{10}\.log)")));
    std::string text = readAll(files[0]);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"([0-9: -]{20}EVENT LOG\r\n[0-9: -]{20}REM HELLO WORLD\r\n)")))
        << text;
    EXPECT_EQ(logs[1].substr(11), text.substr(text.find('\n') + 1, logs[1].size() - 11));
}

TEST(Headless, without_a_configuration_the_console_says_so_and_ends_with_0) {
    auto dir = copyMission("m");
    std::filesystem::remove(dir / "cfg/orvalet.cfg");
    auto r = runHeadless(dir, "");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "DIALOG message \"ERROR!\" \"Can't find orvalet.cfg!\" -> ok"}));
}

TEST(Headless, leading_answers_serve_the_dialogs_of_start_up) {
    auto dir = copyMission("m");
    std::filesystem::rename(dir / "cfg/cmd1.cfg", dir / "cfg/spare.cfg");
    auto r = runHeadless(dir, ":answer cfg/spare.cfg\n:show QUICKCMD CMD_1\n");
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_TRUE(r.has("DIALOG message \"Can't find CMDx.cfg\" \"Click OK to select file.\" -> ok"));
    EXPECT_TRUE(r.has("DIALOG file \"File Name\" \"cfg/*.*\" -> \"cfg/spare.cfg\""));
    ASSERT_EQ(r.starting("SHOW QUICKCMD CMD_1 ").size(), 1u);
    EXPECT_NE(r.starting("SHOW QUICKCMD CMD_1 ")[0].find("\"rem ---- quick commands"),
              std::string::npos);
}

TEST(Headless, verbs_drive_switches_menus_keys_clicks_and_ticks) {
    auto dir = copyMission("m");
    auto r = runHeadless(dir, ":switch rec on\n"
                              ":show STATUS REC_FILE\n"
                              ":menu Menu_Callback 2\n"
                              ":show SCRIPT\n"
                              "rem first\n"
                              ":key up\n"
                              ":show CMDPANEL CMD_LINE\n"
                              ":key esc\n"
                              ":click QUICKCMD RUN_1\n"
                              ":tick 2\n"
                              ":rclick STATUS - 40 40\n"
                              ":show STATUS\n"
                              ":bogus\n"
                              ":quit\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.starting("SHOW STATUS REC_FILE")[0].substr(0, 41),
              "SHOW STATUS REC_FILE \"Wait for telemetry\"");
    EXPECT_EQ(r.starting("SHOW SCRIPT - ")[0].find("visible=1") != std::string::npos, true);
    EXPECT_EQ(r.starting("SHOW CMDPANEL CMD_LINE")[0].substr(0, 34),
              "SHOW CMDPANEL CMD_LINE \"rem first\"");
    EXPECT_EQ(r.starting("LOG 007A00").size(), 2u); // the typed remark and the quick command's
    EXPECT_NE(r.starting("SHOW STATUS - ")[0].find("visible=0"), std::string::npos);
    EXPECT_NE(r.errors.find("not understood: :bogus"), std::string::npos);
}

TEST(Headless, end_of_input_closes_the_console) {
    auto dir = copyMission("m");
    auto r = runHeadless(dir, "rem only line\n", {"--tick-ms", "50"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.starting("LOG ").size(), 2u);
}

} // namespace
} // namespace orv::test
