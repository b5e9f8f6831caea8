/*
 * Brings the keyboard focus to the command line, and runs a text there by setting it and faking
 * Enter.
 */
#include "app/CommandLineFocus.h"

#include "app/Services.h"
#include "ui/panels/Cmdbox.h"

namespace orv {

void CommandLineFocus::makeCommandLineActive(int keyCode) {
    int cmd = m_services.panel(ui::PanelId::CMDPANEL);
    if (cmd <= 0) return;
    UserInterface& ui = m_services.ui();
    ui.SetActivePanel(cmd);
    ui.SetActiveCtrl(ui::CMDPANEL::CMD_LINE);
    if (keyCode != 0) ui.FakeKeystroke(keyCode);
}

void CommandLineFocus::executeCommandLine(std::string_view text) {
    if (!m_services.isLoaded(ui::PanelId::CMDPANEL)) return;
    m_services.ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, text);
    // Passing 0 keeps the default key press from arriving ahead of Enter.
    makeCommandLineActive(0);
    m_services.ui().FakeKeystroke(keys::Enter);
}

} // namespace orv
