/*
 * Starts a console on configuration and database files placed under m_dir and checks what an
 * operator would then see: dialogs, panels, log lines and the status that start() returns. The
 * failure cases prepare the files, call makeConsole() and expect a status of 1, while the rest go
 * through the fixture's own start(), which hands back the running console. Files and configuration
 * lines have to be altered before the console starts, and dialog answers queued before the step
 * that asks. What was shown and logged collects in m_dialogs and m_logged, which the tests read
 * afterwards.
 */
#include "support/ConsoleFixture.h"
#include "tlm/CountDecompression.h"
#include "ui/panels/Orval.h"

#include <filesystem>

namespace orv::test {
namespace {

class StartupTest : public ConsoleFixture {};

// Nothing is written to the directory first, so the configuration file is the first thing found
// missing and the only dialog shown.
TEST_F(StartupTest, a_missing_configuration_says_where_it_was_looked_for_and_fails) {
    makeConsole();
    EXPECT_EQ(m_console->start(), 1);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].title, "ERROR!");
    EXPECT_EQ(m_dialogs.shown[0].text,
              "Can't find orvalet.cfg!\n\nLooked for " + (m_dir / "cfg/orvalet.cfg").string());
    // Start-up ends before a log file exists, so the dialog is the sole report of this failure.
    EXPECT_TRUE(logFiles().empty());
}

TEST_F(StartupTest, a_missing_quick_command_file_asks_for_one) {
    writeMission();
    std::filesystem::remove(m_dir / "cfg/cmd1.cfg");
    writeFile("cfg/other.cfg", "rem first\n/second\n");

    makeConsole();
    m_dialogs.answers = {"cancel"};
    EXPECT_EQ(m_console->start(), 1);
    ASSERT_EQ(m_dialogs.shown.size(), 2u);
    EXPECT_EQ(m_dialogs.shown[0].title, "Can't find CMDx.cfg");
    EXPECT_EQ(m_dialogs.shown[0].text, "Click OK to select file.\n\nLooked for " +
                                           (m_dir / "cfg/cmd1.cfg").string() +
                                           " (cfg/orvalet.cfg line 8)");
    EXPECT_EQ(m_dialogs.shown[1].kind, "file");
    EXPECT_EQ(m_dialogs.shown[1].title, "File Name");
    EXPECT_EQ(m_dialogs.shown[1].text, "cfg/cmd1.cfg"); // offers the file looked for

    // The second attempt uses a new console on the same directory, with cmd1.cfg still missing,
    // and answers with the full path of another file. Clearing the list keeps the dialogs of the
    // first attempt out of the way.
    m_dialogs.shown.clear();
    m_dialogs.answers = {(m_dir / "cfg/other.cfg").string()};
    makeConsole();
    EXPECT_FALSE(m_console->start().has_value());
    int quick = panel(ui::PanelId::QUICKCMD);
    EXPECT_EQ(ui().panel(quick).title, "COMMAND FILE: other.cfg");
    EXPECT_EQ(ui().GetCtrlString(quick, ui::QUICKCMD::CMD_2), "/second");
    EXPECT_EQ(ui().GetCtrlString(quick, ui::QUICKCMD::CMD_3), "");
}

TEST_F(StartupTest, a_missing_database_file_ends_start_up_with_a_failure_status) {
    writeMission();
    std::filesystem::remove(m_dir / "database/VANTOR_ctm.prn");
    makeConsole();
    m_dialogs.answers = {"cancel"};
    EXPECT_EQ(m_console->start(), 1);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().text, "Can't find command database file!\n\nLooked for " +
                                               (m_dir / "database/VANTOR_ctm.prn").string());
}

TEST_F(StartupTest, loads_every_panel_and_shows_the_four_start_panels) {
    start();
    // This is the total of loaded panels, so it has to change whenever a panel is added or
    // removed.
    EXPECT_EQ(ui().panelCount(), 132);
    int main = panel(ui::PanelId::MAIN);
    EXPECT_EQ(ui().panel(main).title, "ORVALET 06-10-2014");
    for (auto id :
         {ui::PanelId::MAIN, ui::PanelId::STATUS, ui::PanelId::CMDLIST, ui::PanelId::CMDPANEL})
        EXPECT_TRUE(ui().panel(panel(id)).visible);
    EXPECT_FALSE(ui().panel(panel(ui::PanelId::HELP)).visible);
    // A panel that is not loaded has the handle 0.
    EXPECT_EQ(panel(ui::PanelId::SPLASH), 0) << "the splash panel is discarded";
    EXPECT_EQ(ui().panel(panel(ui::PanelId::QUICKCMD)).title, "COMMAND FILE: cmd1.cfg");
    EXPECT_EQ(ui().activePanel(), panel(ui::PanelId::CMDPANEL));
    EXPECT_EQ(kCountDecompression[48], 64);
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(StartupTest, a_short_configuration_runs_and_says_which_lines_are_missing) {
    m_configLines.resize(20);
    Console& c = start();
    bool said = false;
    // The first 20 characters of a log line are a prefix that is cut off before comparing. The
    // colour is tested first, so substr(20), which throws on a shorter string, is reached for
    // yellow lines only.
    for (auto& l : m_logged)
        if (l.color == colors::Yellow &&
            l.line.substr(20) == "CFG/ORVALET.CFG HAS ONLY 20 LINES: LINES 21 TO 28 ARE EMPTY")
            said = true;
    EXPECT_TRUE(said);
    EXPECT_EQ(c.config().silencePartnerLimits, 0);
}

TEST_F(StartupTest, a_value_unlike_its_setting_is_logged_with_its_line) {
    m_configLines[1] = "MOC telemetry port = 16OO1";
    start();
    bool said = false;
    for (auto& l : m_logged)
        if (l.color == colors::Yellow &&
            l.line.substr(20) == "CFG/ORVALET.CFG LINE 2 (MOC TELEMETRY PORT): \"16OO1\" IS NOT A "
                                 "NUMBER, READ AS 16")
            said = true;
    EXPECT_TRUE(said);
}

TEST_F(StartupTest, an_empty_command_database_starts_with_a_yellow_warning_in_the_log_file) {
    // An empty file is not treated like a missing one: start-up goes on and only warns.
    writeFile("database/VANTOR_ctm.prn", "");
    Console& c = start();
    std::vector<std::string> warned;
    for (auto& l : m_logged)
        if (l.color == colors::Yellow && l.line.find("VANTOR_CTM.PRN") != std::string::npos)
            warned.push_back(l.line.substr(20));
    // Comparing the whole list fixes the order of the two warnings and also fails if a third one
    // names this file.
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "DATABASE/VANTOR_CTM.PRN YIELDS NO USABLE ROW (A NAME AND ITS "
                          "EXPANSION UP TO \";\")",
                          "DATABASE/VANTOR_CTM.PRN LACKS ITS HEADING: \"VANTOR IDPU COMMAND "
                          "CODES\" AND \"IDENTIFIER\" IN THE FIRST 16 LINES"}));
    EXPECT_NE(readFile(c.recording().logFileName()).find("DATABASE/VANTOR_CTM.PRN YIELDS"),
              std::string::npos);
}

TEST_F(StartupTest, closing_the_main_window_ends_the_console) {
    Console& c = start();
    bool finished = false;
    c.onFinished = [&] { finished = true; };
    // A right click on the same panel goes first, to show that the kind of event decides and not
    // merely an event from the main panel.
    ui().firePanelEvent({panel(ui::PanelId::MAIN), -1, EventKind::RightClick, 0, 0});
    EXPECT_FALSE(c.finished());
    ui().firePanelEvent({panel(ui::PanelId::MAIN), -1, EventKind::Close, 0, 0});
    EXPECT_TRUE(c.finished());
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ui().panel(panel(ui::PanelId::CLOSING)).visible);
}

} // namespace
} // namespace orv::test
