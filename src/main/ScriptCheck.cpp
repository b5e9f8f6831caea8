/*
 * Checks scripts and schedules by passing their lines through the console's own parsers and
 * encoder, and collects findings instead of running the script. checkFile chooses between script
 * and schedule, both hand their lines to checkLine, and that either encodes a command or examines
 * a keyword. The start and schedule keywords lead back into checkFile, and the actions of an if
 * lead back into checkLine. Findings from the encoder arrive indirectly, through red event-log
 * lines gathered by the listener set up in the constructor.
 */
#include "main/ScriptCheck.h"

#include "console/Console.h"
#include "db/DatabaseFiles.h"
#include "script/ScriptFiles.h"

namespace orv {

namespace {

void squeezeInto(std::string& out, std::string_view raw) {
    out = CommandLine::squeeze(raw);
}

bool has(std::string_view s, std::string_view word) {
    return s.find(word) != std::string_view::npos;
}

} // namespace

// The encoder is put into sequence recording with a recorder that discards what it is given. The
// log listener keeps a pointer to this checker, so the checker must live as long as the console
// can log.
ScriptCheck::ScriptCheck(Console& console, std::string workDir)
    : m_console(console), m_workDir(std::move(workDir)) {
    CommandEncoder& encoder = console.encoder();
    encoder.scriptFlags().sequenceRecording = true;
    encoder.recorder = [](const std::uint8_t*, std::size_t, std::string_view) {};
    console.eventLog().addListener([this](Rgb color, std::string_view line) {
        // The date and time in front of each line are 20 characters.
        if (color == colors::Red && line.size() > 20) m_red.emplace_back(line.substr(20));
    });
}

bool ScriptCheck::problems() const {
    // Notes are only information; a run whose findings are all notes has no problems.
    for (const Finding& f : m_findings)
        if (!f.note) return true;
    return false;
}

void ScriptCheck::problem(const std::string& where, const std::string& message) {
    m_findings.push_back({where, message, false});
}

std::string ScriptCheck::shown(const std::filesystem::path& file) const {
    // Named from the current directory when the file lies below it, else as it was found.
    std::error_code ec;
    // From /m, the file /m/cmd/a is named cmd/a, while /x/b would become ../x/b and is therefore
    // shown in full.
    auto relative = std::filesystem::proximate(file, ec);
    return ec || relative.string().starts_with("..") ? file.string() : relative.string();
}

void ScriptCheck::checkFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(file, ec);
    // The file is entered before its contents are checked. If a starts b and b starts a, the
    // second visit to a finds it in the set and returns, which ends the recursion; a file started
    // from several places is reported once.
    if (!m_checked.insert(ec ? file : canonical).second) return;
    if (lowerCase(file.extension().string()) == ".sch")
        checkSchedule(file);
    else
        checkScript(file);
}

void ScriptCheck::checkScript(const std::filesystem::path& file) {
    const std::string name = shown(file);
    auto text = readWholeFile(file);
    if (!text) {
        problem(name, "cannot be read");
        return;
    }
    std::vector<ScriptRunner::FileLine> lines;
    std::string procedure;
    std::size_t longLine = 0;
    if (!ScriptRunner::splitScript(*text, lines, procedure, longLine)) {
        // splitScript fails for two reasons, and longLine tells them apart: it stays 0 for binary
        // data, else it is the number of the line that is too long.
        if (longLine == 0)
            problem(name, "holds binary data: the console does not start it");
        else
            problem(name + ":" + std::to_string(longLine),
                    "8192 characters or longer: the console does not start this script");
        return;
    }
    for (ScriptRunner::FileLine& line : lines)
        checkLine(std::move(line.text), name + ":" + std::to_string(line.number));
}

void ScriptCheck::checkSchedule(const std::filesystem::path& file) {
    const std::string name = shown(file);
    auto text = readWholeFile(file);
    if (!text) {
        problem(name, "cannot be read");
        return;
    }
    forEachLine(*text, [&](std::string_view line, std::size_t number) {
        // Only lines that begin with a digit count as entries; others are passed over without a
        // finding.
        if (line.empty() || line[0] < '0' || line[0] > '9') return true;
        const std::string where = name + ":" + std::to_string(number);
        if (!Schedule::entryTime(line)) {
            problem(where, "not \"YY MM DD hh:mm:ss LINE\" with the line from character 19: "
                           "the entry is not scheduled");
            return true;
        }
        checkLine(std::string(line.substr(Schedule::kTextColumn)), where);
        return true;
    });
}

void ScriptCheck::encode(const std::string& raw, const std::string& where) {
    // Both lists are emptied first, so that what they hold after the encoding belongs to this line
    // alone.
    m_red.clear();
    hazardTexts.clear();
    m_console.encoder().EncodeCommandLine(raw);
    for (const std::string& text : m_red)
        problem(where, text);
    for (const std::string& text : hazardTexts)
        m_findings.push_back(
            {where,
             "note: " + text.substr(0, text.find('\n')) + " (the console asks before sending it)",
             true});
}

// The line is taken by value because a remark is shortened in place. Comments and plain remarks
// need no check, and keywords go on in squeezed form together with the raw text.
void ScriptCheck::checkLine(std::string raw, const std::string& where) {
    std::string lowered, working;
    switch (ScriptRunner::classify(raw, lowered, working)) {
    case ScriptRunner::LineKind::Command:
        encode(raw, where);
        return;
    case ScriptRunner::LineKind::SpacecraftRemark:
        // The cut to 77 characters comes before the first 5 are dropped, so at most 72 characters
        // go into the command; a raw line of 100 gives 72, one of 5 or fewer gives an empty text.
        if (raw.size() > 77) raw.resize(77);
        encode("/systemnop \"" + (raw.size() > 5 ? raw.substr(5) : std::string()) + "\"", where);
        return;
    case ScriptRunner::LineKind::Comment:
    case ScriptRunner::LineKind::Remark:
        return;
    case ScriptRunner::LineKind::Keyword:
        break;
    }
    std::string squeezed;
    squeezeInto(squeezed, raw);
    checkKeyword(squeezed, raw, where);
}

// Serves both "wait until" and "if". The comparison is read from the squeezed line, the actions of
// an if from the raw one.
void ScriptCheck::checkCondition(const std::string& squeezed, const std::string& raw, bool isIf,
                                 const std::string& where) {
    Condition c;
    std::string variable;
    if (!ConditionWait::readCondition(squeezed, isIf, c, variable)) {
        problem(where, "the condition has no comparison (==, !=, <=, >=, <, > or =): the "
                       "console does not take the line");
        return;
    }
    // An unknown mnemonic is reported, but the check goes on, so faults in the actions are still
    // found.
    if (m_console.databases().GetCurrentValue(c.mnemonic) == Databases::kNoSuchValue)
        problem(where, "no telemetry table knows \"" + c.mnemonic +
                           "\": the condition compares 999999.999999");
    if (!isIf) return;
    parseActions(raw, c);
    // Each action is a full line of its own and may be a command or another keyword; its findings
    // carry the place of the if.
    for (int i = 0; i < c.actionCount; ++i)
        checkLine(c.actions[std::size_t(i)], where);
}

// The keyword decides which arguments are checked. A keyword that is carried out but has no branch
// below passes without a finding.
void ScriptCheck::checkKeyword(const std::string& squeezed, const std::string& raw,
                               const std::string& where) {
    auto recognised = Interpreter::recognise(squeezed, raw);
    const std::string_view k = recognised.keyword;
    if (k.empty()) {
        problem(where, "\"" + raw + "\" is neither a command nor a keyword the console knows");
        return;
    }
    // A known keyword that is not built gets its own message, apart from an unknown word.
    if (!recognised.built) {
        problem(where, "\"" + std::string(k) + "\" is a keyword this console does not carry out");
        return;
    }
    if (k == "wait until") {
        checkCondition(squeezed, raw, false, where);
    } else if (k == "if") {
        checkCondition(squeezed, raw, true, where);
    } else if (k == "let") {
        // The console's own let, on the checker's variables.
        if (!m_console.variables().Let(squeezed))
            problem(where, "let needs NAME = a number or a telemetry point a table knows: the "
                           "console does not take the line");
    } else if (k == "wait") {
        if (ConditionWait::waitTicks(squeezed) == 0)
            problem(where, "a wait of 0 ticks or a multiple of 256: the console does not take "
                           "the line");
    } else if (k == "start") {
        // Skips the 5 letters of the keyword, so "startabc" looks for "abc". A script that is
        // found is checked as well, with findings under its own name.
        std::string name = squeezed.substr(squeezed.find("start") + 5);
        auto file = ScriptRunner::scriptFile(m_workDir, name);
        if (!file)
            problem(where, "start: there is no script \"" + name + "\" (nor cmd/" + name + ")");
        else
            checkFile(*file);
    } else if (k == "schedule") {
        auto file = Schedule::scheduleFile(m_workDir, squeezed);
        if (!file)
            problem(where, "schedule: there is no file cmd/" + squeezed.substr(8) +
                               (has(squeezed, ".") ? "" : ".sch"));
        else
            checkFile(*file);
    } else if (k == "set") {
        // MOC and TSRV are looked for in the squeezed line, SCM and CCSDS in the raw line and only
        // in capitals, so "set scm" counts as naming none of them.
        if (!has(squeezed, "moc") && !has(squeezed, "tsrv") && !has(raw, "SCM") &&
            !has(raw, "CCSDS"))
            problem(where, "set names none of MOC, TSRV, SCM and CCSDS: the console does not "
                           "take the line");
        else if (!has(squeezed, "moc") && !has(squeezed, "tsrv") &&
                 !Interpreter::headerFieldNamed(raw))
            problem(where, "set SCM or set CCSDS needs a key of the SCM header and a value: the "
                           "console does not take the line");
    } else if (k == "startsequence") {
        if (!SequenceRecorder::readsDestination(raw))
            problem(where, "startsequence needs EEPROM0-3 or RAM, the sequence number and the "
                           "file name: recording would stay off");
    }
}

} // namespace orv
