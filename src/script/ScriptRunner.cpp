/*
 * Feeds queued script lines to the encoder or the keyword interpreter until something has to be
 * waited for. pace() is the driver: it ends timed waits, calls ResumeScript() when no hold is
 * left, and that runs RunScriptQueue(), which takes lines and passes them to runLine(). Starting a
 * script goes through StartScript() and loadScript(), which put the file's lines at the head of
 * the queue and fill in the new level. The three hold flags are shared by all of this, and a
 * keyword that sets one stops the run after its line.
 */
#include "script/ScriptRunner.h"

#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandEncoder.h"
#include "cmd/CommandLine.h"
#include "cmd/Commanding.h"
#include "cmd/LineInterpreter.h"
#include "cmd/ScmAssembler.h"
#include "db/DatabaseFiles.h"
#include "script/ConditionWait.h"
#include "script/ScriptFiles.h"
#include "ui/panels/Cmdbox.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The line with its blanks taken out, as the encoder reads it, into a buffer that is reused.
void squeezeInto(std::string& out, std::string_view raw) {
    out.clear();
    for (char c : raw.substr(0, raw.find(';'))) {
        // An opening parenthesis is dropped too, but a closing one stays: "Wait (10) ; x" becomes
        // "wait10)".
        if (c == ' ' || c == '\t' || c == '(') continue;
        out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
}

} // namespace

std::string procedureNumber(std::string_view line) {
    auto first = std::find_if(line.begin(), line.end(), isDigit);
    if (first == line.end()) return {};
    std::string digits;
    for (auto it = first; it != line.end() && digits.size() < 4 && (isDigit(*it) || *it == '.');
         ++it)
        digits.push_back(*it);
    // The loop stops at four characters, so the subtraction cannot go below zero. "proc 7" gives
    // "0007", "proc 12.3" gives "12.3" and "12345" gives "1234".
    return std::string(4 - digits.size(), '0') + digits;
}

// The levels write straight into the assembler's script info, and the parts are kept as
// references, so all of them must outlive the runner.
ScriptRunner::ScriptRunner(Services& services, Parts parts)
    : m_services(services), m_parts(parts), m_queue(services),
      m_levels(parts.assembler.scriptInfo()) {}

void ScriptRunner::InitScriptState() {
    m_levels.init();
}

void ScriptRunner::setScriptRunning(bool on) {
    m_scriptRunning = on;
    // The encoder keeps its own copy of the flag; changing m_scriptRunning anywhere else would let
    // the two differ.
    m_parts.encoder.scriptFlags().scriptRunning = on;
}

void ScriptRunner::scriptCanceled() {
    setScriptRunning(false);
}

void ScriptRunner::setWaitLamp(bool on) {
    if (m_services.isLoaded(ui::PanelId::CMDPANEL))
        m_services.ui().SetCtrlVal(ui::CMDPANEL::WAIT_LAMP, on ? 1.0 : 0.0);
}

void ScriptRunner::showCountdown(int ticks) {
    if (m_services.isLoaded(ui::PanelId::CMDPANEL))
        m_services.ui().SetCtrlVal(ui::CMDPANEL::COUNTDOWN, double(ticks));
}

void ScriptRunner::manualPause() {
    m_manualPause = true;
    setWaitLamp(true);
}

void ScriptRunner::timedWait(int ticks) {
    m_timedWait = true;
    m_waitTicks = ticks;
    // pace() measures from this reading with the same counter. While tickCount is not set both
    // readings are 0, and no time passes for the wait.
    m_waitStart = tickCount ? tickCount() : 0;
    setWaitLamp(true);
    showCountdown(ticks);
}

// Nothing is run from here, so this can be called from within a line that is being processed.
void ScriptRunner::releaseHolds() {
    m_manualPause = false;
    m_timedWait = false;
    m_conditionWait = false;
    showCountdown(0);
    setWaitLamp(false);
}

void ScriptRunner::cancel() {
    releaseHolds();
    m_queue.clear();
    m_queue.show();
}

void ScriptRunner::endAll() {
    cancel();
    m_levels.resetAll();
}

void ScriptRunner::pauseQueue() {
    // With nothing queued there is no line to hold back, and a "Wait" left behind would stop a
    // script started later.
    if (m_queue.empty()) return;
    m_queue.pushFront("Wait");
    setWaitLamp(true);
    m_queue.show();
}

void ScriptRunner::insertNext(std::vector<std::string>& lines) {
    ScriptLevel& level = m_levels.top();
    // With remaining at 0 no script owns this level, so the inserted lines must not run under an
    // old script's name.
    if (level.remaining == 0) m_levels.setName("NO SCRIPT");
    // The lines run as lines of the script that holds them, so that its level ends after its
    // own last line and not that many lines early.
    level.remaining += long(lines.size());
    m_queue.insertAtHead(lines);
    m_queue.show();
}

// The timed wait is not cleared here; pace() calls this only once that has ended. A run that
// empties the queue leaves the script marked as running, and the next resume, finding the queue
// empty, ends it and resets the levels.
void ScriptRunner::ResumeScript() {
    m_manualPause = false;
    m_conditionWait = false;
    setWaitLamp(false);
    if (!m_queue.empty()) {
        setScriptRunning(true);
        RunScriptQueue();
    } else {
        setScriptRunning(false);
        m_levels.resetAll();
    }
}

void ScriptRunner::pace() {
    const unsigned now = tickCount ? tickCount() : 0;
    bool resumed = false;
    // Unsigned subtraction keeps the elapsed time right when the counter wraps: with 32 bits, a
    // start at 4294967290 and a reading of 5 give 11 ticks.
    if (m_timedWait && now - m_waitStart >= unsigned(m_waitTicks)) {
        m_timedWait = false;
        showCountdown(0);
        // The lamp serves all three holds, so it stays lit while a manual pause or a condition is
        // still on.
        setWaitLamp(m_manualPause || m_conditionWait);
        if (!m_manualPause && !m_conditionWait) {
            ResumeScript();
            resumed = true;
        }
    }
    // A wait of 10 ticks begun at 100 shows 6 at tick 103 and 0 at tick 109, and ends at 110.
    if (m_timedWait) showCountdown(m_waitTicks - 1 - int(now - m_waitStart));
    // The resumed flag keeps the queue from being run twice in one tick when the timed wait has
    // just ended.
    if (!resumed && !holding()) ResumeScript();
    // Comes last, so a condition that a line of this tick has begun to wait for is looked at in
    // the same tick.
    if (m_conditionWait) m_parts.conditions.TickCondition();
}

void ScriptRunner::RunScriptQueue() {
    // The count is fixed on entry to bound the work of one call. If three lines are queued and the
    // first starts a script of 100, at most three lines run now; otherwise a script that starts
    // itself could keep this loop going. The ARR state is asked again before each line, since the
    // line before may have sent a message.
    const std::size_t n = m_queue.size();
    for (std::size_t i = 0; i < n && m_parts.arr.idle() && !m_queue.empty(); ++i) {
        m_queue.takeFront(m_line);
        runLine(m_line);
        if (m_stopped) break;
    }
    // The panel is refreshed once per run, not once per line.
    m_queue.show();
}

void ScriptRunner::encode(const std::string& raw) {
    CommandEncoder::ScriptFlags& flags = m_parts.encoder.scriptFlags();
    // Set around this one call only, so that a line typed by hand afterwards is not encoded as a
    // script line.
    flags.lineFromScript = true;
    m_parts.encoder.EncodeCommandLine(raw);
    flags.lineFromScript = false;
}

ScriptRunner::LineKind ScriptRunner::classify(std::string& raw, std::string& lowered,
                                              std::string& working) {
    // An indented line is read as if it began at its first character: the encoder looks for
    // the "/" or "cmd" prefix there.
    auto indent = raw.find_first_not_of(' ');
    // A line of nothing but blanks has no first character; it is left as it is and comes out as a
    // comment below.
    if (indent != 0 && indent != std::string::npos) raw.erase(0, indent);
    // A comment is cut off, except on a line that is a comment as a whole.
    if (!raw.empty() && raw.front() != ';') {
        auto semicolon = raw.find(';');
        if (semicolon != std::string::npos) raw.resize(semicolon);
    }
    lowered.clear();
    appendLowerCase(lowered, raw);
    working.clear();
    // "  Rem hello ; x" has by now become "Rem hello " in raw and "rem hello " in lowered, and
    // gives "remhello" here. Only blanks are dropped; splitScript() has already turned tabs into
    // blanks.
    for (char c : lowered)
        if (c != ' ') working.push_back(c);
    // Commands are tested first, so a line the command line recognises is never taken for a
    // remark.
    if (CommandLine::isCommandLine(working)) return LineKind::Command;
    // A comment line, or blanks in front of a comment.
    if (working.empty() || working.front() == ';') return LineKind::Comment;
    // These are prefix tests on text without blanks, so a keyword beginning with "rem" or "srem"
    // would never reach the interpreter.
    if (working.starts_with("rem")) return LineKind::Remark;
    if (working.starts_with("srem")) return LineKind::SpacecraftRemark;
    return LineKind::Keyword;
}

void ScriptRunner::runLine(std::string& raw) {
    m_stopped = false;
    switch (classify(raw, m_lowered, m_working)) {
    case LineKind::Command:
        encode(raw);
        break;
    case LineKind::Comment:
        break;
    case LineKind::Remark:
        m_services.LogEvent(m_lowered, colors::Green);
        break;
    case LineKind::SpacecraftRemark: {
        m_services.LogEvent(raw, colors::Green);
        m_parts.commanding.beginRemarkLine();
        // The first five characters, "srem" and a blank, are dropped below, so at most 72
        // characters of remark go into the quotes. "SREM check heater" is encoded as /systemnop
        // "check heater", and a bare "srem" gives empty quotes.
        if (raw.size() > 77) raw.resize(77);
        std::string line =
            "/systemnop \"" + (raw.size() > 5 ? raw.substr(5) : std::string()) + "\"";
        encode(line);
        break;
    }
    case LineKind::Keyword:
        squeezeInto(m_squeezed, raw);
        m_parts.interpreter.clearInterpreterStatus();
        if (!m_parts.interpreter.InterpretLine(m_squeezed, raw)) {
            // The not-sent report has put "Wait" at the head of the queue.
            m_stopped = true;
            return;
        }
        // Lowered again because the interpreter may have changed raw: a start answered through the
        // file dialog puts the chosen file's name there, and the log should show that name.
        m_lowered.clear();
        appendLowerCase(m_lowered, raw);
        m_services.LogEvent(m_lowered, colors::Blue);
        // The keyword has put a hold on, so m_stopped makes RunScriptQueue() leave the remaining
        // lines queued.
        if (holding()) {
            m_stopped = true;
            return;
        }
        break;
    }
    m_levels.lineProcessed();
}

bool ScriptRunner::StartScript(std::string_view squeezed, std::string& raw) {
    auto at = squeezed.find("start");
    // "startabc.cmd" gives "abc.cmd". The squeezed line holds no blanks, so neither does the name.
    m_currentFile.assign(at == std::string_view::npos ? std::string_view()
                                                      : squeezed.substr(at + 5));
    // The level is entered before loading because loadScript() writes the name, number and line
    // count into the top level, and steps down again when it gives up.
    m_levels.up();
    return loadScript(raw) == Loaded::Yes;
}

ScriptRunner::Loaded ScriptRunner::loadScript(std::string& raw) {
    // Keeps holding() true while the file is looked for and the dialog is open. Every way out
    // below must clear it again, through giveUp() or after a successful read.
    manualPause();
    std::string name = m_currentFile;
    auto file = scriptFile(m_services.workDir(), name);
    // The two differ only when scriptFile() has added ".cmd", so "abc" is remembered as "abc.cmd".
    if (name != lowerCase(m_currentFile)) m_currentFile = name;
    auto giveUp = [&](Loaded why) {
        m_manualPause = false;
        setWaitLamp(false);
        m_levels.setName("NO SCRIPT");
        m_levels.down();
        return why;
    };
    if (!file) {
        FileSelection chosen = m_services.dialogs().FileSelectPopup("cmd", "*.cmd", "File Name");
        if (chosen.status != FileSelection::Selected) return giveUp(Loaded::Cancelled);
        m_currentFile = chosen.path;
        file = findMissionFile(m_services.workDir(), chosen.path);
        raw = "start " + fileNameOf(chosen.path);
        if (!file) {
            m_services.LogEvent("CAN'T OPEN " + chosen.path, colors::Red);
            return giveUp(Loaded::Refused);
        }
    }
    std::string procedure;
    const std::string shown = fileNameOf(file->string());
    // readScript() has already logged the reason when it fails.
    if (!readScript(file->string(), shown, m_loading, procedure)) return giveUp(Loaded::Refused);

    m_manualPause = false;
    m_levels.setName(shown);
    setWaitLamp(false);
    ScriptLevel& level = m_levels.top();
    level.procedure = procedure.empty() ? "0000" : procedure;
    // Added rather than assigned, since at level 10 up() stays put and the level may still have
    // lines of the script before. The size must be read before insertAtHead(), which empties
    // m_loading.
    level.remaining += long(m_loading.size());
    m_queue.insertAtHead(m_loading);
    // The number was written through top(), which publishes nothing.
    m_levels.publish();
    m_queue.show();
    return Loaded::Yes;
}

std::optional<std::filesystem::path> ScriptRunner::scriptFile(const std::string& workDir,
                                                              std::string& name) {
    name = lowerCase(name);
    // Any "." in the name counts, one in a folder part too: "abc" is looked for as abc.cmd and
    // then cmd/abc.cmd, while "abc.txt" and "../abc" keep their form.
    if (name.find('.') == std::string::npos && !name.empty()) name += ".cmd";
    auto file = findMissionFile(workDir, name);
    if (!file) file = findMissionFile(workDir, "cmd/" + name);
    return file;
}

bool ScriptRunner::splitScript(std::string_view text, std::vector<FileLine>& lines,
                               std::string& procedure, std::size_t& longLine) {
    lines.clear();
    longLine = 0;
    // Leaves longLine at 0, which is how the caller tells binary data from a long line.
    if (text.find('\0') != std::string_view::npos) return false;
    forEachLine(text, [&](std::string_view line, std::size_t number) {
        if (line.size() >= kLineLimit) {
            longLine = number;
            return false;
        }
        // The first line with a digit decides, a comment line included. The procedure is not
        // cleared here, so a caller must pass it in empty to have it read from the file.
        if (procedure.empty()) procedure = procedureNumber(line);
        if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
        FileLine& kept = lines.emplace_back(FileLine{std::string(line), number});
        std::replace(kept.text.begin(), kept.text.end(), '\t', ' ');
        return true;
    });
    // One long line refuses the whole file, so no part of a script is ever handed back.
    if (longLine != 0) lines.clear();
    return longLine == 0;
}

bool ScriptRunner::readScript(const std::string& path, const std::string& shownName,
                              std::vector<std::string>& lines, std::string& procedure) {
    lines.clear();
    auto text = readWholeFile(path);
    if (!text) {
        m_services.LogEvent("CAN'T OPEN " + path, colors::Red);
        return false;
    }
    std::vector<FileLine> read;
    std::size_t longLine = 0;
    if (!splitScript(*text, read, procedure, longLine)) {
        if (longLine == 0)
            m_services.LogEvent(shownName + " IS NOT A SCRIPT: IT HOLDS BINARY DATA", colors::Red);
        else
            m_services.LogEvent(shownName + " LINE " + std::to_string(longLine) +
                                    " IS 8192 CHARACTERS OR LONGER: A SCRIPT LINE MUST BE SHORTER",
                                colors::Red);
        return false;
    }
    for (FileLine& line : read)
        lines.push_back(std::move(line.text));
    // Checked before anything is queued, so a refused script leaves the queue as it was. With the
    // default limit, 999990 waiting lines take 10 more but not 11.
    if (m_queue.size() + lines.size() > m_queueLimit) {
        m_services.LogEvent(shownName + " NOT STARTED: THE SCRIPT QUEUE WOULD HOLD MORE THAN " +
                                std::to_string(m_queueLimit) + " LINES",
                            colors::Red);
        lines.clear();
        return false;
    }
    return true;
}

} // namespace orv
