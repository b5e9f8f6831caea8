/*
 * Turns a message into a time-stamped line and sends it to the log file, the listeners and the
 * command panel's list. LogEvent formats the text, lets the repeat summary decide whether it is
 * shown or only counted, and passes admitted lines to writeLine. Summaries of repeated messages
 * enter at writeLine too, while logDirect goes round formatting, repeat counting and both
 * switches. The line buffers are members reused from call to call, so their contents last only
 * until the next line.
 */
#include "app/EventLog.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "ui/panels/Cmdbox.h"

#include <algorithm>

namespace orv {

namespace {
// Only ASCII a-z change; other bytes, including those of multi-byte characters, pass through
// untouched.
void appendUpper(std::string& out, std::string_view s) {
    for (char c : s)
        out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
}
} // namespace

// As a command echo, load "Ab.txt" now becomes LOAD "Ab.txt" NOW; as a plain message the name is
// upper-cased as well.
void EventLog::formatText(std::string& out, std::string_view text, LogKind kind) {
    auto open = text.find('"');
    if (kind != LogKind::CommandEcho || open == std::string_view::npos) {
        appendUpper(out, text);
        return;
    }
    // The quoted part of a command echo (a file name, a remark) keeps its case. Without a
    // closing quote it runs for at most 132 characters.
    auto close = text.find('"', open + 1);
    std::size_t end =
        close != std::string_view::npos ? close + 1 : std::min(text.size(), open + 132);
    appendUpper(out, text.substr(0, open));
    out.append(text.substr(open, end - open));
    appendUpper(out, text.substr(end));
}

void EventLog::LogEvent(std::string_view text, Rgb color, LogKind kind) {
    // The blue request serves one call and is used up even when the repeat check then holds the
    // line back.
    if (m_nextLineBlue) {
        color = colors::Blue;
        m_nextLineBlue = false;
    }
    LocalTime now = m_services.clock().now();
    m_text.clear();
    formatText(m_text, text, kind);
    // Summaries that are due go out before the new message is admitted, so they stand ahead of it
    // in the log.
    summariseRepeats(now, now.epochSeconds);
    if (!m_repeats.admit(m_text, color, now.epochSeconds)) return;
    writeLine(now, m_text, color);
}

void EventLog::summariseRepeats() {
    LocalTime now = m_services.clock().now();
    summariseRepeats(now, now.epochSeconds);
}

void EventLog::finishRepeats() {
    summariseRepeats(m_services.clock().now(), RepeatSummary::kEndOfRun);
}

// The two times do different work: now stamps the summary lines, while seconds decides which are
// due. That lets finishRepeats pass the end-of-run value and still stamp the real time. Writing
// through writeLine keeps a summary from being counted as a message itself.
void EventLog::summariseRepeats(const LocalTime& now, std::int64_t seconds) {
    m_repeats.summarise(seconds,
                        [&](std::string_view message, std::uint32_t color, std::uint64_t count) {
                            writeLine(now, RepeatSummary::summaryText(message, count), color);
                        });
}

void EventLog::writeLine(const LocalTime& now, std::string_view text, Rgb color) {
    m_fileLine.clear();
    m_fileLine += dateString(now);
    m_fileLine += ' ';
    m_fileLine += timeString(now);
    m_fileLine += ' ';
    m_fileLine += text;

    RecordingFile& file = m_recording.logFile();
    if (m_fileLogging && file.isOpen()) {
        m_fileLine += "\r\n";
        file.write(m_fileLine);
        file.flush();
        // The line end belongs to the file alone; listeners and the list get the text without it.
        m_fileLine.resize(m_fileLine.size() - 2);
    }

    m_listeners.notify(color, m_fileLine);

    if (m_listDisplay) appendToList(color, m_fileLine);

    // A failing event-log file is said once, in the list only (writing it would fail again).
    if (!m_reportingFailure && file.takeFailure()) {
        m_reportingFailure = true;
        bool fileLogging = m_fileLogging;
        // File logging is off during the nested call so the report skips the failing file, and
        // m_reportingFailure stops that call from reporting again. This step comes last because
        // the nested call overwrites m_fileLine.
        m_fileLogging = false;
        LogEvent("Writing " + m_recording.logFileName() +
                     " failed: the event log is not being recorded",
                 colors::Red);
        m_fileLogging = fileLogging;
        m_reportingFailure = false;
    }
}

void EventLog::appendToList(Rgb color, std::string_view line) {
    if (!m_services.isLoaded(ui::PanelId::CMDPANEL)) return;
    m_listLine.clear();
    appendColorEscape(m_listLine, color);
    m_listLine += line;
    // The colour escape counts towards the limit, so slightly less than the limit is left for
    // text.
    if (m_listLine.size() > kListLineLimit) m_listLine.resize(kListLineLimit);
    UserInterface& ui = m_services.ui();
    ui.InsertListItem(ui::CMDPANEL::EVENT_LOG, -1, m_listLine);
    ++m_lineCounter;
    // The list shows the latest lines; the file keeps them all.
    if (++m_listLines > kListLines) {
        ui.DeleteListItem(ui::CMDPANEL::EVENT_LOG, 0, kListLinesTrimmed);
        m_listLines -= kListLinesTrimmed;
        m_lineCounter -= kListLinesTrimmed;
    }
    // m_lineCounter runs one ahead of the lines held: after ten lines it is 11 and the first
    // visible line is set to 6.
    ui.SetCtrlAttribute(ui::CMDPANEL::EVENT_LOG, CtrlAttr::FirstVisibleLine,
                        m_lineCounter > 5 ? m_lineCounter - 5 : 0);
}

// A write that fails here is not reported on the spot; the next line through writeLine picks the
// failure up.
void EventLog::logDirect(std::string_view listText, Rgb color, std::string_view fileText) {
    LocalTime now = m_services.clock().now();
    std::string prefix = dateString(now) + ' ' + timeString(now) + ' ';
    RecordingFile& file = m_recording.logFile();
    if (!fileText.empty() && file.isOpen()) {
        file.write(prefix + std::string(fileText));
        file.flush();
    }
    if (listText.empty()) return;
    std::string line = prefix + std::string(listText);
    m_listeners.notify(color, line);
    appendToList(color, line);
}

void EventLog::clearList() {
    if (m_services.isLoaded(ui::PanelId::CMDPANEL))
        m_services.ui().ClearListCtrl(ui::CMDPANEL::EVENT_LOG);
    m_lineCounter = 1;
    m_listLines = 0;
}

} // namespace orv
