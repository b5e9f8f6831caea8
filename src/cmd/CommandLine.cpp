/*
 * Sorts a typed line by its squeezed form but hands the raw text on. enter stores the line, then
 * gives commands to the encoder and keyword lines to the interpreter and logs remarks itself; the
 * encoder calls ReportNotSent back when a line fails. The input field also shows messages, and a
 * remark for the instrument goes through it as a generated command.
 */
#include "cmd/CommandLine.h"

#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandEncoder.h"
#include "cmd/Commanding.h"
#include "cmd/LineInterpreter.h"
#include "ui/panels/Cmdbox.h"

#include <algorithm>

namespace orv {

// "Wait (5); note" becomes "wait5)": the closing bracket stays.
std::string CommandLine::squeeze(std::string_view raw) {
    std::string s;
    for (char c : raw.substr(0, raw.find(';'))) {
        if (c == ' ' || c == '\t' || c == '(') continue;
        s.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return s;
}

bool CommandLine::isCommandLine(std::string_view squeezed) {
    // One character of any kind may stand before "cmd"; the size test keeps substr from throwing
    // on an empty line.
    return squeezed.starts_with("/") || squeezed.starts_with("cmd") ||
           (squeezed.size() >= 4 && squeezed.substr(1, 3) == "cmd");
}

void CommandLine::setField(std::string_view text) {
    m_services.ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, text);
}

std::string CommandLine::field() const {
    return m_services.ui().GetCtrlString(ui::CMDPANEL::CMD_LINE);
}

int CommandLine::CmdLine(const UiEvent& event) {
    if (event.kind != EventKind::KeyPress) return 0;
    switch (event.data1) {
    case keys::Enter:
        enter();
        break;
    case keys::Escape:
        setField("");
        break;
    case keys::Up:
        recall();
        break;
    case keys::F12:
        clearHistory();
        break;
    default:
        break;
    }
    return 0;
}

void CommandLine::enter() {
    m_interpreter.clearInterpreterStatus();
    std::string raw = field();

    // Stored before the checks below, so a refused line can be recalled and corrected.
    m_history[m_writeIndex] = raw;
    m_recallIndex = m_writeIndex;
    if (++m_writeIndex == kHistorySlots) {
        m_writeIndex = 0;
        m_historyFull = true;
    }

    if (!m_arr.idle()) {
        setField("WAITING FOR ARR; COMMAND NOT SENT!");
        return;
    }

    std::string squeezed = squeeze(raw);
    if (isCommandLine(squeezed)) {
        if (std::count(squeezed.begin(), squeezed.end(), '"') % 2 != 0)
            ReportNotSent(raw);
        else
            EncodeCommandLine(raw);
    } else if (squeezed.starts_with("rem")) {
        m_services.LogEvent(raw, colors::Green);
        setField("");
    } else if (squeezed.starts_with("srem")) {
        m_services.LogEvent(raw, colors::Green);
        m_commanding.beginRemarkLine();
        // Skips "srem " and keeps at most 72 characters. A single quote mark of type " in the
        // remark makes the count odd, and the line is reported as not sent.
        std::string remark = raw.size() > 5 ? raw.substr(5, 72) : std::string();
        // enter reads the field again, so the generated command takes a history slot of its own
        // and Up shows it first.
        setField("/systemnop \"" + remark + "\"");
        // The generated line is a command line, so this does not come back here again.
        enter();
    } else if (!squeezed.empty()) {
        // raw is passed by reference, so the log shows it as the interpreter leaves it.
        if (InterpretLine(squeezed, raw)) m_services.LogEvent(raw, colors::Black);
        setField("");
    }
    m_interpreter.clearInterpreterStatus();
}

void CommandLine::recall() {
    setField(m_history[m_recallIndex]);
    // With three lines stored, Up shows slots 2, 1, 0 and then 2 again; max keeps the index at 0
    // while the history is empty.
    if (--m_recallIndex < 0)
        m_recallIndex = m_historyFull ? kHistorySlots - 1 : std::max(0, m_writeIndex - 1);
}

void CommandLine::clearHistory() {
    for (auto& slot : m_history)
        slot.clear();
    m_writeIndex = 0;
    m_recallIndex = 0;
    m_historyFull = false;
}

void CommandLine::EncodeCommandLine(const std::string& raw) {
    m_encoder.EncodeCommandLine(raw);
}

bool CommandLine::InterpretLine(const std::string& squeezed, std::string& raw) {
    return m_interpreter.InterpretLine(squeezed, raw);
}

void CommandLine::ReportNotSent(std::string_view line) {
    std::string text(line);
    // Only a cancel makes the encoder forget the hazard name; the script queue is paused in both
    // cases.
    if (m_commanding.takeCanceled()) {
        m_services.LogEvent(text + " WAS CANCELED BY USER!", colors::Red);
        m_encoder.commandCanceled();
        m_interpreter.scriptCanceled();
    } else {
        m_services.LogEvent(text + " IS NOT RECOGNIZED!", colors::Red);
    }
    setField("COMMAND NOT SENT!");
    m_interpreter.pauseScriptQueue();
    m_services.focus().makeCommandLineActive(0);
    m_interpreter.clearInterpreterStatus();
}

} // namespace orv
