// Schedule files, the schedule panel and the supervisor's schedule duty; the list views.

#include "ScriptFixture.h"

namespace orv::test {
namespace {

// Loads schedule files with typed lines, then sets or advances the fake clock and ticks the
// console to see which entries run, wait or are dropped. The list on the schedule panel is the
// main state checked: a row's label is the entry's whole line and its value the due time in epoch
// seconds. click sends the panel the commit event of a pressed button. The last test uses the same
// events on the log, command and verify lists.
class ScheduleTest : public ScriptFixture {
  protected:
    int entries() { return ui().GetNumListItems(ui::SCHEDULE::SCHEDULE_LIST); }
    std::string entry(int i) { return ui().GetLabelFromIndex(ui::SCHEDULE::SCHEDULE_LIST, i); }
    void click(ui::Ctrl<ui::PanelId::SCHEDULE> control) {
        ui().fireControlEvent({panel(ui::PanelId::SCHEDULE), control, EventKind::Commit});
    }
};

TEST_F(ScheduleTest, an_entry_line_gives_its_local_time_and_its_text_from_character_19) {
    startScripts();
    // "21 06 30 23:59:00 " is 18 characters long, so the command text begins at character 19. The
    // REM line makes no entry.
    writeFile("cmd/plan.sch", "REM test\n21 06 30 23:59:00 wait 5\n");
    // "Plan" finds plan.sch, so the name is lowered and given the .sch extension; plan.txt below
    // keeps its own.
    type("schedule Plan");
    ASSERT_EQ(entries(), 1);
    EXPECT_EQ(entry(0), "21 06 30 23:59:00 wait 5");
    // epochOf also works in local time, so the comparison holds in whatever time zone the test
    // runs. The two-digit year 21 means 2021.
    EXPECT_EQ(std::int64_t(ui().GetValueFromIndex(ui::SCHEDULE::SCHEDULE_LIST, 0)),
              epochOf(2021, 6, 30, 23, 59, 0));
    writeFile("cmd/plan.txt", "21 07 01 00:00:10 rem second file\n");
    type("schedule plan.txt");
    ASSERT_EQ(entries(), 2) << "the second file's entries follow";
    EXPECT_EQ(entry(1), "21 07 01 00:00:10 rem second file");
}

TEST_F(ScheduleTest, a_line_whose_date_does_not_parse_is_reported_and_left_out) {
    startScripts();
    writeFile("cmd/bad.sch", "21 13 30 23:59:00 rem month 13\n2 rem too short\n"
                             "21 06 30 23:59:00 rem good\n");
    // Line numbers in the reports count from 1, and a refused line does not stop the reading: the
    // third line is still scheduled.
    type("schedule bad");
    ASSERT_EQ(entries(), 1);
    EXPECT_TRUE(loggedText("SCHEDULE BAD.SCH LINE 1 IS NOT \"YY MM DD HH:MM:SS LINE\", NOT "
                           "SCHEDULED: 21 13 30 23:59:00 REM MONTH 13"));
    EXPECT_TRUE(loggedText("SCHEDULE BAD.SCH LINE 2 IS NOT \"YY MM DD HH:MM:SS LINE\", NOT "
                           "SCHEDULED: 2 REM TOO SHORT"));
}

TEST_F(ScheduleTest, a_missing_file_asks_and_a_cancelled_dialog_is_not_reported) {
    startScripts();
    m_dialogs.answers = {"cancel"};
    std::size_t logged = m_logged.size();
    type("schedule nosuch");
    EXPECT_EQ(m_dialogs.shown.back().title, "File Name");
    // The log has not grown at all, so the cancelled line leaves neither its echo nor a "not
    // recognized" message.
    EXPECT_EQ(m_logged.size(), logged);
}

TEST_F(ScheduleTest, due_entries_run_in_file_order_and_an_hour_overdue_one_is_dropped_once) {
    // Against noon the entries are 7200 seconds late, 60 seconds late and 5 seconds early, one on
    // each side of the one-hour limit and one not yet due.
    m_clock.set(epochOf(2021, 6, 30, 12, 0, 0));
    startScripts();
    writeFile("cmd/day.sch", "21 06 30 10:00:00 rem two hours late\n"
                             "21 06 30 11:59:00 rem a minute late\n"
                             "21 06 30 12:00:05 rem in five seconds\n");
    type("schedule day");
    m_console->Tick();
    EXPECT_TRUE(loggedText(
        "SCHEDULE ENTRY MORE THAN AN HOUR OVERDUE, NOT RUN: 21 06 30 10:00:00 REM TWO HOURS LATE"));
    // The yellow report is still the last line, so the tick that dropped the first entry did not
    // go on to run the second.
    EXPECT_EQ(m_logged.back().color, colors::Yellow);
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM A MINUTE LATE"));
    m_console->Tick();
    EXPECT_EQ(entries(), 1) << "not due yet";
    // The clock now equals the entry's time exactly, and that already counts as due.
    m_clock.advance(5);
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM IN FIVE SECONDS"));
    EXPECT_EQ(entries(), 0);
    EXPECT_FALSE(loggedText("REM TWO HOURS LATE"));
}

TEST_F(ScheduleTest, entries_wait_while_an_arr_is_awaited) {
    m_clock.set(epochOf(2021, 6, 30, 12, 0, 0));
    startScripts();
    // Both entries are overdue from the start, so only the awaited ARR can keep the second one
    // back.
    writeFile("cmd/cmds.sch", "21 06 30 11:59:00 /CMD\n21 06 30 11:59:00 /NOP\n");
    type("schedule cmds");
    m_console->Tick();
    ASSERT_EQ(m_link.written.size(), 1u);
    m_console->Tick();
    EXPECT_EQ(entries(), 1);
    replyArr(0);
    // Two ticks leave room for the reply to be taken and for the second entry to be sent.
    m_console->Tick();
    m_console->Tick();
    EXPECT_EQ(m_link.written.size(), 2u);
}

TEST_F(ScheduleTest, clear_empties_the_list_and_the_other_button_drops_entries_above_a_check) {
    startScripts();
    // The dates lie in 2030, far ahead of the clock's 2014 start, so no entry becomes due during
    // the test.
    writeFile("cmd/many.sch", "30 01 01 00:00:01 rem a\n30 01 01 00:00:02 rem b\n"
                              "30 01 01 00:00:03 rem c\n30 01 01 00:00:04 rem d\n");
    type("schedule many");
    const auto list = ui::SCHEDULE::SCHEDULE_LIST;
    ui().CheckListItem(list, 2, true);
    ui().CheckListItem(list, 3, true);
    // With c and d checked, the button drops a and b, which stand above the first check, and
    // clears the check on c. The next click finds d as the first checked row and so drops c.
    click(ui::SCHEDULE::REMOVE_CHECKED);
    ASSERT_EQ(entries(), 2);
    EXPECT_EQ(entry(0), "30 01 01 00:00:03 rem c");
    EXPECT_FALSE(ui().IsListItemChecked(list, 0));
    EXPECT_TRUE(ui().IsListItemChecked(list, 1));
    click(ui::SCHEDULE::REMOVE_CHECKED);
    EXPECT_EQ(entry(0), "30 01 01 00:00:04 rem d");
    click(ui::SCHEDULE::CLEAR);
    EXPECT_EQ(entries(), 0);
}

TEST_F(ScheduleTest, the_views_show_a_row_whole_and_a_click_types_a_commands_name) {
    startScripts();
    const auto log = ui::CMDPANEL::EVENT_LOG;
    type("frobnicate");
    int red = -1;
    // The loop does not stop at a match, so red ends as the newest matching row, or stays -1 if
    // there is none.
    for (int i = 0; i < ui().GetNumListItems(log); ++i)
        if (ui().GetLabelFromIndex(log, i).find("FROBNICATE") != std::string::npos) red = i;
    ASSERT_GE(red, 0);
    // The event carries no row number; the view shows the row selected in the list, so the
    // selection is set first.
    ui().SetCtrlIndex(log, red);
    ui().fireControlEvent({panel(ui::PanelId::CMDPANEL), log, EventKind::RightClick});
    EXPECT_EQ(ui().GetCtrlString(ui::LOGLINE_VIEW::TEXT).substr(20),
              "FROBNICATE IS NOT RECOGNIZED!");
    EXPECT_TRUE(ui().panel(panel(ui::PanelId::LOGLINE_VIEW)).visible);

    const auto cmds = ui::CMDLIST::CMD_LIST;
    int row = -1;
    // rfind with position 0 matches only at the start of the label, and the row < 0 condition
    // stops at the first match.
    for (int i = 0; i < ui().GetNumListItems(cmds) && row < 0; ++i)
        if (ui().GetLabelFromIndex(cmds, i).rfind("IDPUClearErrors", 0) == 0) row = i;
    ASSERT_GE(row, 0);
    ui().SetCtrlIndex(cmds, row);
    // Text already in the command line must survive: the name is added behind it, with a slash in
    // front and a blank after it for parameters.
    ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, "rem ");
    ui().fireControlEvent({panel(ui::PanelId::CMDLIST), cmds, EventKind::Commit});
    EXPECT_EQ(field(), "rem /IDPUClearErrors ");
    ui().fireControlEvent({panel(ui::PanelId::CMDLIST), cmds, EventKind::RightClick});
    EXPECT_EQ(ui().GetCtrlString(ui::CMDROW_VIEW::TEXT), ui().GetLabelFromIndex(cmds, row));

    // A sent command puts an entry into the verify list, so that row 0 exists for the click below.
    type("/CMD");
    ui().SetCtrlIndex(ui::VERIFY::VERIFY_LIST, 0);
    ui().fireControlEvent(
        {panel(ui::PanelId::VERIFY), ui::VERIFY::VERIFY_LIST, EventKind::RightClick});
    EXPECT_EQ(ui().GetCtrlString(ui::VERIFY_ENTRY_VIEW::TEXT),
              ui().GetLabelFromIndex(ui::VERIFY::VERIFY_LIST, 0));
}

} // namespace
} // namespace orv::test
