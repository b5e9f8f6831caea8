// Every panel of the resources can be opened by the operator: from the main window's menus, or
// from a button (or a right-click) on a panel that can itself be opened. Starting from the main
// window alone, the test presses every menu item and every button of every panel reached so
// far, hiding the other panels first, until nothing new opens.

#include "support/ConsoleFixture.h"

#include <map>
#include <set>

namespace orv::test {
namespace {

using P = ui::PanelId;

// Panels the operator does not open by design, and why.
const std::map<P, const char*> kNotOpenedByTheOperator = {
    {P::SPLASH, "shown while the console starts"},
    {P::CLOSING, "shown while the console closes"},
    {P::CLIENT_NOTICE, "shown when a relay client connects"},
    {P::TABLE_PAGE_6, "memory listing of table 19: only a recalled display configuration"},
    {P::TABLE_PAGE_7, "memory listing of table 20: only a recalled display configuration"},
    {P::TABLE_PAGE_8, "memory listing of table 21: only a recalled display configuration"},
};
class PanelReachabilityTest : public ConsoleFixture {
  protected:
    struct Trigger {
        int panel;   // the panel the operator acts on
        int control; // -1: a menu item
        EventKind kind = EventKind::Commit;
        const MenuItem* item = nullptr;
    };

    void collectMenuItems(int main, const std::vector<MenuItem>& items) {
        for (const MenuItem& mi : items) {
            if (!mi.children.empty())
                collectMenuItems(main, mi.children);
            else if (mi.callbackId >= 0)
                m_triggers.push_back({main, -1, EventKind::Commit, &mi});
        }
    }
    // Buttons are pressed; lists and switches are right-clicked (their right-click opens a
    // view or a settings panel). Switches are not flipped: they connect links.
    void collectControls(int panel) {
        const Panel& p = ui().panel(panel);
        for (std::size_t c = 0; c < p.controls.size(); ++c) {
            const Control& control = p.controls[c];
            if (control.callbackId < 0) continue;
            if (control.kind == ControlKind::Button)
                m_triggers.push_back({panel, int(c), EventKind::Commit});
            else if (control.kind == ControlKind::List || control.kind == ControlKind::Switch)
                m_triggers.push_back({panel, int(c), EventKind::RightClick});
        }
    }
    void fire(const Trigger& t) {
        // Everything else hidden, so that a toggle shows what it opens.
        for (int h = 1; h <= ui().panelCount(); ++h)
            if (ui().isValid(h) && h != t.panel && h != m_main) ui().HidePanel(h);
        if (t.item) return ui().fireMenuItem(t.panel, *t.item);
        // A list is right-clicked on a row: its first, given one if it has none yet.
        if (ui().panel(t.panel).controls[std::size_t(t.control)].kind == ControlKind::List) {
            if (ui().GetNumListItems(t.panel, t.control) == 0)
                ui().InsertListItem(t.panel, t.control, 0, "a row");
            ui().SetCtrlIndex(t.panel, t.control, 0);
        }
        ui().fireControlEvent({t.panel, t.control, t.kind, 5, 5});
    }

    int m_main = 0;
    std::vector<Trigger> m_triggers;
};

TEST_F(PanelReachabilityTest, every_panel_opens_from_a_menu_or_a_button_of_an_open_panel) {
    start();
    m_main = panel(P::MAIN);
    collectMenuItems(m_main, ui().panel(m_main).menuBar);
    std::set<int> reached = {m_main};
    for (std::size_t next = 0; next < m_triggers.size(); ++next) {
        fire(m_triggers[next]);
        for (int h = 1; h <= ui().panelCount(); ++h)
            if (ui().isValid(h) && ui().panel(h).visible && reached.insert(h).second)
                collectControls(h);
    }

    for (int id = 0; id < int(std::size(ui::kPanelResources)); ++id) {
        const P p = static_cast<P>(id);
        const char* name = ui::kPanelResources[std::size_t(id)].name;
        const bool opened = reached.count(panel(p)) > 0;
        if (kNotOpenedByTheOperator.count(p)) continue;
        EXPECT_TRUE(opened) << name << " cannot be opened by the operator";
    }
}

} // namespace
} // namespace orv::test
