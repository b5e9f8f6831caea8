#include "script/Interpreter.h"

#include "app/Console.h"

namespace orv {

namespace {
bool keyword(const std::string& squeezed, const char* word) {
    return !squeezed.empty() && squeezed.front() == word[0] &&
           squeezed.find(word) != std::string::npos;
}
} // namespace

bool Interpreter::InterpretLine(const std::string& squeezed, const std::string& raw) {
    if (keyword(squeezed, "rec")) return rec(squeezed);
    m_console.commandLine().ReportNotSent(raw);
    return false;
}

bool Interpreter::rec(const std::string& squeezed) {
    // The recording switch is set and committed, as if the operator had flipped it.
    bool on = squeezed.find("off") == std::string::npos;
    int status = m_console.panel(ui::PanelId::STATUS);
    UserInterface& ui = m_console.ui();
    ui.SetCtrlVal(status, ui::STATUS::REC_SWITCH, on ? 1.0 : 0.0);
    ui.fireControlEvent(UiEvent{status, ui::STATUS::REC_SWITCH, EventKind::Commit, 0, 0});
    return true;
}

} // namespace orv
