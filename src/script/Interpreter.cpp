#include "script/Interpreter.h"

#include "app/Services.h"
#include "cmd/CommandLine.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

namespace orv {

namespace {
bool keyword(const std::string& squeezed, const char* word) {
    return !squeezed.empty() && squeezed.front() == word[0] &&
           squeezed.find(word) != std::string::npos;
}
} // namespace

bool Interpreter::InterpretLine(const std::string& squeezed, const std::string& raw) {
    if (keyword(squeezed, "rec")) return rec(squeezed);
    m_commandLine.ReportNotSent(raw);
    return false;
}

bool Interpreter::rec(const std::string& squeezed) {
    // The recording switch is set and committed, as if the operator had flipped it.
    bool on = squeezed.find("off") == std::string::npos;
    int status = m_services.panel(ui::PanelId::STATUS);
    UserInterface& ui = m_services.ui();
    ui.SetCtrlVal(status, ui::STATUS::REC_SWITCH, on ? 1.0 : 0.0);
    ui.fireControlEvent(UiEvent{status, ui::STATUS::REC_SWITCH, EventKind::Commit, 0, 0});
    return true;
}

void Interpreter::pauseScriptQueue() {
    int list = m_services.panel(ui::PanelId::CMDLIST);
    UserInterface& ui = m_services.ui();
    if (list <= 0 || ui.GetNumListItems(list, ui::CMDLIST::SCRIPT_QUEUE) == 0) return;
    ui.InsertListItem(list, ui::CMDLIST::SCRIPT_QUEUE, 0, "Wait");
    ui.SetCtrlVal(m_services.panel(ui::PanelId::CMDPANEL), ui::CMDPANEL::WAIT_LAMP, 1.0);
}

} // namespace orv
