/*
 * Turns menu picks into showing or hiding panels, and handles the hide, print and clear events
 * that panels share. The constant arrays map a menu's item number to a panel purely by position.
 * registerCallbacks pairs each array with its flags and binds it to a callback name, so a pick
 * runs menu, which checks the item and calls toggle. Whether a panel is shown is not remembered
 * here but read from the UserInterface at each toggle. Several paths end in reactivate, which
 * makes the command line active again.
 */
#include "ui/Menus.h"

#include "app/Services.h"
#include "ui/panels/Sep.h"

namespace orv {

namespace {
using P = ui::PanelId;
// A panel id that no item shows: the menu's spare entries.
constexpr P None = static_cast<P>(-1);

// The last item brings back the command panel once its close box has hidden it: no other
// menu or button shows it again.
constexpr P kLinkItems[] = {P::STATUS,     P::CMDLIST,       P::SCRIPT,       P::VERIFY,
                            P::IDPU_APIDS, P::PARTNER_APIDS, P::APID_SUMMARY, P::RAW_APID1,
                            P::RAW_APID2,  P::ARR_VIEW,      P::MESSAGE_PAGE, P::EVENT_PAGE,
                            P::SCHEDULE,   P::CMDPANEL};
// These pages are set to the normal window state when toggled; the panels of kSohPanelItems below
// keep the state they have.
constexpr P kSohItems[] = {P::IDPU_SUMMARY, P::SEP_PAGE_11, P::SEP_PAGE_12,
                           P::SEP_PAGE_13,  P::SEP_PAGE_14, P::SEP_PAGE_15};
constexpr P kSohPanelItems[] = {P::HK_CHART, P::BURST, P::MAG, P::STEU, P::SWEA, P::DOOR};
// The three None entries hold items 12 to 14, so that the sequence pages start at item 15: item 15
// is SEQ_PAGE_1 and item 46 is SEQ_PAGE_32. Removing one would shift every page after it.
constexpr P kTableItems[] = {P::TABLE_PAGE_34,
                             P::TABLE_PAGE_35,
                             P::TABLE_PAGE_36,
                             P::TABLE_PAGE_37,
                             P::TABLE_PAGE_38,
                             P::TABLE_PAGE_39,
                             P::TABLE_PAGE_40,
                             P::TABLE_PAGE_41,
                             P::TABLE_PAGE_42,
                             P::TABLE_PAGE_43,
                             P::TABLE_PAGE_4,
                             P::TABLE_PAGE_5,
                             None,
                             None,
                             None,
                             P::SEQ_PAGE_1,
                             P::SEQ_PAGE_2,
                             P::SEQ_PAGE_3,
                             P::SEQ_PAGE_4,
                             P::SEQ_PAGE_5,
                             P::SEQ_PAGE_6,
                             P::SEQ_PAGE_7,
                             P::SEQ_PAGE_8,
                             P::SEQ_PAGE_9,
                             P::SEQ_PAGE_10,
                             P::SEQ_PAGE_11,
                             P::SEQ_PAGE_12,
                             P::SEQ_PAGE_13,
                             P::SEQ_PAGE_14,
                             P::SEQ_PAGE_15,
                             P::SEQ_PAGE_16,
                             P::SEQ_PAGE_17,
                             P::SEQ_PAGE_18,
                             P::SEQ_PAGE_19,
                             P::SEQ_PAGE_20,
                             P::SEQ_PAGE_21,
                             P::SEQ_PAGE_22,
                             P::SEQ_PAGE_23,
                             P::SEQ_PAGE_24,
                             P::SEQ_PAGE_25,
                             P::SEQ_PAGE_26,
                             P::SEQ_PAGE_27,
                             P::SEQ_PAGE_28,
                             P::SEQ_PAGE_29,
                             P::SEQ_PAGE_30,
                             P::SEQ_PAGE_31,
                             P::SEQ_PAGE_32};
constexpr P kPartnerItems[] = {P::PDHK_1, P::PDHK_2, P::PDHK_3, P::PDHK_4, P::PDHK_5};
// Position decides, not the number in the name: item 1 is SPACECRAFT_3 and item 2 is SPACECRAFT_2,
// so sorting this list would swap the two.
constexpr P kSpacecraftItems[] = {P::SPACECRAFT_1, P::SPACECRAFT_3, P::SPACECRAFT_2};
constexpr P kTemperatureItems[] = {P::TEMPERATURES, P::TEMP_CHART_1, P::TEMP_CHART_2,
                                   P::TEMP_CHART_3};
// In this and the other one-entry tables only item 0 shows a panel; menu ignores any other number.
constexpr P kHelpItems[] = {P::HELP};
constexpr P kScmItems[] = {P::SCM_HEADER};
constexpr P kQuickItems[] = {P::QUICKCMD};
constexpr P kPartnerHkItems[] = {P::PARTNER_HK};
constexpr P kServerItems[] = {P::RELAY_SERVERS};
} // namespace

void Menus::registerCallbacks() {
    struct Entry {
        const char* name;
        Table table;
    };
    // The flags stand in the order normalState, onlyFirstTwo, reactivate. With onlyFirstTwo set,
    // Menu_Callback resets the window state for STATUS and CMDLIST (items 0 and 1) but not from
    // SCRIPT (item 2) on.
    const Entry entries[] = {
        {"Menu_Callback", {kLinkItems, true, true, true}},
        {"SOH_Callback", {kSohItems, true, false, true}},
        {"SOH_PANEL", {kSohPanelItems, true, false, false}},
        {"Menu_Table", {kTableItems, true, false, true}},
        {"Queldar_Dhkg", {kPartnerItems, true, false, false}},
        {"SpcMenu", {kSpacecraftItems, true, false, false}},
        {"TempMenu", {kTemperatureItems, true, false, false}},
        {"Help", {kHelpItems, true, false, false}},
        {"MenuScm", {kScmItems, true, false, true}},
        {"menuCmd", {kQuickItems, false, false, true}},
        {"QLD_PAN", {kPartnerHkItems, false, false, true}},
        {"Menu_Servers", {kServerItems, false, false, true}},
    };
    CallbackRegistry& r = m_services.callbacks();
    for (const Entry& e : entries) {
        // Copied so that the callback owns its table, since entries ends with this function. The
        // span inside the copy stays valid because it points at the constant arrays above. The
        // callbacks also hold this, so the object must outlive their use.
        Table t = e.table;
        r.addMenuCallback(e.name, [this, t](int item) { menu(t, item); });
    }
    r.addMenuCallback("Print", [this](int item) { Print(item); });
    r.addMenuCallback("RevisionDate", [this](int item) { RevisionDate(item); });
    r.addControlCallback("Hide_Panel", [this](const UiEvent& e) { return Hide_Panel(e); });
    r.addControlCallback("ClearArr", [this](const UiEvent& e) { return ClearArr(e); });
}

// Menu picks pass keys::AfterMenu and panel events keys::AfterHide; the code goes on to the focus
// service unchanged.
void Menus::reactivate(int keyCode) {
    m_services.focus().makeCommandLineActive(keyCode);
}

void Menus::toggle(ui::PanelId id, bool normalState) {
    UserInterface& ui = m_services.ui();
    int panel = m_services.panel(id);
    // A panel without a positive handle is skipped, so its menu item does nothing.
    if (panel <= 0) return;
    if (ui.panel(panel).visible) {
        // The window state is set while the panel is shown in both directions: before HidePanel
        // here, after DisplayPanel below.
        if (normalState)
            ui.SetPanelAttribute(panel, PanelAttr::WindowState, int(WindowState::Normal));
        ui.HidePanel(panel);
    } else {
        ui.DisplayPanel(panel);
        if (normalState)
            ui.SetPanelAttribute(panel, PanelAttr::WindowState, int(WindowState::Normal));
    }
}

// Items outside the table and None entries touch no panel, but the command line is still made
// active when the table asks for it. Item 13 of kTableItems is such a case.
void Menus::menu(const Table& table, int item) {
    if (item >= 0 && item < int(table.items.size()) && table.items[item] != None)
        toggle(table.items[item], table.normalState && (!table.onlyFirstTwo || item < 2));
    if (table.reactivate) reactivate(keys::AfterMenu);
}

// Shared by panels as their control callback, so it works on event.panel and not on a fixed one.
int Menus::Hide_Panel(const UiEvent& event) {
    UserInterface& ui = m_services.ui();
    switch (event.kind) {
    case EventKind::Close:
        ui.HidePanel(event.panel);
        reactivate(keys::AfterHide);
        break;
    case EventKind::RightClick: {
        // A right click does not hide the command list or the command panel; their close event
        // still does.
        bool keep = event.panel == m_services.panel(P::CMDLIST) ||
                    event.panel == m_services.panel(P::CMDPANEL);
        // The verification panel's top holds its counters: only a click below it hides it.
        if (event.panel == m_services.panel(P::VERIFY)) keep = event.data1 <= 120;
        if (!keep) ui.HidePanel(event.panel);
        // The notice is emptied as it goes, so that its old text is not there when the panel is
        // next shown.
        if (event.panel == m_services.panel(P::CLIENT_NOTICE))
            ui.ResetTextBox(ui::CLIENT_NOTICE::TEXT, "");
        reactivate(keys::AfterHide);
        break;
    }
    case EventKind::LeftDoubleClick:
        // Only a double-click in the 16 by 16 pixel corner at the top left prints the panel.
        // Elsewhere it is ignored and the command line is not reactivated.
        if (event.data1 <= 15 && event.data2 <= 15) {
            m_services.dialogs().PrintPanel(event.panel, ui.panel(event.panel).title);
            reactivate(keys::AfterHide);
        }
        break;
    default:
        break;
    }
    return 0;
}

int Menus::ClearArr(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    const Panel& p = ui.panel(event.panel);
    // The position in controls doubles as the control number given to ResetTextBox, so the loop
    // must count the other kinds too, even though it leaves them alone.
    for (std::size_t c = 0; c < p.controls.size(); ++c)
        if (p.controls[c].kind == ControlKind::TextBox) ui.ResetTextBox(event.panel, int(c), "");
    return 0;
}

void Menus::RevisionDate(int) {
    m_services.dialogs().MessagePopup("Orvalet Database", RevisionDateText(m_services.databases()));
}

// Prints the main panel whichever item was picked, then returns to the command line.
void Menus::Print(int) {
    int main = m_services.panel(P::MAIN);
    m_services.dialogs().PrintPanel(main, m_services.ui().panel(main).title);
    reactivate(keys::AfterMenu);
}

} // namespace orv
