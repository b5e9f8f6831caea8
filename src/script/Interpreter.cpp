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
    UserInterface& ui = m_services.ui();
    ui.SetCtrlVal(ui::STATUS::REC_SWITCH, on ? 1.0 : 0.0);
    ui.fireControlEvent(UiEvent{ui.panelOf(ui::STATUS::REC_SWITCH), ui::STATUS::REC_SWITCH,
                                EventKind::Commit, 0, 0});
    return true;
}

void Interpreter::pauseScriptQueue() {
    UserInterface& ui = m_services.ui();
    if (!m_services.isLoaded(ui::PanelId::CMDLIST) ||
        ui.GetNumListItems(ui::CMDLIST::SCRIPT_QUEUE) == 0)
        return;
    ui.InsertListItem(ui::CMDLIST::SCRIPT_QUEUE, 0, "Wait");
    ui.SetCtrlVal(ui::CMDPANEL::WAIT_LAMP, 1.0);
}

} // namespace orv
