/*
 * Calls menu callbacks by name and item number, fires panel and control events as the operator's
 * mouse would, and then looks at which panels are visible, what their controls hold and which
 * dialogs were asked for. Dialogs do not wait for a person: m_dialogs records each one in shown
 * and takes replies from answers, which a test fills before it fires the event. QuickCommandTest
 * builds on the same helpers for the panel of command buttons and its configuration file.
 */
#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

#include <filesystem>

namespace orv::test {
namespace {

class MenusTest : public ConsoleFixture {
  protected:
    // Goes straight to the registered callback and past the menu bar, so item numbers that no menu
    // offers can be tried too. The assertion ends this helper alone; the calling test goes on
    // after a failure.
    void menu(const char* callback, int item) {
        int id = m_console->callbacks().menuCallbackId(callback);
        ASSERT_GE(id, 0) << callback;
        m_console->callbacks().invokeMenu(id, item);
    }
    const Panel& p(ui::PanelId id) { return ui().panel(panel(id)); }
    void minimise(ui::PanelId id) {
        ui().SetPanelAttribute(panel(id), PanelAttr::WindowState, int(WindowState::Minimized));
    }
    // The -1 marks an event of the panel itself and not of one of its controls. The vertical
    // position comes before the horizontal one.
    void rightClick(ui::PanelId id, int y) {
        ui().firePanelEvent({panel(id), -1, EventKind::RightClick, y, 5});
    }
};

TEST_F(MenusTest, items_toggle_their_panels_and_reset_the_window_state_where_they_should) {
    start();
    // The two Menu_Table rows are the ends of the sequence pages and fit page = item - 14: 15
    // gives page 1 and 46 gives page 32.
    struct Case {
        const char* callback;
        int item;
        ui::PanelId panel;
        bool resetsState;
    } cases[] = {
        {"Menu_Callback", 1, ui::PanelId::CMDLIST, true},
        {"Menu_Callback", 2, ui::PanelId::SCRIPT, false},
        {"Menu_Callback", 12, ui::PanelId::SCHEDULE, false},
        {"Menu_Callback", 13, ui::PanelId::CMDPANEL, false},
        {"SOH_Callback", 0, ui::PanelId::IDPU_SUMMARY, true},
        {"Menu_Table", 15, ui::PanelId::SEQ_PAGE_1, true},
        {"Menu_Table", 46, ui::PanelId::SEQ_PAGE_32, true},
        {"SpcMenu", 1, ui::PanelId::SPACECRAFT_3, true},
        {"menuCmd", 0, ui::PanelId::QUICKCMD, false},
        {"Menu_Servers", 0, ui::PanelId::RELAY_SERVERS, false},
    };
    for (const Case& c : cases) {
        bool before = p(c.panel).visible;
        // Minimised before the first toggle, so that a state of Normal afterwards can come only
        // from the callback. Without this step, rows with and without resetsState would look
        // alike.
        minimise(c.panel);
        menu(c.callback, c.item);
        EXPECT_EQ(p(c.panel).visible, !before) << c.callback << " " << c.item;
        EXPECT_EQ(p(c.panel).state == WindowState::Normal, c.resetsState)
            << c.callback << " " << c.item;
        // The second call has to restore the visibility found at the start, whether the panel was
        // shown or hidden then.
        menu(c.callback, c.item);
        EXPECT_EQ(p(c.panel).visible, before) << c.callback << " " << c.item;
    }
}

TEST_F(MenusTest, unknown_and_spare_items_do_nothing_but_still_give_the_command_line_back) {
    start();
    // Another panel is made active first; otherwise the command panel might already be active and
    // the checks would prove nothing.
    ui().SetActivePanel(panel(ui::PanelId::STATUS));
    menu("Menu_Table", 13);
    menu("Menu_Callback", 99);
    EXPECT_EQ(ui().activePanel(), panel(ui::PanelId::CMDPANEL));
    EXPECT_EQ(ui().activeControl(panel(ui::PanelId::CMDPANEL)), ui::CMDPANEL::CMD_LINE);
}

TEST_F(MenusTest, right_click_hides_all_but_the_command_panels_and_the_verification_top) {
    start();
    for (auto id : {ui::PanelId::CMDPANEL, ui::PanelId::CMDLIST}) {
        rightClick(id, 300);
        EXPECT_TRUE(p(id).visible);
    }
    ui().DisplayPanel(panel(ui::PanelId::VERIFY));
    // Row 120 still belongs to the top part that ignores the click, and 121 is the first row that
    // hides the panel.
    rightClick(ui::PanelId::VERIFY, 120);
    EXPECT_TRUE(p(ui::PanelId::VERIFY).visible);
    rightClick(ui::PanelId::VERIFY, 121);
    EXPECT_FALSE(p(ui::PanelId::VERIFY).visible);
    rightClick(ui::PanelId::STATUS, 10);
    EXPECT_FALSE(p(ui::PanelId::STATUS).visible);

    int notice = panel(ui::PanelId::CLIENT_NOTICE);
    ui().DisplayPanel(notice);
    // A line is put in first, so that the count of 0 shows that the right-click emptied the
    // notice.
    ui().InsertTextBoxLine(notice, ui::CLIENT_NOTICE::TEXT, -1, "client 127.0.0.1");
    rightClick(ui::PanelId::CLIENT_NOTICE, 10);
    EXPECT_EQ(ui().GetNumTextBoxLines(notice, ui::CLIENT_NOTICE::TEXT), 0);
}

TEST_F(MenusTest, double_click_in_the_top_left_corner_prints_and_close_hides) {
    start();
    int status = panel(ui::PanelId::STATUS);
    // Row 16 is one past the corner, although column 3 is well inside it. Both coordinates must be
    // at most 15, as the next click at 15, 15 shows.
    ui().firePanelEvent({status, -1, EventKind::LeftDoubleClick, 16, 3});
    EXPECT_TRUE(m_dialogs.shown.empty());
    ui().firePanelEvent({status, -1, EventKind::LeftDoubleClick, 15, 15});
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].kind, "print");
    ui().firePanelEvent({status, -1, EventKind::Close, 0, 0});
    EXPECT_FALSE(p(ui::PanelId::STATUS).visible);
}

TEST_F(MenusTest, close_box_of_every_window_the_operator_can_open_hides_it) {
    start();
    for (int i = 0; i < ui::kPanelIdCount; ++i) {
        const auto id = static_cast<ui::PanelId>(i);
        // The splash and closing panels come and go by themselves; the main window asks to quit.
        if (id == ui::PanelId::SPLASH || id == ui::PanelId::CLOSING || id == ui::PanelId::MAIN)
            continue;
        // Shown first, since many panels may be hidden after the start and the check would then
        // pass without the close box doing anything.
        ui().DisplayPanel(panel(id));
        ui().firePanelEvent({panel(id), -1, EventKind::Close, 0, 0});
        // PanelId values index kPanelResources, so the order of the two has to stay the same for
        // the right name to be printed.
        EXPECT_FALSE(p(id).visible) << ui::kPanelResources[i].name;
    }
}

TEST_F(MenusTest, clear_button_empties_the_text_box_of_its_panel) {
    start();
    int arr = panel(ui::PanelId::ARR_VIEW);
    ui().InsertTextBoxLine(arr, ui::ARR_VIEW::ARR_TEXT, -1, "ARR-000055");
    ui().fireControlEvent({arr, ui::ARR_VIEW::CLEAR, EventKind::Commit, 0, 0});
    EXPECT_EQ(ui().GetNumTextBoxLines(arr, ui::ARR_VIEW::ARR_TEXT), 0);
}

TEST_F(MenusTest, revision_popup_is_titled_orvalet_database) {
    start();
    menu("RevisionDate", 0);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].title, "Orvalet Database");
    // Only the beginning of the text is fixed here; what follows the first 11 characters is left
    // open.
    EXPECT_EQ(m_dialogs.shown[0].text.substr(0, 11), "VANTOR_CTM ");
}

class QuickCommandTest : public MenusTest {
  protected:
    // Stands for the operator finishing an edit in a command field. Any text wanted in the field
    // has to be set before.
    void commitField(int field) {
        ui().fireControlEvent({panel(ui::PanelId::QUICKCMD), field, EventKind::Commit, 0, 0});
    }
    std::string title() { return p(ui::PanelId::QUICKCMD).title; }
};

TEST_F(QuickCommandTest, run_button_executes_its_line_as_typed) {
    start();
    ui().fireControlEvent(
        {panel(ui::PanelId::QUICKCMD), ui::QUICKCMD::RUN_3, EventKind::Commit, 0, 0});
    // The command is the third line of the loaded configuration. It appears in capitals because
    // the event log changes the case, not the button.
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"REM QUICK 3"}));
    EXPECT_EQ(m_logged.back().color, colors::Green);
}

TEST_F(QuickCommandTest, saving_writes_sixteen_lines_and_names_the_file) {
    start();
    ui().SetCtrlVal(ui::QUICKCMD::CMD_1, "/changed");
    // Answers are used in the order of the questions: first whether to save, then the file name.
    m_dialogs.answers = {"yes", "mine.cfg"};
    commitField(ui::QUICKCMD::CMD_1);
    EXPECT_EQ(title(), "COMMAND FILE: mine.cfg");
    std::string saved = readFile("cfg/mine.cfg");
    EXPECT_EQ(saved.substr(0, 24), "/changed\nrem quick 2\nrem");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 16);
    EXPECT_EQ(m_dialogs.shown[0].title, "Command Button File");
    EXPECT_EQ(m_dialogs.shown[0].text, "Save a new configuration file?");
    EXPECT_EQ(m_dialogs.shown[1].text, "Name of file to save?");
}

TEST_F(QuickCommandTest, declining_to_save_or_to_overwrite) {
    start();
    m_dialogs.answers = {"no"};
    commitField(ui::QUICKCMD::CMD_2);
    EXPECT_EQ(title(), "COMMAND FILE: Changed,not saved");

    writeFile("cfg/old.cfg", "keep\n");
    // The third answer is for the overwrite question, which comes up because old.cfg exists.
    // Declining it leaves the file as it was and the title the same as when saving was refused.
    m_dialogs.answers = {"yes", "old.cfg", "no"};
    commitField(ui::QUICKCMD::CMD_2);
    EXPECT_EQ(m_dialogs.shown.back().text, "File exists, overwrite?");
    EXPECT_EQ(title(), "COMMAND FILE: Changed,not saved");
    EXPECT_EQ(readFile("cfg/old.cfg"), "keep\n");

    m_dialogs.answers = {"yes", ""};
    commitField(ui::QUICKCMD::CMD_2);
    EXPECT_EQ(title(), "COMMAND FILE: ");
}

} // namespace
} // namespace orv::test
