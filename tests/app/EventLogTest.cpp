/*
 * Sends lines to the console's event log and checks where they arrive: in the list on the command
 * panel, in the file under log/, and among the captured lines, read through takeLogTexts or
 * m_logged. Each test starts its own console; expected file names and time stamps rest on a clock
 * standing at 17:27:00 on 10 June 2014. Tests about repeated messages move m_clock by hand and
 * then call Tick, because the summary of an interval is written by a tick and not by the clock.
 */
#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"

namespace orv::test {
namespace {

class EventLogTest : public ConsoleFixture {};

// The label comes back with its colour escape and time stamp in front of the text, so comparisons
// have to include both.
std::string listLine(UserInterface& ui, int panel, int index) {
    return ui.GetLabelFromIndex(panel, ui::CMDPANEL::EVENT_LOG, index);
}

TEST_F(EventLogTest, lines_are_upper_case_coloured_and_written_with_crlf) {
    Console& c = start();
    int cmd = panel(ui::PanelId::CMDPANEL);
    // Lines are appended, so the count taken before logging is the index of the line about to be
    // added.
    int before = ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG);
    c.LogEvent("command sent", colors::Green);
    std::string line = listLine(ui(), cmd, before);
    EXPECT_EQ(line, colorEscape(colors::Green) + "06-10-2014 17:27:00 COMMAND SENT");
    EXPECT_NE(readFile("log/1406101727.log").find("06-10-2014 17:27:00 COMMAND SENT\r\n"),
              std::string::npos);
}

// With LogKind::CommandEcho the first quoted part keeps its case. In the second case "Hello" is
// kept, while "World" in the second pair of quotes becomes "WORLD".
TEST_F(EventLogTest, command_echo_keeps_the_case_of_its_quoted_part) {
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {
        {"start \"Mocset.cmd\" now", "START \"Mocset.cmd\" NOW"},
        {"/systemnop \"Hello\" \"World\"", "/SYSTEMNOP \"Hello\" \"WORLD\""},
        {"no quotes here", "NO QUOTES HERE"},
    };
    Console& c = start();
    for (const Case& k : cases) {
        c.LogEvent(k.text, colors::Black, LogKind::CommandEcho);
        EXPECT_EQ(takeLogTexts().back(), k.logged);
    }
    // Without a closing quote the kept part runs for 132 characters.
    std::string open = "x \"" + std::string(200, 'a');
    c.LogEvent(open, colors::Black, LogKind::CommandEcho);
    // The opening quote counts as one of the 132 characters, so 131 small letters are kept and the
    // other 200 - 131 = 69 are changed to capitals.
    EXPECT_EQ(takeLogTexts().back(), "X \"" + std::string(131, 'a') + std::string(69, 'A'));
    // Plain lines change case everywhere.
    c.LogEvent("a \"quoted\" b", colors::Black);
    EXPECT_EQ(takeLogTexts().back(), "A \"QUOTED\" B");
}

TEST_F(EventLogTest, long_lines_are_cut_in_the_list_but_whole_in_the_file) {
    Console& c = start();
    int cmd = panel(ui::PanelId::CMDPANEL);
    c.LogEvent(std::string(6000, 'x'), colors::Black);
    int last = ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG) - 1;
    // The 5500 is the length of the entire label. The time stamp in front takes its share, so
    // fewer than 5500 of the X characters are left in the list.
    EXPECT_EQ(listLine(ui(), cmd, last).size(), 5500u);
    EXPECT_NE(readFile("log/1406101727.log").find(std::string(6000, 'X') + "\r\n"),
              std::string::npos);
}

TEST_F(EventLogTest, first_line_goes_to_the_file_only_and_the_list_scrolls_behind_the_last_five) {
    Console& c = start();
    int cmd = panel(ui::PanelId::CMDPANEL);
    // The 31 characters are 19 of date and time, a space, 9 of EVENT LOG and the 2 line end
    // characters.
    EXPECT_EQ(readFile("log/1406101727.log").substr(0, 31), "06-10-2014 17:27:00 EVENT LOG\r\n");
    EXPECT_EQ(ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG), 0);
    for (int i = 0; i < 4; ++i)
        c.LogEvent("line", colors::Black);
    // The line that went to the file is counted too: after four more the counter stands at 5, and
    // 5 less the five lines kept in view gives 0.
    EXPECT_EQ(ui().control(cmd, ui::CMDPANEL::EVENT_LOG).firstVisibleLine, 0);
    for (int i = 0; i < 4; ++i)
        c.LogEvent("line", colors::Black);
    // Eight lines added: the counter stands at 9, so line 4 is the first shown.
    EXPECT_EQ(ui().control(cmd, ui::CMDPANEL::EVENT_LOG).firstVisibleLine, 4);
}

TEST_F(EventLogTest, next_line_blue_overrides_one_line_only) {
    Console& c = start();
    // The request is used up by the next line and wins over the colour passed with it; the line
    // after that has its own colour again.
    c.eventLog().setNextLineBlue();
    c.LogEvent("remark", colors::Black);
    c.LogEvent("after", colors::Black);
    ASSERT_GE(m_logged.size(), 2u);
    EXPECT_EQ(m_logged[m_logged.size() - 2].color, colors::Blue);
    EXPECT_EQ(m_logged.back().color, colors::Black);
}

TEST_F(EventLogTest, switches_keep_lines_from_the_list_or_the_file) {
    Console& c = start();
    int cmd = panel(ui::PanelId::CMDPANEL);
    // The two switches are independent. The first message reaches the list alone and the second
    // the file alone, which is why the list ends with exactly one line.
    c.eventLog().setFileLogging(false);
    c.LogEvent("not in the file", colors::Black);
    c.eventLog().setFileLogging(true);
    c.eventLog().setListDisplay(false);
    c.LogEvent("not in the list", colors::Black);
    EXPECT_EQ(readFile("log/1406101727.log").find("NOT IN THE FILE"), std::string::npos);
    EXPECT_NE(readFile("log/1406101727.log").find("NOT IN THE LIST"), std::string::npos);
    EXPECT_EQ(ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG), 1);
}

// How many lines of the file contain `text`.
std::size_t fileCount(const std::string& file, const std::string& text) {
    std::size_t n = 0;
    // This counts occurrences, which equals lines as long as a line holds the text once. A summary
    // line repeats the message text and would be counted as well.
    for (std::size_t at = file.find(text); at != std::string::npos; at = file.find(text, at + 1))
        ++n;
    return n;
}

// Repeats are counted for each message by itself: the first ten in an interval are written, the
// rest are counted, and the tick after the interval writes one line with that count.
TEST_F(EventLogTest, a_flood_of_one_message_is_written_ten_times_then_summed_up_each_interval) {
    Console& c = start();
    const std::string sync = "LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW";
    const std::string failed = "RE-SYNC WITH MOC FAILED RED";
    for (int i = 0; i < 1000; ++i) {
        c.LogEvent(sync, colors::Yellow);
        c.LogEvent(failed, colors::Red);
        // The last advance follows the last pair, so pairs 900 to 999 are logged at second 9 and
        // all 1000 belong to one interval.
        if (i % 100 == 99) m_clock.advance(1); // 1000 pairs in 10 s
    }
    // The file is read before the tick, while it still holds no summary line that would add to the
    // counts.
    std::string file = readFile("log/1406101727.log");
    EXPECT_EQ(fileCount(file, sync), 10u);
    EXPECT_EQ(fileCount(file, failed), 10u);
    // The interval has ended: the next tick sums it up, in each message's colour.
    c.Tick();
    auto texts = takeLogTexts();
    // Ten lines of each message make 20, and the two summaries follow at index 20 and 21. Each
    // tells of 1000 - 10 = 990 lines held back.
    ASSERT_EQ(texts.size(), 22u);
    EXPECT_EQ(texts[20], sync + " REPEATED 990 TIMES");
    EXPECT_EQ(texts[21], failed + " REPEATED 990 TIMES");
    // The colours are read after the texts have been taken, so takeLogTexts has to leave the
    // entries in m_logged.
    EXPECT_EQ(m_logged[m_logged.size() - 2].color, colors::Yellow);
    EXPECT_EQ(m_logged.back().color, colors::Red);
    // While the flood lasts, each interval is one summary line.
    for (int i = 0; i < 500; ++i)
        c.LogEvent(sync, colors::Yellow);
    m_clock.advance(10);
    c.Tick();
    // The message is still being summed up from the interval before, so it gets no new ten lines:
    // all 500 are counted and one line comes out.
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{sync + " REPEATED 500 TIMES"}));
    // A quiet interval ends it: the message is written as it comes again.
    m_clock.advance(10);
    // No repeat was counted in this interval, so the tick writes nothing and the message is free
    // to be written at once.
    c.Tick();
    c.LogEvent(sync, colors::Yellow);
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{sync}));
    EXPECT_NE(readFile("log/1406101727.log").find(sync + " REPEATED 500 TIMES\r\n"),
              std::string::npos);
    // What is still being counted when the console closes is said then.
    for (int i = 0; i < 15; ++i)
        c.LogEvent(sync, colors::Yellow);
    // One line was logged before this loop in the same interval. With the 15 that makes 16, of
    // which 10 were written and 6 are left for the closing summary.
    c.eventLog().finishRepeats();
    EXPECT_EQ(takeLogTexts().back(), sync + " REPEATED 6 TIMES");
}

TEST_F(EventLogTest, a_normal_stream_is_written_line_for_line) {
    Console& c = start();
    // Drops what was captured during the start, so that the comparison at the end can be exact.
    takeLogTexts();
    // Ten of one message every ten seconds, the same text in two colours, 40 distinct lines.
    std::vector<std::string> expected;
    for (int interval = 0; interval < 6; ++interval) {
        // Ten is the largest number written without a summary. The yellow line is the eleventh
        // with this text but is counted apart, because the colour is part of what makes a message
        // the same.
        for (int i = 0; i < 10; ++i) {
            c.LogEvent("TELEMETRY RESUMED!", colors::Green);
            expected.push_back("TELEMETRY RESUMED!");
        }
        c.LogEvent("TELEMETRY RESUMED!", colors::Yellow);
        expected.push_back("TELEMETRY RESUMED!");
        m_clock.advance(10);
        c.Tick();
    }
    // Each text differs by its number, so the limit of ten does not touch them although all 40
    // fall in one interval.
    for (int i = 0; i < 40; ++i) {
        c.LogEvent("LIMIT " + std::to_string(i), colors::Red);
        expected.push_back("LIMIT " + std::to_string(i));
    }
    EXPECT_EQ(takeLogTexts(), expected);
}

TEST_F(EventLogTest, the_list_keeps_the_latest_lines_and_the_file_all_of_them) {
    Console& c = start();
    int cmd = panel(ui::PanelId::CMDPANEL);
    // Measured from the end of the list, because trimming the oldest lines shifts the indices but
    // must not move the view away from the newest ones.
    auto behindTheLast = [&] {
        return ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG) -
               ui().control(cmd, ui::CMDPANEL::EVENT_LOG).firstVisibleLine;
    };
    for (int i = 0; i < 10; ++i)
        c.LogEvent("line " + std::to_string(i), colors::Black);
    int scrolled = behindTheLast();
    for (int i = 10; i < 12000; ++i)
        c.LogEvent("line " + std::to_string(i), colors::Black);
    int shown = ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG);
    EXPECT_LE(shown, EventLog::kListLines);
    EXPECT_GT(shown, EventLog::kListLines - EventLog::kListLinesTrimmed);
    EXPECT_EQ(listLine(ui(), cmd, shown - 1),
              colorEscape(colors::Black) + "06-10-2014 17:27:00 LINE 11999");
    // Scrolled to show the last lines, as before the oldest went.
    EXPECT_EQ(behindTheLast(), scrolled);
    std::string file = readFile("log/1406101727.log");
    EXPECT_NE(file.find("LINE 0\r\n"), std::string::npos);
    EXPECT_NE(file.find("LINE 11999\r\n"), std::string::npos);
}

} // namespace
} // namespace orv::test
