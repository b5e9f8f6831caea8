// The script runner: scripts loaded in front of the queue, their levels and procedure numbers,
// the SCM headers that carry them, and what stops and resumes the runner.

#include "ScriptFixture.h"

#include <cctype>
#include <cstring>

namespace orv::test {
namespace {

// Writes script files, starts them with a typed line and drives the runner tick by tick, then
// checks the queue, the levels, the log and the headers of sent messages. Starting a script puts
// its lines in front of the queue, and Tick takes lines from the front until something holds it.
// runToEnd answers each message as it goes; tests about holding call Tick and replyArr themselves.
// In a header, offset 60 has a four-digit line count and a four-character procedure number, and
// offset 68 the script name, right-aligned in 32 characters.
class ScriptRunnerTest : public ScriptFixture {};

TEST(ProcedureNumber, is_the_first_run_of_digits_and_points_right_aligned_in_four) {
    struct Case {
        const char* line;
        const char* number;
    };
    // "12a" ends at the letter and is filled up to "0012"; "3.14159" and "123456" are cut after
    // four characters, the point included. A line without digits gives an empty string, not zeros.
    for (const Case& c :
         {Case{"REM procedure 12a", "0012"}, Case{"rem pi 3.14159", "3.14"},
          Case{"no digit here", ""}, Case{"x 123456", "1234"}, Case{"rem 7", "0007"}})
        EXPECT_EQ(procedureNumber(c.line), c.number) << c.line;
}

TEST_F(ScriptRunnerTest, a_script_runs_in_front_of_what_was_queued_and_its_headers_carry_it) {
    startScripts();
    writeFile("cmd/first.cmd", "\n; a comment\nREM procedure 12a\n/CMD\n\t/NOP\n");
    runner().queue().pushFront("rem already queued");
    type("start first");
    EXPECT_TRUE(loggedText("START FIRST"));
    // Four lines of the file and the remark queued earlier make five.
    ASSERT_EQ(runner().queue().size(), 5u) << "the empty line is skipped";
    EXPECT_EQ(queued(0), "; a comment");
    EXPECT_EQ(queued(3), " /NOP") << "tabs become blanks";
    EXPECT_EQ(queued(4), "rem already queued");
    // The number is known while the REM line is still queued, so it comes from reading the file
    // in, not from running the line.
    EXPECT_EQ(runner().levels().top().procedure, "0012");
    EXPECT_EQ(runner().levels().top().name, "first.cmd");
    runToEnd();
    ASSERT_EQ(m_link.written.size(), 2u);
    // Lines processed so far: the comment and the remark before /CMD.
    EXPECT_EQ(header(0, 60, 8), "00020012");
    // 23 blanks and the nine characters of "first.cmd" fill the 32-character name field.
    EXPECT_EQ(header(0, 68, 32), std::string(23, ' ') + "first.cmd");
    // One more than in the first header, because /CMD itself has now been counted.
    EXPECT_EQ(header(1, 60, 8), "00030012");
    EXPECT_TRUE(loggedText("REM PROCEDURE 12A"));
    EXPECT_TRUE(loggedText("REM ALREADY QUEUED"));
    // The script's command lines are echoed blue.
    bool blueEcho = false;
    for (auto& l : m_logged)
        blueEcho |= l.color == colors::Blue && l.line.substr(20) == "/CMD";
    EXPECT_TRUE(blueEcho);
}

TEST_F(ScriptRunnerTest, a_sub_script_runs_whole_before_the_rest_of_its_parent) {
    startScripts();
    writeFile("cmd/parent.cmd", "rem parent 0100\n/CMD\nstart child\n/NOP\n");
    writeFile("cmd/child.cmd", "rem child 0200\n/DEEP\n/DEEP\n");
    // The parent has done one line before /CMD (0001) and three before /NOP (0003): the remark,
    // /CMD and the start line. The child begins at one for the start line, so its remark makes
    // 0002 for the first /DEEP and the second gets 0003.
    type("start parent");
    runToEnd();
    ASSERT_EQ(m_link.written.size(), 4u);
    struct Expect {
        const char* place; // line counter and procedure number
        const char* name;
        const char* command;
    };
    // A sub-script counts the start line that started it as its own.
    const Expect expected[] = {{"00010100", "parent.cmd", "CMD"},
                               {"00020200", "child.cmd", "DEEP"},
                               {"00030200", "child.cmd", "DEEP"},
                               {"00030100", "parent.cmd", "NOP"}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(header(i, 60, 8), expected[i].place);
        EXPECT_EQ(header(i, 68, 32),
                  std::string(32 - std::strlen(expected[i].name), ' ') + expected[i].name);
        // The command name is right-aligned in its field, so only as many characters as the name
        // has are compared, from the end.
        EXPECT_EQ(header(i, 100, 32).substr(32 - std::strlen(expected[i].command)),
                  expected[i].command);
    }
    // Once the queue has run out the runner is back at level 0 and the child's level has lost its
    // name.
    EXPECT_EQ(runner().levels().current(), 0);
    EXPECT_EQ(runner().levels().at(1).name, "No Script");
}

TEST_F(ScriptRunnerTest, set_scm_pack_02_makes_one_message_of_the_next_two_commands) {
    startScripts();
    writeFile("cmd/two.cmd", "set SCM pack 02\n/CMD\n/NOP\n");
    type("start two");
    runToEnd();
    ASSERT_EQ(m_link.written.size(), 1u);
    EXPECT_EQ(header(0, 27, 2), "02");
    // One 133-byte header serves both commands of 8 bytes each, 149 bytes in all; two messages
    // would have carried two headers.
    EXPECT_EQ(m_link.written[0].size(), 133u + 8u + 8u);
}

TEST_F(ScriptRunnerTest, an_unknown_word_leaves_the_rest_queued_behind_a_wait_line) {
    startScripts();
    writeFile("cmd/typo.cmd", "rem one\nfrobnicate\nrem two\n");
    type("start typo");
    // A single tick runs "rem one" and goes straight on to the unknown word, since nothing holds
    // in between.
    m_console->Tick();
    EXPECT_TRUE(loggedText("FROBNICATE IS NOT RECOGNIZED!"));
    ASSERT_EQ(runner().queue().size(), 2u);
    EXPECT_EQ(queued(0), "Wait");
    EXPECT_EQ(queued(1), "rem two");
    // The lamp is lit as soon as the Wait line is queued; the pause itself begins only when the
    // next tick runs that line.
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::WAIT_LAMP), 1.0);
    m_console->Tick();
    EXPECT_TRUE(runner().manualPaused()) << "the Wait line pauses the script";
    EXPECT_FALSE(loggedText("REM TWO"));
    type("go");
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM TWO"));
}

TEST_F(ScriptRunnerTest, cancel_empties_the_queue_and_the_next_tick_resets_the_levels) {
    startScripts();
    // A wait without a number holds until the operator acts, so the script is still at level 1
    // when cancel is typed.
    writeFile("cmd/long.cmd", "wait\nrem never\n");
    type("start long");
    m_console->Tick();
    EXPECT_EQ(runner().levels().current(), 1);
    type("cancel");
    EXPECT_TRUE(runner().queue().empty());
    EXPECT_EQ(runner().levels().top().name, "long.cmd") << "levels stay until the next resume";
    m_console->Tick();
    EXPECT_EQ(runner().levels().current(), 0);
    // The bound is inclusive: kDeepest is itself a valid level.
    for (int i = 0; i <= ScriptLevels::kDeepest; ++i)
        EXPECT_EQ(runner().levels().at(i).name, "No Script");
    EXPECT_FALSE(loggedText("REM NEVER"));
}

TEST_F(ScriptRunnerTest, a_missing_script_asks_for_the_file_and_the_chosen_one_is_logged) {
    startScripts();
    writeFile("cmd/chosen.cmd", "rem chosen\n");
    // The dialog answers with a full path, but the log shows only the file name, in place of the
    // name that was typed.
    m_dialogs.answers = {(m_dir / "cmd/chosen.cmd").string()};
    type("start nosuch");
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().title, "File Name");
    EXPECT_TRUE(loggedText("START CHOSEN.CMD"));
    runToEnd();
    EXPECT_TRUE(loggedText("REM CHOSEN"));

    m_dialogs.answers = {"cancel"};
    type("start other");
    // A cancelled dialog makes the start line unrecognized. With nothing queued behind it, the
    // runner is not left paused.
    EXPECT_TRUE(loggedText("START OTHER IS NOT RECOGNIZED!"));
    EXPECT_EQ(runner().levels().current(), 0);
    EXPECT_FALSE(runner().manualPaused());
}

// Bad script files are refused with a message; what was queued before stays queued.
TEST_F(ScriptRunnerTest, bad_script_files_are_refused_and_the_queue_is_kept) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // 8192 is the shortest length that is refused. The binary text is built with an explicit
    // length of 6 because it holds a zero byte, at which a plain C string would end after "rem".
    const Case cases[] = {
        {"long", "rem fine\n" + std::string(8192, 'x') + "\n",
         "LONG.CMD LINE 2 IS 8192 CHARACTERS OR LONGER: A SCRIPT LINE MUST BE SHORTER"},
        {"binary", std::string("rem\0\x01\x02", 6),
         "BINARY.CMD IS NOT A SCRIPT: IT HOLDS BINARY DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startScripts();
        writeFile(std::string("cmd/") + c.name + ".cmd", c.text);
        runner().queue().pushFront("rem kept");
        type(std::string("start ") + c.name);
        EXPECT_TRUE(loggedText(c.message));
        std::string line = std::string("START ") + c.name;
        // The cast keeps toupper within its valid range, since a plain char may be negative.
        for (char& ch : line)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(loggedText(line + " IS NOT RECOGNIZED!"));
        // A refused start puts a Wait line in front of the kept remark, so the queue stops there
        // until the operator goes on.
        ASSERT_EQ(runner().queue().size(), 2u);
        EXPECT_EQ(queued(0), "Wait");
        EXPECT_EQ(queued(1), "rem kept");
        EXPECT_EQ(runner().levels().current(), 0);
        // Ends this console before the next case builds its own; assigning over m_console in
        // makeConsole would keep the old one alive until the new one exists.
        m_console.reset();
    }
}

TEST_F(ScriptRunnerTest, a_script_that_starts_itself_stops_at_the_queue_bound) {
    startScripts();
    // Each start uses up one line and adds two, so the queue grows by one line a time (2, 3, 4 and
    // so on) and only the limit can end it.
    runner().setQueueLimit(50);
    writeFile("cmd/self.cmd", "start self\nrem after\n");
    type("start self");
    // The runner ends paused with lines still queued, so runToEnd cannot stop early and the count
    // of 100 bounds it.
    runToEnd(100);
    EXPECT_TRUE(loggedText("SELF.CMD NOT STARTED: THE SCRIPT QUEUE WOULD HOLD MORE THAN 50 LINES"));
    EXPECT_LE(runner().queue().size(), 50u);
    EXPECT_GE(runner().levels().current(), ScriptLevels::kDeepest - 1);
    EXPECT_TRUE(runner().manualPaused()) << "paused on the Wait line of the report";
}

TEST_F(ScriptRunnerTest, endproc_ends_every_script_and_resets_the_levels) {
    startScripts();
    writeFile("cmd/outer.cmd", "start inner\nrem outer\n");
    writeFile("cmd/inner.cmd", "wait 20\nrem inner\n");
    type("start outer");
    // One tick runs "start inner" and then "wait 20", which gives two levels and a timed wait.
    m_console->Tick();
    EXPECT_EQ(runner().levels().current(), 2);
    EXPECT_TRUE(runner().timedWaiting());
    type("endproc");
    // No tick comes between the typed line and these checks: endproc clears the queue, the wait
    // and the levels at once, whereas cancel leaves the levels to the next tick.
    EXPECT_TRUE(runner().queue().empty());
    EXPECT_FALSE(runner().holding());
    EXPECT_EQ(runner().levels().current(), 0);
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::COUNTDOWN), 0.0);
}

TEST_F(ScriptRunnerTest, the_runner_holds_while_an_arr_is_awaited) {
    startScripts();
    writeFile("cmd/arr.cmd", "/CMD\nrem after the arr\n");
    type("start arr");
    m_console->Tick();
    ASSERT_EQ(m_link.written.size(), 1u);
    // A second tick without a reply shows that the runner is really held and had not merely
    // reached the end of a tick.
    m_console->Tick();
    EXPECT_FALSE(loggedText("REM AFTER THE ARR"));
    replyArr(0);
    // The same tick that follows the reply also goes on to the next line.
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM AFTER THE ARR"));
}

TEST_F(ScriptRunnerTest, a_hundred_thousand_line_script_is_queued_whole_and_shown_in_part) {
    startScripts();
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "rem line " + std::to_string(i) + "\n";
    writeFile("cmd/big.cmd", text);
    runner().queue().pushFront("rem behind");
    type("start big");
    ASSERT_EQ(runner().queue().size(), 100001u);
    EXPECT_EQ(queued(99999), "rem line 99999");
    const auto list = ui::CMDLIST::SCRIPT_QUEUE;
    // The list has one row more than kShownLines, because the last row tells how many lines are
    // left out: 100001 queued less 500 shown is 99501.
    ASSERT_EQ(ui().GetNumListItems(list), int(ScriptQueue::kShownLines) + 1);
    EXPECT_EQ(ui().GetLabelFromIndex(list, 0), "rem line 0");
    EXPECT_EQ(ui().GetLabelFromIndex(list, int(ScriptQueue::kShownLines)), "(99501 more lines)");
}

} // namespace
} // namespace orv::test
