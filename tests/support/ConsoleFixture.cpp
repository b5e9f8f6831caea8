/*
 * Runs a Console inside a temporary mission directory, with scripted dialogs, a fake clock and a
 * listener that collects the event log. The constructor makes the folders and the default
 * configuration lines; a test may change those lines until start or writeMission puts them on
 * disk. start then builds the console and expects it to come up without an exit status.
 * takeLogTexts hands out log texts once, keeping its place in m_taken.
 */
#include "support/ConsoleFixture.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

namespace orv::test {

// Answers are used first in, first out. When they run out the result is empty, which confirm and
// printPanel treat as a refusal and selectFile as a cancel.
std::string ScriptedDialogs::next() {
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogs::message(std::string_view title, std::string_view text) {
    shown.push_back({"message", std::string(title), std::string(text)});
    // The hook runs after the message has been recorded, so a test can act as if the popup were
    // still open and already find it in shown.
    if (whileMessageOpen) whileMessageOpen();
}

bool ScriptedDialogs::confirm(std::string_view title, std::string_view text) {
    shown.push_back({"confirm", std::string(title), std::string(text)});
    return next() == "yes";
}

std::string ScriptedDialogs::prompt(std::string_view title, std::string_view text, int) {
    shown.push_back({"prompt", std::string(title), std::string(text)});
    return next();
}

// The answer is passed on as the chosen path without checking that the file exists. The record
// shows the suggested name if there is one and the pattern otherwise.
FileSelection ScriptedDialogs::selectFile(std::string_view directory, std::string_view pattern,
                                          std::string_view title, bool,
                                          std::string_view suggestedName) {
    shown.push_back({"file", std::string(title),
                     std::string(directory) + "/" +
                         std::string(suggestedName.empty() ? pattern : suggestedName)});
    std::string a = next();
    if (a.empty() || a == "cancel") return {};
    return {FileSelection::Selected, a};
}

bool ScriptedDialogs::printPanel(int, std::string_view title) {
    shown.push_back({"print", std::string(title), ""});
    return next() == "ok";
}

std::int64_t epochOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies; a fixed 0 could put summer times an
    // hour off.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

ConsoleFixture::ConsoleFixture() : m_clock(epochOf(2014, 6, 10, 17, 27)) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array, not
    // a pointer to a literal.
    char tmpl[] = "/tmp/orvalet-test.XXXXXX";
    m_dir = mkdtemp(tmpl);
    for (const char* d : {"cfg", "log", "cmd", "scm"})
        std::filesystem::create_directories(m_dir / d);
    // The sample instrument's databases: start-up reads them all.
    std::filesystem::copy(std::string(ORVALET_MISSION_DIR) + "/database", m_dir / "database",
                          std::filesystem::copy_options::recursive);
    // Tests replace lines by index, such as 1 for the telemetry port, so a new line anywhere but
    // at the end would shift them.
    m_configLines = {
        "MOC command host = 127.0.0.1",
        "MOC telemetry port = 0",
        "MOC command port = 0",
        "Command byte order = 0",
        "Time offset = 0",
        "Packet byte order = 0",
        "Relay port = 0",
        "Quick-command file = cmd1.cfg",
        "ARR time-out = 10",
        "SCM server port = 0",
        "SCM byte order = 0",
        "Show command count = 1",
        "MOC telemetry host = 127.0.0.1",
        "Partner SCM time-out = 10",
        "Grace count = 5",
        "Persistence = 2",
        "SMTP server = 127.0.0.1",
        "Sender = a@b",
        "Recipient = c@d",
        "EEPROM 0 = 0x10000",
        "EEPROM 1 = 0x20000",
        "EEPROM 2 = 0x30000",
        "EEPROM 3 = 0x40000",
        "RAM = 0x8000",
        "Sequences = 6000",
        "Record at first frame = 0",
        "Reconnections = 3",
        "Silence partner = 0",
    };
}

// The console goes first, so that it no longer uses the directory when that is removed. The
// error_code form keeps a failed removal from throwing out of the destructor.
ConsoleFixture::~ConsoleFixture() {
    m_console.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void ConsoleFixture::writeFile(const std::string& relative, const std::string& text) {
    // Binary mode keeps line endings exactly as given, which matters where tests compare "\r\n" or
    // byte counts.
    std::ofstream out(m_dir / relative, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string, so a test sees missing text and not an
// error.
std::string ConsoleFixture::readFile(const std::string& relative) const {
    std::ifstream in(m_dir / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ConsoleFixture::logFiles() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(m_dir / "log"))
        names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting makes comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Each call writes its files afresh, so a test that wants its own quick commands or MOC script
// must write them afterwards.
void ConsoleFixture::writeMission() {
    std::string cfg;
    for (auto& l : m_configLines)
        cfg += l + "\n";
    writeFile("cfg/orvalet.cfg", cfg);
    std::string quick;
    for (int i = 1; i <= 16; ++i)
        quick += "rem quick " + std::to_string(i) + "\n";
    writeFile("cfg/cmd1.cfg", quick);
    // The MOC set-up script every telemetry connection starts.
    writeFile("cmd/mocset.cmd", "rem moc set-up\n");
}

Console& ConsoleFixture::makeConsole() {
    m_console = std::make_unique<Console>(ConsoleEnvironment{
        m_dialogs, m_clock, m_resources, m_dir.string(), m_tickPeriodMs <= 0, m_tickPeriodMs});
    // The listener is attached before start is called, so start-up messages are collected too. The
    // line is copied because a string_view does not own its text.
    m_console->eventLog().addListener([this](Rgb color, std::string_view line) {
        m_logged.push_back({color, std::string(line)});
    });
    return *m_console;
}

Console& ConsoleFixture::start() {
    // An existing configuration is kept, so a test can call writeMission, change files and then
    // start.
    if (!std::filesystem::exists(m_dir / "cfg/orvalet.cfg")) writeMission();
    makeConsole();
    auto status = m_console->start();
    EXPECT_FALSE(status.has_value()) << "start-up ended with " << status.value_or(0);
    // Drops the start-up messages from what takeLogTexts will return next; they stay in m_logged.
    takeLogTexts();
    return *m_console;
}

std::vector<std::string> ConsoleFixture::takeLogTexts() {
    std::vector<std::string> texts;
    for (; m_taken < m_logged.size(); ++m_taken) {
        const std::string& l = m_logged[m_taken].line;
        texts.push_back(l.size() > 20 ? l.substr(20) : l); // after "MM-DD-YYYY HH:MM:SS "
    }
    return texts;
}

} // namespace orv::test
