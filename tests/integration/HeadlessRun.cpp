/*
 * Prepares throwaway mission directories and runs the headless console on them as a child process,
 * with its input and output kept in files. A test copies the mission, may replace configuration
 * lines, then runs a script and searches the printed lines through the result. The three stream
 * files lie beside the mission directory, so a second run on the same mission overwrites those of
 * the first.
 */
#include "HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::test {

bool HeadlessResult::has(const std::string& line) const {
    for (auto& l : lines)
        if (l == line) return true;
    return false;
}

std::vector<std::string> HeadlessResult::starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

std::size_t HeadlessResult::logCount(const std::string& colour, const std::string& text) const {
    // The blank after the colour closes the field: "007A00" gives the prefix "LOG 007A00 ", while
    // an empty colour leaves "LOG ", which fits every log line.
    const std::string prefix = colour.empty() ? "LOG " : "LOG " + colour + " ";
    std::size_t n = 0;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0 && l.find(text) != std::string::npos) ++n;
    return n;
}

std::filesystem::path copyMission(const std::string& name) {
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvalet-it.XXXXXX";
    // The mission sits one level below the new directory, which leaves its parent free for the
    // stream files of runHeadless.
    std::filesystem::path dir = std::filesystem::path(mkdtemp(tmpl)) / name;
    std::filesystem::copy(ORVALET_MISSION_DIR, dir, std::filesystem::copy_options::recursive);
    // The sample's fixed ports are the demo's: a test reaching them would talk to a demo running
    // beside it. Port 0 connects nowhere, and a server on it listens where the system chooses.
    setConfigLines(dir, {{2, "MOC telemetry port = 0"},
                         {3, "MOC command port = 0"},
                         {7, "Relay port = 0"},
                         {10, "SCM server port = 0"}});
    return dir;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void setConfigLines(const std::filesystem::path& mission, const std::map<int, std::string>& lines) {
    const auto file = mission / "cfg/orvalet.cfg";
    std::istringstream in(readFile(file));
    std::ostringstream out;
    int number = 0;
    for (std::string l; std::getline(in, l);) {
        // The count goes up before the lookup, so the first line is 1. A number past the last line
        // replaces nothing.
        auto replaced = lines.find(++number);
        out << (replaced != lines.end() ? replaced->second : l) << "\n";
    }
    // The old text was read in full before this truncates the file.
    std::ofstream(file, std::ios::trunc) << out.str();
}

HeadlessResult runHeadless(const std::filesystem::path& workDir, const std::string& script,
                           const std::vector<std::string>& options) {
    auto base = workDir.parent_path();
    auto in = base / "stdin.txt", out = base / "stdout.txt", err = base / "stderr.txt";
    std::ofstream(in, std::ios::binary) << script;
    std::string cmd =
        std::string("'") + ORVALET_HEADLESS + "' --workdir '" + workDir.string() + "'";
    // Options reach the shell unquoted, so one holding blanks or shell characters must bring its
    // own quotes.
    for (auto& o : options)
        cmd += " " + o;
    cmd += " <'" + in.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(cmd.c_str());
    HeadlessResult r;
    // -1 marks a shell that did not exit normally, which keeps it apart from the console's own
    // statuses.
    r.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(readFile(out));
    for (std::string l; std::getline(lines, l);)
        r.lines.push_back(l);
    r.errors = readFile(err);
    return r;
}

} // namespace orv::test
