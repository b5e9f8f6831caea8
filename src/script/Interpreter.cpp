/*
 * Matches a typed or scripted line against an ordered keyword table and carries out the first row
 * that takes it. Two forms of the line travel together: the squeezed one is searched for keywords
 * and switches, the raw one supplies text whose blanks or letter case matter. rowFor picks the
 * row, run dispatches it to another part or to a method here, and the Outcome settles the status
 * and the not-sent report. recognise uses the same lookup without running anything, so both agree
 * on a line's row. The partner SCM switch outlasts its line.
 */
#include "script/Interpreter.h"

#include "alert/EmailAlerts.h"
#include "app/DisplayRecall.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "cmd/CommandEncoder.h"
#include "cmd/CommandLine.h"
#include "cmd/PartnerScm.h"
#include "cmd/ScmAssembler.h"
#include "link/MocLinks.h"
#include "script/ConditionWait.h"
#include "script/QuickCommandFile.h"
#include "script/Schedule.h"
#include "script/ScriptFiles.h"
#include "script/ScriptRunner.h"
#include "script/ScriptVariables.h"
#include "script/SequenceRecorder.h"
#include "script/SwitchLamp.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Scm.h"

#include <cstring>
#include <span>
#include <sstream>

namespace orv {

namespace {

bool has(std::string_view s, std::string_view word) {
    return s.find(word) != std::string_view::npos;
}

// These values only identify rows. Which keyword wins is decided by the order of kRows, so
// reordering the enum changes nothing.
enum class Keyword {
    WaitUntil,
    If,
    Free,
    Let,
    Wait,
    Log,
    Badcks,
    StartSequence,
    EndSequence,
    Start,
    Savecmd,
    Sendscm,
    Echo,
    Rec,
    Quit,
    Endproc,
    Go,
    Cancel,
    Set,
    Page,
    Load,
    Schedule,
    Emalert,
    Send,
};

using Recognises = bool (*)(std::string_view squeezed, std::string_view word);

// The usual rule: the word occurs anywhere and the line begins with its first letter.
bool firstLetter(std::string_view s, std::string_view word) {
    // The first letter keeps a word inside a name from taking the line: "startlog" contains "log"
    // but begins with "s", so the Log row passes it on. The empty test must come first because
    // front() needs a character.
    return !s.empty() && s.front() == word.front() && has(s, word);
}

} // namespace

struct Interpreter::Row {
    Keyword keyword;
    std::string_view word;
    Recognises recognises;
    // Rows whose feature is not built yet take their lines and report them not recognised,
    // so that the later rows never see them; nullptr for the rows that are here.
    const char* comingWith = nullptr;
};

namespace {

// The keyword table, in the order the rows are tried.
constexpr Interpreter::Row kRows[] = {
    {Keyword::WaitUntil, "wait",
     [](std::string_view s, std::string_view w) { return firstLetter(s, w) && has(s, "until"); }},
    {Keyword::If, "if", firstLetter},
    {Keyword::Free, "free", firstLetter},
    {Keyword::Let, "let", firstLetter},
    {Keyword::Wait, "wait", firstLetter},
    {Keyword::Log, "log", firstLetter},
    {Keyword::Badcks, "badcks", firstLetter},
    {Keyword::StartSequence, "startsequence",
     [](std::string_view s, std::string_view w) {
         // There is no first-letter test here, but the line must also name "ram" or "eeprom";
         // without either the row lets it go.
         return has(s, w) && (has(s, "ram") || has(s, "eeprom"));
     }},
    {Keyword::EndSequence, "endsequence",
     [](std::string_view s, std::string_view w) {
         // In "endsequence" the letter at index 5 is "q", so this pins the word to the start of
         // the line. The size test guards the index.
         return has(s, w) && s.size() > 5 && s[5] == 'q';
     }},
    {Keyword::Start, "start",
     [](std::string_view s, std::string_view w) {
         // Refusing "sequence" keeps a startsequence line that names no memory from being taken as
         // the start of a script called "sequence...".
         return firstLetter(s, w) && !has(s, "sequence");
     }},
    {Keyword::Savecmd, "savecmd", firstLetter},
    {Keyword::Sendscm, "sendscm",
     [](std::string_view s, std::string_view w) {
         // Index 5 of "sendscm" is "c". The row has to stand before Send, whose plain rule would
         // take the same line because "sendscm" contains "send".
         return has(s, w) && s.size() > 5 && s[5] == 'c';
     }},
    {Keyword::Echo, "echo", firstLetter},
    {Keyword::Rec, "rec", firstLetter},
    {Keyword::Quit, "quit", firstLetter},
    {Keyword::Endproc, "endproc", firstLetter},
    {Keyword::Go, "go", firstLetter},
    {Keyword::Cancel, "cancel", firstLetter},
    {Keyword::Set, "set", firstLetter},
    {Keyword::Page, "page", firstLetter},
    {Keyword::Load, "load", firstLetter},
    {Keyword::Schedule, "schedule", firstLetter},
    {Keyword::Emalert, "emalert", firstLetter},
    {Keyword::Send, "send", firstLetter},
};

// Each keyword has a row today. One added without a row would silently get the first row, the
// condition wait, so extend the enum and the table together.
const Interpreter::Row& rowOf(Keyword k) {
    for (const Interpreter::Row& row : kRows)
        if (row.keyword == k) return row;
    return kRows[0];
}

// The first word of a line, ignoring blanks and tabs before it.
std::string_view firstWord(std::string_view raw) {
    auto b = raw.find_first_not_of(" \t");
    // A blank line gives an empty word, which equals no keyword.
    if (b == std::string_view::npos) return {};
    auto e = raw.find_first_of(" \t", b);
    return raw.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

// The text after the word `word` of the raw line (letter case ignored), blanks skipped.
std::string_view textAfterWord(std::string_view raw, std::string_view word) {
    // Folding works character by character and keeps the length, so positions found in the lowered
    // copy are valid in raw. The result is a view into raw and must not outlive it.
    std::string lowered = lowerCase(raw);
    for (auto at = lowered.find(word); at != std::string::npos; at = lowered.find(word, at + 1)) {
        // Only a whole word counts. For "set moc start mocset" and "moc" the match at 4 ends at 7
        // on a blank, and the text from 8, "start mocset", is returned; a "moc" inside "mocset"
        // would be passed over.
        bool starts = at == 0 || lowered[at - 1] == ' ' || lowered[at - 1] == '\t';
        std::size_t end = at + word.size();
        bool ends = end == lowered.size() || lowered[end] == ' ' || lowered[end] == '\t';
        if (!starts || !ends) continue;
        auto next = raw.find_first_not_of(" \t", end);
        return next == std::string_view::npos ? std::string_view() : raw.substr(next);
    }
    return {};
}

std::string upperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

using HeaderField = ui::Ctrl<ui::PanelId::SCM_HEADER>;
// The key is a fragment searched for anywhere in the lower-cased name the script wrote, so longer
// spellings of a field work too.
struct FieldKey {
    std::string_view key;
    HeaderField field;
};
// The SCM header's fields by their script keys, tried in this order.
constexpr FieldKey kScmKeys[] = {
    {"msgt", ui::SCM_HEADER::MSG_TYPE},      {"cmdm", ui::SCM_HEADER::FORMAT_VERSION},
    {"spar", ui::SCM_HEADER::SPARE},         {"faci", ui::SCM_HEADER::FACILITY_ID},
    {"spac", ui::SCM_HEADER::SPACECRAFT_ID}, {"pack", ui::SCM_HEADER::PACKETS},
    {"enab", ui::SCM_HEADER::ENABLE_TIME},   {"time", ui::SCM_HEADER::TIMEOUT},
    {"delt", ui::SCM_HEADER::DELTA_TIMEOUT},
};
// Order matters where keys overlap: "rcount" contains both "rcou" and "coun", and must meet "rcou"
// first to reach COUNT_C. "spar" is in both tables for different fields, so the caller has to pick
// the right table.
constexpr FieldKey kCcsdsKeys[] = {
    {"vers", ui::SCM_HEADER::VERSION},    {"type", ui::SCM_HEADER::TYPE},
    {"seco", ui::SCM_HEADER::SEC_HEADER}, {"flag", ui::SCM_HEADER::SEQ_FLAGS},
    {"ecou", ui::SCM_HEADER::COUNT_B},    {"erco", ui::SCM_HEADER::COUNT_D},
    {"rcou", ui::SCM_HEADER::COUNT_C},    {"coun", ui::SCM_HEADER::COUNT_A},
    {"secs", ui::SCM_HEADER::SECONDS},    {"subs", ui::SCM_HEADER::SUBSECONDS},
    {"spar", ui::SCM_HEADER::SH_SPARE},
};

} // namespace

namespace {

// The field a set SCM or set CCSDS line names, and its value; null when the line lacks a word
// or names no field.
const FieldKey* headerField(const std::string& raw, std::string_view word, bool ccsds,
                            std::string& value) {
    // The search is case-sensitive, so the line needs the word in capitals. From "set SCM timeout
    // 30" the rest gives key "timeout" and value "30", and "time" selects TIMEOUT.
    auto at = raw.find(word);
    if (at == std::string::npos) return nullptr;
    std::istringstream words{raw.substr(at + word.size())};
    std::string key;
    // Both words must be present. The value is a single word; anything after it is ignored.
    if (!(words >> key >> value)) return nullptr;
    key = lowerCase(key);
    // The tables differ in length, so spans give the two branches one common type. The returned
    // pointer refers to a constant table and stays valid.
    for (const FieldKey& k :
         ccsds ? std::span<const FieldKey>(kCcsdsKeys) : std::span<const FieldKey>(kScmKeys))
        if (has(key, k.key)) return &k;
    return nullptr;
}

// The row that takes a line, or null.
const Interpreter::Row* rowFor(const std::string& squeezed, const std::string& raw) {
    // A line that begins with the word "set" is a set line, whatever else it names: otherwise
    // "set moc start mocset" would start a script instead of sending its text to the MOC.
    if (lowerCase(firstWord(raw)) == "set") return &rowOf(Keyword::Set);
    // The first match ends the search, which is how "wait until" reaches its own row before the
    // plain wait row can take it.
    for (const Interpreter::Row& r : kRows)
        if (r.recognises(squeezed, r.word)) return &r;
    return nullptr;
}

} // namespace

Interpreter::Recognised Interpreter::recognise(const std::string& squeezed,
                                               const std::string& raw) {
    const Row* row = rowFor(squeezed, raw);
    if (!row) return {};
    // Both wait rows carry the word "wait", so the condition wait needs its own name for the
    // caller to tell them apart.
    if (row->keyword == Keyword::WaitUntil) return {"wait until", true};
    return {row->word, row->comingWith == nullptr};
}

// True means the line names a field and gives a value, or mentions neither header. SCM is tested
// before CCSDS, in the same order as in set.
bool Interpreter::headerFieldNamed(const std::string& raw) {
    std::string value;
    if (has(raw, "SCM")) return headerField(raw, "SCM", false, value) != nullptr;
    if (has(raw, "CCSDS")) return headerField(raw, "CCSDS", true, value) != nullptr;
    return true;
}

// The status is cleared first and becomes 1 only on success, so it describes the latest line. raw
// is passed on by reference because a file dialog may replace the name in it. Unhandled returns
// false without the not-sent report.
bool Interpreter::InterpretLine(const std::string& squeezed, std::string& raw) {
    m_status = 0;
    const Row* row = rowFor(squeezed, raw);
    Outcome outcome = row ? run(*row, squeezed, raw) : Outcome::NotRecognised;
    if (outcome == Outcome::Handled) {
        m_status = 1;
        return true;
    }
    if (outcome == Outcome::NotRecognised) m_parts.commandLine.ReportNotSent(raw);
    return false;
}

Interpreter::Outcome Interpreter::run(const Row& row, const std::string& squeezed,
                                      std::string& raw) {
    // Parts that answer with a plain bool have their false turned into NotRecognised, and so into
    // a not-sent report.
    auto result = [](bool ok) { return ok ? Outcome::Handled : Outcome::NotRecognised; };
    // Switch keywords default to on: "log" alone switches on, and "off" anywhere in the squeezed
    // line switches off. Rows that are not switches ignore the value.
    const bool on = !has(squeezed, "off");
    if (row.comingWith) return Outcome::NotRecognised;
    switch (row.keyword) {
    case Keyword::WaitUntil:
        return result(m_parts.conditions.WaitUntil(squeezed));
    case Keyword::If:
        return result(m_parts.conditions.If(squeezed, raw));
    case Keyword::Free:
        return result(m_parts.variables.Free(squeezed));
    case Keyword::Let:
        return result(m_parts.variables.Let(squeezed));
    case Keyword::Wait:
        return result(m_parts.conditions.Wait(squeezed));
    case Keyword::Log:
        return log(on);
    case Keyword::Badcks:
        return badcks(on);
    case Keyword::StartSequence:
        return result(m_parts.sequence.startsequence(raw));
    case Keyword::EndSequence:
        return result(m_parts.sequence.endsequence());
    case Keyword::Start:
        return result(m_parts.runner.StartScript(squeezed, raw));
    case Keyword::Savecmd:
        return savecmd(on);
    case Keyword::Sendscm:
        // This stays in force for later lines until another sendscm line; refusesPartnerScms reads
        // it.
        m_partnerScms = on;
        return Outcome::Handled;
    case Keyword::Echo:
        return echo(on);
    case Keyword::Rec:
        return rec(on);
    case Keyword::Quit:
        return quit();
    case Keyword::Endproc:
        m_parts.runner.endAll();
        return Outcome::Handled;
    case Keyword::Go:
        m_parts.runner.releaseHolds();
        return Outcome::Handled;
    case Keyword::Cancel:
        m_parts.runner.cancel();
        return Outcome::Handled;
    case Keyword::Set:
        return set(squeezed, raw);
    case Keyword::Load:
        return load(squeezed);
    case Keyword::Schedule:
        // A false result means the dialog was cancelled or the chosen file was not found, which
        // LoadSchedule logs itself, so no not-sent report may follow.
        return m_parts.schedule.LoadSchedule(squeezed, raw) ? Outcome::Handled : Outcome::Unhandled;
    case Keyword::Send:
        return send(raw);
    case Keyword::Page:
        return page(raw);
    case Keyword::Emalert:
        m_parts.email.setEnabled(on);
        return Outcome::Handled;
    }
    return Outcome::NotRecognised;
}

Interpreter::Outcome Interpreter::page(const std::string& raw) {
    // "page NAME" or "page=NAME": the display configuration cfg/NAME.srd.
    std::string_view rest = raw;
    // When nothing is found the search gives npos, which min reduces to the length, so the view
    // becomes empty instead of being cut past its end.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
    // Four characters are the length of "page". "page=Main" leaves "=Main", the next step drops
    // the "=", and the name becomes "Main.srd" under cfg/.
    rest.remove_prefix(std::min<std::size_t>(rest.size(), 4));
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t=")));
    std::string name(rest.substr(0, rest.find_first_of(" \t")));
    // The length test must come first, since the subtraction would wrap round for a name shorter
    // than four characters.
    if (name.size() < 4 || lowerCase(name.substr(name.size() - 4)) != ".srd") name += ".srd";
    return m_parts.display.recallDisplay("cfg/" + name) ? Outcome::Handled : Outcome::NotRecognised;
}

Interpreter::Outcome Interpreter::log(bool on) {
    EventLog& log = m_services.eventLog();
    // Written before the switch changes; once file logging is off the line could no longer reach
    // the file.
    if (!on) log.logDirect({}, colors::Black, "log off\n");
    log.setFileLogging(on);
    return Outcome::Handled;
}

Interpreter::Outcome Interpreter::badcks(bool on) {
    const char* text = on ? "BAD COMMAND CHECKSUM ON!" : "BAD COMMAND CHECKSUM OFF";
    m_services.eventLog().logDirect(text, on ? colors::Red : colors::Black,
                                    std::string(text) + "\r\n");
    // The flag is what the encoder holds; the log line and the lamp only show it to the operator,
    // so all three have to change together.
    m_parts.encoder.scriptFlags().badChecksum = on;
    showSwitchLamp(m_services, ui::CMDPANEL::BADCKS_LAMP, on, colors::Red);
    return Outcome::Handled;
}

Interpreter::Outcome Interpreter::savecmd(bool on) {
    RecordingFiles& files = m_parts.recording;
    // The open tests make repeated lines harmless: a second savecmd keeps the file already open,
    // and savecmd off without an open file closes nothing.
    if (on && !files.scmFile().isOpen()) files.open(RecordingKind::Scm);
    if (!on && files.scmFile().isOpen()) files.close(RecordingKind::Scm);
    m_parts.assembler.setSavingCommands(on);
    return Outcome::Handled;
}

Interpreter::Outcome Interpreter::echo(bool on) {
    EventLog& log = m_services.eventLog();
    // Announced while the list display is still on, for the same reason as in log.
    if (!on) log.logDirect("ECHO OFF", colors::Black, {});
    log.setListDisplay(on);
    return Outcome::Handled;
}

Interpreter::Outcome Interpreter::rec(bool on) {
    // The recording switch is set and committed, as if the operator had flipped it.
    UserInterface& ui = m_services.ui();
    // The value is set before the event is fired, so a handler that reads the switch finds its new
    // position.
    ui.SetCtrlVal(ui::STATUS::REC_SWITCH, on ? 1.0 : 0.0);
    ui.fireControlEvent(UiEvent{ui.panelOf(ui::STATUS::REC_SWITCH), ui::STATUS::REC_SWITCH,
                                EventKind::Commit, 0, 0});
    return Outcome::Handled;
}

Interpreter::Outcome Interpreter::quit() {
    m_services.ui().QuitUserInterface();
    // The callback is optional, and calling an empty std::function would throw.
    if (endEventLoop) endEventLoop();
    return Outcome::Handled;
}

// The order decides lines that fit several tests: "moc" and "tsrv" in the squeezed line go before
// the header words. SCM and CCSDS are looked for in raw and need capitals.
Interpreter::Outcome Interpreter::set(const std::string& squeezed, const std::string& raw) {
    if (has(squeezed, "moc")) return setMoc(squeezed, raw);
    if (has(squeezed, "tsrv")) return setTelemetryServer(raw);
    if (has(raw, "SCM")) return setHeaderField(raw, "SCM", false);
    if (has(raw, "CCSDS")) return setHeaderField(raw, "CCSDS", true);
    return Outcome::NotRecognised;
}

Interpreter::Outcome Interpreter::setMoc(const std::string& squeezed, const std::string& raw) {
    MocLinks& links = m_parts.links;
    UserInterface& ui = m_services.ui();
    if (has(squeezed, "off")) {
        // As the operator's switch does: the link closes, lamp and switch go off.
        ui.SetCtrlVal(ui::STATUS::TLM_SWITCH, 0.0);
        ui.fireControlEvent(UiEvent{ui.panelOf(ui::STATUS::TLM_SWITCH), ui::STATUS::TLM_SWITCH,
                                    EventKind::Commit, 0, 0});
        return Outcome::Handled;
    }
    if (!links.telemetryOpen()) {
        // Only the switch's look changes here; no commit event is fired because the connection is
        // requested directly below.
        ui.SetCtrlVal(ui::STATUS::TLM_SWITCH, 1.0);
        links.clearTelemetryFirstConnect();
        // The suppression covers this one request and is lifted straight after it, so later
        // connections behave as usual.
        links.setMocsetSuppressed(true);
        links.RequestConnect(MocLinks::Telemetry);
        links.setMocsetSuppressed(false);
    }
    // The request may leave no client behind, so the pointer is tested before writing.
    TcpClient* link = links.telemetryClient();
    if (!link) return Outcome::NotRecognised;
    // The MOC gets upper-case text ended by a line feed: "set moc start mocset" sends "START
    // MOCSET". A bare "set moc" sends just the line feed.
    std::string text = upperCase(textAfterWord(raw, "moc")) + "\n";
    int written = link->write(text.data(), int(text.size()), kMocWriteTimeoutMs);
    return written != 0 ? Outcome::Handled : Outcome::NotRecognised;
}

Interpreter::Outcome Interpreter::setTelemetryServer(const std::string& raw) {
    // Taken from raw so that the host keeps its letter case. A missing host stays empty and a
    // missing port stays 0; both are passed on as they are.
    std::istringstream words{std::string(textAfterWord(raw, "tsrv"))};
    std::string host;
    int port = 0;
    words >> host >> port;
    m_parts.links.setTelemetryServer(host, port);
    return Outcome::Handled;
}

Interpreter::Outcome Interpreter::setHeaderField(const std::string& raw, std::string_view word,
                                                 bool ccsds) {
    std::string value;
    const FieldKey* field = headerField(raw, word, ccsds, value);
    if (!field) return Outcome::NotRecognised;
    UserInterface& ui = m_services.ui();
    ui.SetCtrlVal(field->field, upperCase(value));
    // The commit lets the field's own handler judge the value; a non-zero result is a refusal and
    // makes the line not recognised.
    int refused = ui.fireControlEvent(
        UiEvent{ui.panelOf(field->field), field->field, EventKind::Commit, 0, 0});
    return refused == 0 ? Outcome::Handled : Outcome::NotRecognised;
}

Interpreter::Outcome Interpreter::load(const std::string& squeezed) {
    // The row matched "load", so find succeeds. "loadpanel1" gives "panel1", then "panel1.cfg"; a
    // name that has a dot keeps its own ending.
    std::string name = squeezed.substr(squeezed.find("load") + 4);
    if (name.find('.') == std::string::npos) name += ".cfg";
    auto file = findMissionFile(m_services.workDir(), "cfg/" + name);
    if (file) {
        m_parts.quickCommands.load(file->string());
    } else {
        FileSelection chosen = m_services.dialogs().FileSelectPopup("cfg", "*.cfg", "File Name");
        if (chosen.status == FileSelection::Selected) m_parts.quickCommands.load(chosen.path);
    }
    // Handled even when no file was read.
    return Outcome::Handled;
}

// This and pauseScriptQueue let callers that hold only the LineInterpreter interface reach the
// script runner.
void Interpreter::scriptCanceled() {
    m_parts.runner.scriptCanceled();
}

void Interpreter::pauseScriptQueue() {
    m_parts.runner.pauseQueue();
}

Interpreter::Outcome Interpreter::send(std::string& raw) {
    int status = m_parts.partnerScm.SendStoredScm(raw);
    if (status == PartnerScm::NotOpened) return Outcome::NotRecognised;
    // A file chosen in the dialog is what the event log echoes.
    if (status == PartnerScm::ChosenInDialog) raw = m_parts.partnerScm.chosenFile();
    return Outcome::Handled;
}

// Refusal needs both a running script (level above 0) and sendscm not on. With no script running
// the answer is false whatever the switch says.
bool Interpreter::refusesPartnerScms() const {
    return m_parts.runner.levels().current() > 0 && !m_partnerScms;
}

} // namespace orv
