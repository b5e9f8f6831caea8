/*
 * Turns operator events into calls on the script runner, the command line and the view panels. The
 * buttons act on a commit only and change holds or the queue through the runner; they run no
 * script lines themselves. List clicks read the selected row, check that it exists, and either
 * type its first word or pass a copy to showInView(). Each handler returns 0, whether it acted or
 * ignored the event.
 */
#include "script/ScriptPanel.h"

#include "app/Services.h"
#include "rt/KeyCodes.h"
#include "script/ScriptRunner.h"
#include "ui/panels/Cmdbox.h"

#include <algorithm>
#include <cstdio>

namespace orv {

int ScriptPanel::button_cancel(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_runner.setWaitLamp(false);
    m_services.focus().makeCommandLineActive();
    m_runner.endAll();
    return 0;
}

int ScriptPanel::button_go(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_services.focus().makeCommandLineActive();
    m_services.ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, "");
    // Clears the hold flags only; the queue goes on when pace() next finds holding() false.
    m_runner.releaseHolds();
    m_services.LogEvent("GO", colors::Green);
    return 0;
}

int ScriptPanel::button_wait(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_services.focus().makeCommandLineActive();
    m_runner.manualPause();
    m_services.LogEvent("WAIT", colors::Green);
    return 0;
}

int ScriptPanel::button_start(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    // The keyword goes without a name. StartScript() then has an empty file name, to which
    // scriptFile() adds no ".cmd", and loadScript() opens the file dialog if nothing is found.
    m_services.focus().executeCommandLine("Start ");
    return 0;
}

int ScriptPanel::selectCmd(const UiEvent& event) {
    UserInterface& ui = m_services.ui();
    const auto list = ui::CMDLIST::CMD_LIST;
    int row = ui.GetCtrlIndex(list);
    // Covers an empty list and a list with no selected row, so the label is read only for an index
    // that exists.
    if (row < 0 || row >= ui.GetNumListItems(list)) return 0;
    const std::string& label = ui.GetLabelFromIndex(list, row);
    if (event.kind == EventKind::Commit) {
        char word[1024] = {};
        // The width 1023 leaves room for the closing zero in word. A label "ABC  some text" gives
        // "ABC" and types "/ABC "; a blank label gives no word and leaves the command line alone.
        if (std::sscanf(label.c_str(), "%1023s", word) != 1) return 0;
        m_services.focus().makeCommandLineActive(0);
        // Typed at the end of what the line holds, as keystrokes at the caret would be.
        ui.SetCtrlVal(ui::CMDPANEL::CMD_LINE,
                      ui.GetCtrlString(ui::CMDPANEL::CMD_LINE) + "/" + word + " ");
    } else if (event.kind == EventKind::RightClick) {
        showInView(ui::PanelId::CMDROW_VIEW, ui::CMDROW_VIEW::TEXT, label);
    }
    return 0;
}

// The text is taken by value, so cutting the escape leaves the list's own row coloured.
void ScriptPanel::showInView(ui::PanelId view, int viewControl, std::string text) {
    // A coloured line begins with the escape, "fg" and six hexadecimal digits.
    if (!text.empty() && text.front() == kColorEscapeChar)
        text.erase(0, std::min(text.size(), kColorEscapeLength));
    UserInterface& ui = m_services.ui();
    int panel = m_services.panel(view);
    ui.SetCtrlVal(panel, viewControl, text);
    ui.DisplayPanel(panel);
    // Done last, so that the operator can go on typing with the view on screen.
    m_services.focus().makeCommandLineActive();
}

int ScriptPanel::showRowOf(const UiEvent& event, int listPanel, int list, ui::PanelId view,
                           int viewControl) {
    if (event.kind != EventKind::RightClick) return 0;
    UserInterface& ui = m_services.ui();
    int panel = m_services.panel(ui::PanelId(listPanel));
    int row = ui.GetCtrlIndex(panel, list);
    if (row < 0 || row >= ui.GetNumListItems(panel, list)) return 0;
    showInView(view, viewControl, ui.GetLabelFromIndex(panel, list, row));
    return 0;
}

int ScriptPanel::logView(const UiEvent& event) {
    return showRowOf(event, int(ui::PanelId::CMDPANEL), ui::CMDPANEL::EVENT_LOG,
                     ui::PanelId::LOGLINE_VIEW, ui::LOGLINE_VIEW::TEXT);
}

int ScriptPanel::cvView(const UiEvent& event) {
    return showRowOf(event, int(ui::PanelId::VERIFY), ui::VERIFY::VERIFY_LIST,
                     ui::PanelId::VERIFY_ENTRY_VIEW, ui::VERIFY_ENTRY_VIEW::TEXT);
}

} // namespace orv
