/*
 * Drives the command line as an operator does, by placing text in the field and sending key
 * events, then checks the log, the field, the history and the script queue. The first test needs
 * no console and checks only how a line is squeezed and classified. The others must call start()
 * before typing, because the helpers work on the panels of the running console.
 */
#include "cmd/CommandLine.h"
#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"

namespace orv::test {
namespace {

class CommandLineTest : public ConsoleFixture {
  protected:
    void type(const std::string& text) {
        ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, text);
        press(keys::Enter);
    }
    void press(int key) {
        int cmd = panel(ui::PanelId::CMDPANEL);
        // The event is fired directly at the field, so a key is handled before press() returns and
        // the result can be checked on the next line.
        ui().fireControlEvent({cmd, ui::CMDPANEL::CMD_LINE, EventKind::KeyPress, key, 0});
    }
    std::string field() { return ui().GetCtrlString(ui::CMDPANEL::CMD_LINE); }
};

TEST(CommandLineSqueeze, classifies_lines_by_their_squeezed_form) {
    struct Case {
        const char* raw;
        const char* squeezed;
        bool command;
    } cases[] = {
        {"/SystemNop", "/systemnop", true}, {"cmd IDPUReset 5", "cmdidpureset5", true},
        {" CMD x", "cmdx", true},           {"xcmd", "xcmd", true},
        {"Rem a (b) ; c", "remab)", false}, {"wait(10)", "wait10)", false},
        {"\tstart\tx", "startx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandLine::squeeze(c.raw), c.squeezed) << c.raw;
        EXPECT_EQ(CommandLine::isCommandLine(CommandLine::squeeze(c.raw)), c.command) << c.raw;
    }
}

TEST_F(CommandLineTest, remark_is_logged_green_as_typed_and_the_field_cleared) {
    start();
    type("rem Hello World");
    EXPECT_EQ(m_logged.back().color, colors::Green);
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"REM HELLO WORLD"}));
    EXPECT_EQ(field(), "");
}

TEST_F(CommandLineTest, unrecognised_lines_are_reported_red) {
    start();
    type("/nosuchcommand");
    EXPECT_EQ(takeLogTexts().back(), "/NOSUCHCOMMAND IS NOT RECOGNIZED!");
    EXPECT_EQ(m_logged.back().color, colors::Red);
    // A refused line is replaced by this notice, whereas an accepted one leaves the field empty.
    EXPECT_EQ(field(), "COMMAND NOT SENT!");
    type("/odd \"quote");
    EXPECT_EQ(takeLogTexts().back(), "/ODD \"QUOTE IS NOT RECOGNIZED!");
}

TEST_F(CommandLineTest, srem_logs_the_remark_and_sends_it_in_a_no_op) {
    start();
    type("srem Check point");
    auto texts = takeLogTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "SREM CHECK POINT");
    // The texts just taken are the last entries of m_logged, so this is the entry of texts[0]:
    // with 5 entries and 2 taken, index 3.
    EXPECT_EQ(m_logged[m_logged.size() - texts.size()].color, colors::Green);
    // The message that carries the remark in its comment area has completed and cleared the flag.
    EXPECT_FALSE(m_console->commanding().remarkLine());
    const auto& message = m_console->commanding().lastMessage();
    ASSERT_GE(message.size(), 132u);
    // Bytes 60 to 131 are a 72-character area with the remark set to the right: 61 blanks plus the
    // 11 characters of "Check point". Its case is kept, unlike in the log.
    EXPECT_EQ(std::string(message.begin() + 60, message.begin() + 132),
              std::string(61, ' ') + "Check point");
    // The no-op made from the remark enters the history as a line of its own, with the remark in
    // quotes.
    EXPECT_EQ(m_console->commandLine().historySlot(1), "/systemnop \"Check point\"");
}

TEST_F(CommandLineTest, up_arrow_walks_back_through_the_history_and_wraps) {
    start();
    for (const char* l : {"rem one", "rem two", "rem three"})
        type(l);
    std::vector<std::string> recalled;
    // Four presses over three entries: the fourth goes past the oldest and returns to the newest.
    for (int i = 0; i < 4; ++i) {
        press(keys::Up);
        recalled.push_back(field());
    }
    EXPECT_EQ(recalled, (std::vector<std::string>{"rem three", "rem two", "rem one", "rem three"}));
    press(keys::Escape);
    EXPECT_EQ(field(), "");
}

TEST_F(CommandLineTest, a_full_history_wraps_to_slot_nine_and_f12_forgets_it) {
    start();
    for (int i = 0; i < 12; ++i)
        type("rem " + std::to_string(i));
    std::vector<std::string> recalled;
    for (int i = 0; i < 3; ++i) {
        press(keys::Up);
        recalled.push_back(field());
    }
    // Slots hold 10, 11, 2 .. 9: the newest two, then back past slot 0 to slot 9.
    EXPECT_EQ(recalled, (std::vector<std::string>{"rem 11", "rem 10", "rem 9"}));
    press(keys::F12);
    press(keys::Up);
    // The field still held "rem 9" before F12, so this shows that the key clears the field as well
    // as the history.
    EXPECT_EQ(field(), "");
}

TEST_F(CommandLineTest, faked_keys_after_menus_and_hiding_do_nothing) {
    start();
    int cmd = panel(ui::PanelId::CMDPANEL);
    // A valid remark is used on purpose: if either key were handled like Enter, it would be logged
    // and the field cleared.
    ui().SetCtrlVal(cmd, ui::CMDPANEL::CMD_LINE, "rem kept");
    press(keys::AfterMenu);
    press(keys::AfterHide);
    EXPECT_EQ(field(), "rem kept");
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(CommandLineTest, a_line_not_sent_holds_a_queued_script_behind_wait) {
    start();
    int list = panel(ui::PanelId::CMDLIST);
    m_console->scripts().queue().pushFront("rem next");
    type("/nosuch");
    // The refused line puts "Wait" ahead of "rem next", so the queued script does not run on after
    // a command that was never sent.
    EXPECT_EQ(ui().GetLabelFromIndex(list, ui::CMDLIST::SCRIPT_QUEUE, 0), "Wait");
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::WAIT_LAMP), 1.0);
}

} // namespace
} // namespace orv::test
