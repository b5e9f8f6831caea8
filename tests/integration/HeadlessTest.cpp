/*
 * Checks the headless console from outside, by running whole scripts and comparing the transcript,
 * standard error, exit status and log files. Each run gets a fresh mission copy, so no test or
 * table case sees what another left behind. The status tells how a run ended: 0 for a normal
 * close, even after refused lines, 1 for a missing configuration and 3 for a wait that timed out.
 * Cases that differ only in script and outcome stand in tables, which expectCase runs one by one.
 */
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The extension is given with its dot, as path::extension returns it. The files come in no set
// order.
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
    // Start-up logs a line of its own first, so the remark is logs[1].
    ASSERT_EQ(logs.size(), 2u);
    const std::regex stamp(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d )");
    EXPECT_TRUE(std::regex_search(logs[1], stamp));
    EXPECT_EQ(logs[1].substr(0, 11), "LOG 007A00 ");
    // The remark starts at 31: 11 characters for "LOG 007A00 " and 20 for the date, the time and
    // the blank after each.
    EXPECT_EQ(logs[1].substr(31), "REM HELLO WORLD");

    auto files = filesWith(dir / "log", ".log");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(\d{10}\.log)")));
    std::string text = readAll(files[0]);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"([0-9: -]{20}EVENT LOG\r\n[0-9: -]{20}REM HELLO WORLD\r\n)")))
        << text;
    // The transcript and the file must agree down to the stamp. The file's second line starts
    // after the first '\n', and taking the transcript's length less 11, here 46 - 11 = 35, leaves
    // off the closing "\r\n".
    EXPECT_EQ(logs[1].substr(11), text.substr(text.find('\n') + 1, logs[1].size() - 11));
}

TEST(Headless, without_a_configuration_the_console_says_where_it_looked_and_fails) {
    auto dir = copyMission("m");
    std::filesystem::remove(dir / "cfg/orvalet.cfg");
    auto r = runHeadless(dir, "");
    EXPECT_EQ(r.exitStatus, 1);
    // The whole transcript is compared, so this dialog must be its only line. The doubled
    // backslashes are meant: the transcript prints a line break inside a text as a backslash and
    // an n.
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{
                  "DIALOG message \"ERROR!\" \"Can't find orvalet.cfg!\\n\\nLooked for " +
                  (std::filesystem::absolute(dir) / "cfg/orvalet.cfg").lexically_normal().string() +
                  "\" -> ok"}));
}

TEST(Headless, leading_answers_serve_the_dialogs_of_start_up) {
    auto dir = copyMission("m");
    // With cmd1.cfg under another name, start-up has to ask for the file.
    std::filesystem::rename(dir / "cfg/cmd1.cfg", dir / "cfg/spare.cfg");
    // The answer must be the first line, since the dialog opens during start-up, before the other
    // lines are run.
    auto r = runHeadless(dir, ":answer cfg/spare.cfg\n:show QUICKCMD CMD_1\n");
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_EQ(
        r.starting("DIALOG message \"Can't find CMDx.cfg\" \"Click OK to select file.\\n\\nLooked")
            .size(),
        1u);
    EXPECT_TRUE(r.has("DIALOG file \"File Name\" \"cfg/cmd1.cfg\" -> \"cfg/spare.cfg\""));
    ASSERT_EQ(r.starting("SHOW QUICKCMD CMD_1 ").size(), 1u);
    // The quick command's text shows that the file named in the answer was really loaded.
    EXPECT_NE(r.starting("SHOW QUICKCMD CMD_1 ")[0].find("\"rem ---- quick commands"),
              std::string::npos);
}

TEST(Headless, verbs_drive_switches_menus_keys_clicks_and_ticks) {
    auto dir = copyMission("m");
    // The order matters: "rem first" must have run before the up key can recall it, and the last
    // :show STATUS must follow the right click to see its effect.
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
    // The unknown verb is reported on standard error but neither stops the script nor changes the
    // status.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.starting("SHOW STATUS REC_FILE")[0].substr(0, 41),
              "SHOW STATUS REC_FILE \"Wait for telemetry\"");
    EXPECT_EQ(r.starting("SHOW SCRIPT - ")[0].find("visible=1") != std::string::npos, true);
    // The recalled line keeps its case as typed, although the log shows remarks in capitals.
    EXPECT_EQ(r.starting("SHOW CMDPANEL CMD_LINE")[0].substr(0, 34),
              "SHOW CMDPANEL CMD_LINE \"rem first\"");
    EXPECT_EQ(r.starting("LOG 007A00").size(), 2u); // the typed remark and the quick command's
    // The right click on the panel itself, written as "-", has hidden it.
    EXPECT_NE(r.starting("SHOW STATUS - ")[0].find("visible=0"), std::string::npos);
    EXPECT_NE(r.errors.find("not understood: :bogus"), std::string::npos);
}

// A field picked with a left click is plotted: the chart shows its points and its trace.
TEST(Headless, a_picked_field_is_plotted_and_the_chart_shows_its_points) {
    auto r = runHeadless(copyMission("m"), ":lclick IDPU_SUMMARY ISOFTWAREVERSION\n"
                                           ":tick 4\n"
                                           ":show HK_CHART SOH_CHART\n"
                                           ":show IDPU_SUMMARY ISOFTWAREVERSION\n");
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    ASSERT_EQ(r.starting("SHOW HK_CHART SOH_CHART ").size(), 1u);
    // Four ticks give two points here. The cut at 70 characters falls inside the word after
    // "linear", so the rest of the line is left unchecked.
    EXPECT_EQ(r.starting("SHOW HK_CHART SOH_CHART ")[0].substr(0, 70),
              "SHOW HK_CHART SOH_CHART points=2 perscreen=61 range=-256..256 linear f");
    // The trace and the picked field must share the colour 523200, which is how an operator
    // matches the one to the other.
    EXPECT_EQ(r.starting("SHOW HK_CHART SOH_CHART[1] "),
              std::vector<std::string>{"SHOW HK_CHART SOH_CHART[1] last=0 fg=523200"});
    EXPECT_NE(r.starting("SHOW IDPU_SUMMARY ISOFTWAREVERSION ")[0].find("fg=523200 "),
              std::string::npos);
}

// What a line of the script did: the transcript line it led to (one that contains this), or the
// message on standard error when it was refused or its wait timed out.
struct ScriptCase {
    const char* script;
    int exitStatus;
    // Empty when the case makes no claim about the transcript.
    const char* shown;
    // Empty means that standard error must be empty too, not that it goes unchecked.
    const char* error;
};

void expectCase(const ScriptCase& c) {
    SCOPED_TRACE(c.script);
    auto r = runHeadless(copyMission("m"), c.script);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.errors;
    if (*c.shown) {
        EXPECT_TRUE(std::any_of(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
            return l.find(c.shown) != std::string::npos;
        })) << c.shown;
    }
    if (*c.error) {
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << r.errors;
    } else {
        EXPECT_EQ(r.errors, "");
    }
}

TEST(Headless, set_types_into_a_field_and_commits_it_as_the_renderer_does) {
    // A refused :set gives its reason on standard error and the run still ends with 0, so those
    // cases are told apart by the message alone. The quoted MSG_TYPE case shows that an escaped
    // quote is read from the script and printed again in the same form.
    const ScriptCase cases[] = {
        // The offset's callback runs and pulls an offset beyond the frame back to 0.
        {":set STATUS RAW_OFFSET 300\n:show STATUS RAW_OFFSET\n", 0, "SHOW STATUS RAW_OFFSET 0 ",
         ""},
        // Enter in the command line runs it.
        {":set CMDPANEL CMD_LINE rem typed in\n", 0, "REM TYPED IN", ""},
        {":set SCM_HEADER VERSION 9\n", 0, "DIALOG message \"Error!\" \"Should be <= 7\"", ""},
        {":set SCM_HEADER MSG_TYPE \"A \\\"C\"\n:show SCM_HEADER MSG_TYPE\n", 0,
         "SHOW SCM_HEADER MSG_TYPE \"A \\\"C\" ", ""},
        {":set STATUS REC_SWITCH on\n:show STATUS REC_FILE\n", 0,
         "SHOW STATUS REC_FILE \"Wait for telemetry\"", ""},
        {":set STATUS TLM_LAMP 1\n", 0, "",
         "refused: :set STATUS TLM_LAMP 1 (TLM_LAMP is an indicator)"},
        {":set STATUS BYTE_COUNT 5\n", 0, "", "(BYTE_COUNT is an indicator)"},
        {":set IDPU_SUMMARY UTCS 5\n", 0, "", "(UTCS is an indicator)"},
        {":set STATUS ALL_APIDS 1\n", 0, "", "(ALL_APIDS is a button (use :click))"},
        {":set STATUS RAW_OFFSET ten\n", 0, "", "(RAW_OFFSET takes a number)"},
        {":set STATUS RAW_SWAP maybe\n", 0, "", "(RAW_SWAP takes on or off)"},
        {":set STATUS NOPE 1\n", 0, "", "(no control NOPE on STATUS)"},
        {":set NOPE X 1\n", 0, "", "(no panel NOPE)"},
    };
    for (const ScriptCase& c : cases)
        expectCase(c);
}

TEST(Headless, waits_end_at_their_event_or_end_the_run_at_their_time_out) {
    // An unmet wait ends with 3, but a wait that makes no sense, such as >=1 on a text, is refused
    // at once and leaves 0. Waiting for Recording times out while the field shows "Not Recording",
    // so containing the text is not enough for such a field.
    const ScriptCase cases[] = {
        {"rem hello\n:wait-log \"REM HELLO\"\nrem after\n", 0, "REM AFTER", ""},
        {":wait-show STATUS REC_FILE \"Not Recording\"\n", 0, "", ""},
        {":wait-show STATUS APID_SELECT >=4095\n", 0, "", ""},
        // Each wait takes the lines up to the one it matched: two lines serve two waits only.
        {"rem one\nrem two\n:wait-log REM\n:wait-log REM\n:wait-log REM 50\n", 3, "",
         "timed out after 50 ms: :wait-log REM 50 (no line containing it was logged)"},
        {":wait-show STATUS REC_FILE Recording 50\n", 3, "",
         "timed out after 50 ms: :wait-show STATUS REC_FILE Recording 50 (it shows \"Not "
         "Recording\")"},
        {":wait-show STATUS RAW_VIEW[0] \"01 \" 50\n", 3, "", "(it has 0 lines)"},
        {":wait-show STATUS REC_FILE >=1\n", 0, "", "(REC_FILE shows a text, not a number)"},
        {":wait-log\n", 0, "", "not understood: :wait-log"},
    };
    for (const ScriptCase& c : cases)
        expectCase(c);
}

TEST(Headless, a_timed_out_wait_closes_the_console_without_running_the_rest) {
    auto dir = copyMission("m");
    // The remark after the wait would add a second log line, so a count of one proves that it was
    // not run.
    auto r = runHeadless(dir, ":wait-log NEVER 20\nrem not run\n");
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.starting("LOG ").size(), 1u) << "only start-up's line";
}

TEST(Headless, end_of_input_closes_the_console) {
    auto dir = copyMission("m");
    // These options replace the default --manual-ticks. There is no :quit, so the end of input
    // alone has to close the console, after the line already read has run: two log lines,
    // start-up's and the remark.
    auto r = runHeadless(dir, "rem only line\n", {"--tick-ms", "50"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.starting("LOG ").size(), 2u);
}

} // namespace
} // namespace orv::test
