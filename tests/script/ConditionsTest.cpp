// Variables, telemetry conditions and waits.

#include "ScriptFixture.h"

namespace orv::test {
namespace {

// Drives the script runner with typed lines, script files and button events, then reads the
// outcome from the panels, the log and the runner's queue. A typed line takes effect within
// type(), while the lines of a started script wait for Tick().
class ConditionsTest : public ScriptFixture {
  protected:
    std::vector<std::string> variables() {
        std::vector<std::string> v;
        for (int i = 0; i < ui().GetNumListItems(ui::SCRIPT::VAR_LIST); ++i)
            v.push_back(ui().GetLabelFromIndex(ui::SCRIPT::VAR_LIST, i));
        return v;
    }
    double variable(int i) { return ui().GetValueFromIndex(ui::SCRIPT::VAR_LIST, i); }
    // Writes the point's current value straight into the console's database as text, so no packet
    // has to be built for a condition to see it.
    void telemetry(const char* mnemonic, const char* value) {
        m_console->databases().StoreCurrentValue(mnemonic, value);
    }
};

TEST_F(ConditionsTest, let_sets_and_replaces_variables_newest_first) {
    startScripts();
    type("let a = 5");
    type("let ab = 7");
    type("let A = 9");
    // Names ignore case, so "let A" replaces the value of a. It does so in place: a stays behind
    // ab, which was created later.
    EXPECT_EQ(variables(), (std::vector<std::string>{"ab = 7.000", "a = 9.000"}));
    struct Case {
        const char* line;
        double value;
        const char* text;
    };
    // Whole numbers follow C's prefixes: 0x10 is hexadecimal 16 and 010 is octal 8. n is new in
    // the first case and merely replaced afterwards, so it stays at the front.
    for (const Case& c :
         {Case{"let n = 0x10", 16, "n = 16.000"}, Case{"let n = 010", 8, "n = 8.000"},
          Case{"let n = 1.5", 1.5, "n = 1.500"}, Case{"let n = -3", -3, "n = -3.000"}}) {
        type(c.line);
        EXPECT_EQ(variables().front(), c.text) << c.line;
        EXPECT_EQ(variable(0), c.value) << c.line;
    }
    telemetry("IMAGTemp", "21.456");
    type("let t = IMAGTemp");
    // A value taken from this telemetry point shows two decimals, 21.46, where typed numbers show
    // three.
    EXPECT_EQ(variables().front(), "t = 21.46");
    for (const char* bad : {"let x 5", "let x = nosuchpoint", "let x = #5", "free nosuch"}) {
        type(bad);
        EXPECT_NE(m_logged.back().line.find("IS NOT RECOGNIZED!"), std::string::npos) << bad;
    }
    type("free ab");
    // t, n and a remain: ab has been freed and the refused lines added nothing.
    EXPECT_EQ(variables().size(), 3u);
    EXPECT_EQ(variables().back(), "a = 9.000");
}

TEST_F(ConditionsTest, wait_until_holds_the_script_until_the_point_passes_its_threshold) {
    startScripts();
    telemetry("ISTEUTemp", "25.0");
    writeFile("cmd/hot.cmd", "wait until isteutemp > 30\nrem warm enough\n");
    type("start hot");
    m_console->Tick();
    // The first Tick reaches the wait line, finds 25.0 not above 30 and holds the script there.
    EXPECT_TRUE(runner().conditionWaiting());
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::WAIT_LAMP), 1.0);
    m_console->Tick();
    EXPECT_FALSE(loggedText("REM WARM ENOUGH"));
    telemetry("ISTEUTemp", "30.5");
    // This single Tick both finds 30.5 above 30 and runs the script's next line.
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM WARM ENOUGH"));
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::WAIT_LAMP), 0.0);
}

TEST_F(ConditionsTest, bit_conditions_test_a_mask_of_the_value) {
    struct Case {
        const char* condition;
        const char* value;
        bool holds;
    };
    // The bit operator applies before the comparison, unlike in C: 6 & 4 is 4 and holds, 3 & 4 is
    // 0 and fails, 6 | 1 is 7 and holds. An unknown point is accepted here, whereas let refuses
    // one.
    const Case cases[] = {
        {"interfaceactive & 4 == 4", "6", true}, {"interfaceactive & 4 == 4", "3", false},
        {"interfaceactive & 4 == 0", "3", true}, {"interfaceactive & 0x10 != 0", "16", true},
        {"interfaceactive | 1 == 7", "6", true}, {"interfaceactive <= 5", "5", true},
        {"interfaceactive >= 5", "4", false},    {"interfaceactive = 4", "4", true},
        {"interfaceactive < 4", "4", false},     {"nosuchpoint < 1000000", "0", true},
    };
    startScripts();
    for (const Case& c : cases) {
        telemetry("InterfaceActive", c.value);
        type(std::string("wait until ") + c.condition);
        // A condition that already holds does not start a wait, so waiting right after type()
        // means the first test failed.
        EXPECT_EQ(!runner().conditionWaiting(), c.holds) << c.condition << " with " << c.value;
        // Releases the wait left by a false condition, so the next case starts from a free runner.
        type("go");
    }
    type("wait until interfaceactive 4");
    EXPECT_NE(m_logged.back().line.find("IS NOT RECOGNIZED"), std::string::npos) << "no comparison";
    EXPECT_FALSE(runner().conditionWaiting());
}

TEST_F(ConditionsTest, if_runs_its_lines_next_when_the_point_reaches_a_variable) {
    startScripts();
    telemetry("ISTEUTemp", "40");
    type("let limit = 35");
    writeFile("cmd/check.cmd", "if (isteutemp >= limit) /NOP, wait 10\nrem after\n");
    type("start check");
    m_console->Tick();
    // 40 >= 35 holds, so the first of the comma-separated lines is sent and "wait 10" follows on
    // the Tick after the reply.
    ASSERT_EQ(m_link.written.size(), 1u) << "/NOP ran next";
    replyArr(0);
    m_console->Tick();
    EXPECT_TRUE(runner().timedWaiting());
    EXPECT_FALSE(loggedText("REM AFTER"));
    EXPECT_EQ(runner().levels().top().name, "check.cmd") << "its lines count as the script's";

    // False: the queue stays as it was.
    type("cancel");
    m_console->Tick();
    type("let limit = 50");
    runner().queue().pushFront("rem queued");
    type("if (isteutemp >= limit) /NOP, rem no");
    // 40 >= 50 is false, so neither /NOP nor "rem no" enters the queue.
    ASSERT_EQ(runner().queue().size(), 1u);
    EXPECT_EQ(queued(0), "rem queued");
    // A missing variable compares with 0.
    type("if (isteutemp > missing) rem yes, rem twice");
    // 40 > 0 holds, so both lines go ahead of "rem queued" in their written order, making three.
    ASSERT_EQ(runner().queue().size(), 3u);
    EXPECT_EQ(queued(0), "rem yes");
    EXPECT_EQ(queued(1), "rem twice");
}

TEST_F(ConditionsTest, wait_n_counts_ticks_modulo_256) {
    startScripts();
    writeFile("cmd/slow.cmd", "wait 300\nrem done\n");
    type("start slow");
    m_console->Tick();
    // 300 modulo 256 is 44, and the Tick that runs the wait line already shows it.
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::COUNTDOWN), 44.0);
    int ticks = 0;
    // The limit of 100 ends the loop if the script never resumes, so the test fails instead of
    // hanging.
    while (!loggedText("REM DONE") && ticks < 100) {
        m_console->Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 44);
    // 256 modulo 256 is 0, so "wait 256" is refused just like "wait 0".
    for (const char* bad : {"wait 256", "wait 0", "wait x"}) {
        type(bad);
        EXPECT_NE(m_logged.back().line.find("IS NOT RECOGNIZED"), std::string::npos) << bad;
        EXPECT_FALSE(runner().timedWaiting());
    }
}

TEST_F(ConditionsTest, the_go_button_ends_a_timed_wait_at_once) {
    startScripts();
    writeFile("cmd/pause.cmd", "wait 30\nrem released\n");
    type("start pause");
    m_console->Tick();
    EXPECT_TRUE(runner().timedWaiting());
    ui().fireControlEvent({panel(ui::PanelId::SCRIPT), ui::SCRIPT::GO, EventKind::Commit});
    EXPECT_TRUE(loggedText("GO"));
    // The button frees the runner within the event itself, but the script's next line still needs
    // a Tick.
    EXPECT_FALSE(runner().holding());
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM RELEASED"));
}

TEST_F(ConditionsTest, the_cancel_button_ends_a_condition_wait_and_its_script) {
    startScripts();
    telemetry("ISTEUTemp", "0");
    writeFile("cmd/never.cmd", "wait until isteutemp > 100\nrem never runs\n");
    type("start never");
    m_console->Tick();
    EXPECT_TRUE(runner().conditionWaiting());
    ui().fireControlEvent({panel(ui::PanelId::SCRIPT), ui::SCRIPT::CANCEL, EventKind::Commit});
    EXPECT_FALSE(runner().holding());
    EXPECT_TRUE(runner().queue().empty());
    // Cancelling empties the queue and puts level 1 back to "No Script", so the 200 stored below,
    // which would meet the condition, has nothing left to release.
    EXPECT_EQ(runner().levels().at(1).name, "No Script");
    telemetry("ISTEUTemp", "200");
    m_console->Tick();
    EXPECT_FALSE(loggedText("REM NEVER RUNS"));
}

TEST_F(ConditionsTest, the_wait_button_pauses_and_a_typed_go_resumes) {
    startScripts();
    writeFile("cmd/steps.cmd", "rem one\nrem two\n");
    type("start steps");
    // Pressed before the first Tick, so neither line of the script has run yet.
    ui().fireControlEvent({panel(ui::PanelId::SCRIPT), ui::SCRIPT::WAIT, EventKind::Commit});
    EXPECT_TRUE(loggedText("WAIT"));
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::WAIT_LAMP), 1.0);
    m_console->Tick();
    EXPECT_FALSE(loggedText("REM ONE"));
    type("go");
    // By the end of this one Tick both rem lines have run, since a rem does not hold the script.
    m_console->Tick();
    EXPECT_TRUE(loggedText("REM TWO"));
}

TEST_F(ConditionsTest, a_double_click_edits_a_variable_or_removes_it_at_its_right_end) {
    startScripts();
    type("let a = 1");
    type("let b = 2");
    const auto list = ui::SCRIPT::VAR_LIST;
    int script = panel(ui::PanelId::SCRIPT);
    // The list runs newest first, so index 1 is a and index 0 is b.
    ui().SetCtrlIndex(list, 1);
    m_dialogs.answers = {"7.25"};
    // The last number is the horizontal position of the click: 200 opens the editor, while 300
    // further down removes the entry.
    ui().fireControlEvent({script, list, EventKind::LeftDoubleClick, 100, 200});
    EXPECT_EQ(m_dialogs.shown.back().title, "Variable Editor");
    EXPECT_EQ(m_dialogs.shown.back().text, "a = 1.000\nEnter new value.");
    // The label takes the answer as typed, 7.25, and not the three decimals that let would give.
    EXPECT_EQ(ui().GetLabelFromIndex(list, 1), "a = 7.25");
    EXPECT_EQ(ui().GetValueFromIndex(list, 1), 7.25);
    m_dialogs.answers = {""};
    ui().fireControlEvent({script, list, EventKind::LeftDoubleClick, 100, 200});
    EXPECT_EQ(ui().GetLabelFromIndex(list, 1), "a = 7.25") << "an empty answer changes nothing";
    ui().SetCtrlIndex(list, 0);
    ui().fireControlEvent({script, list, EventKind::LeftDoubleClick, 100, 300});
    EXPECT_EQ(ui().GetNumListItems(list), 1);
    EXPECT_EQ(m_logged.back().line.substr(20), "REMOVED LOCAL VARIABLE: B = 2.000");
    EXPECT_EQ(m_logged.back().color, colors::Yellow);
}

} // namespace
} // namespace orv::test
