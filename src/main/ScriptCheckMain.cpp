// orvalet-scriptcheck [--mission DIR] FILE...: reads scripts and schedules as the console's
// runner would, with the console's own interpreter, encoder and databases, and prints
// "file:line: message" for each line the console would refuse. Nothing is connected or sent.

#include "console/Console.h"
#include "main/ScriptCheck.h"
#include "rt/ProgramInfo.h"
#include "ui/EmbeddedResources.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Goes to stdout with status 0 when asked for by --help, and to stderr with status 2 when an
// option is unknown or no file is named.
constexpr const char* kUsage =
    "usage: orvalet-scriptcheck [--mission DIR] FILE...\n"
    "       orvalet-scriptcheck --help | --version\n"
    "  Reads each script (.cmd) and schedule (.sch) as the console's script runner would, with\n"
    "  the console's own keyword interpreter, command encoder and the databases of the mission\n"
    "  directory DIR (default: the current directory), and prints \"file:line: message\" for:\n"
    "  a line the interpreter would not recognise; a command line the encoder would refuse\n"
    "  (unknown command, bad parameter, octal with 8 or 9); a mnemonic in let, wait until or if\n"
    "  that no telemetry table knows; a wait count of 0 or a multiple of 256; a start or\n"
    "  schedule whose file is missing (the scripts started and schedules loaded are checked as\n"
    "  well); a schedule entry that does not fit \"YY MM DD hh:mm:ss LINE\". Hazardous commands\n"
    "  are listed as notes. Nothing is connected, sent or recorded.\n"
    "  Exit status: 0 no problems, 1 problems found, 2 could not run.\n";

// Answers as an operator who lets everything go on: no hazard is cancelled, no file is chosen.
class CheckDialogs : public orv::Dialogs {
  public:
    // Stays null until main points it at the checker's list, so a confirmation asked while the
    // console starts is answered but not kept.
    std::vector<std::string>* hazards = nullptr;
    std::vector<std::string> messages;
    void message(std::string_view title, std::string_view text) override {
        // Kept rather than printed: main shows these only when the console fails to start, where
        // they give the reason.
        messages.push_back(std::string(title) + ": " + std::string(text));
    }
    bool confirm(std::string_view, std::string_view text) override {
        if (hazards) hazards->emplace_back(text);
        return false;
    }
    std::string prompt(std::string_view, std::string_view, int) override { return {}; }
    orv::FileSelection selectFile(std::string_view, std::string_view, std::string_view, bool,
                                  std::string_view) override {
        return {};
    }
    bool printPanel(int, std::string_view) override { return false; }
};

// The mission directory as the console sees it, with a log/ of its own, so that checking
// writes nothing into the mission.
struct Sandbox {
    std::filesystem::path dir;
    explicit Sandbox(const std::filesystem::path& mission) {
        char tmpl[] = "/tmp/orvalet-scriptcheck.XXXXXX";
        // On failure dir stays empty, which the destructor takes as nothing to remove.
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        for (const char* part : {"cfg", "database", "cmd", "scm"}) {
            std::error_code ec;
            // The target must be absolute, since a relative link is resolved from the directory
            // holding it: with the default mission ".", a link to "./cfg" would point at itself.
            // An error is left in ec, and the loop goes on to the next part.
            std::filesystem::create_directory_symlink(std::filesystem::absolute(mission / part),
                                                      dir / part, ec);
        }
        std::filesystem::create_directory(dir / "log");
    }
    ~Sandbox() {
        std::error_code ec;
        // remove_all deletes symbolic links without following them, so the mission's own
        // directories survive; only the links and the real log/ go.
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

} // namespace

// Arguments and files are tested before the sandbox and console are built, so a bad call ends with
// status 2 and no findings printed.
int main(int argc, char** argv) {
    std::filesystem::path mission = ".";
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) return orv::printVersion("orvalet-scriptcheck");
        // A --mission with nothing after it fails this test and falls into the next branch, which
        // treats it as an unknown option.
        if (std::strcmp(argv[i], "--mission") == 0 && i + 1 < argc) {
            mission = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    // The overload taking ec returns false on an error instead of throwing, so an unreadable path
    // ends in the message below.
    if (!std::filesystem::is_regular_file(mission / "cfg/orvalet.cfg", ec)) {
        std::fprintf(stderr,
                     "orvalet-scriptcheck: %s is no mission directory (no cfg/orvalet.cfg)\n",
                     mission.string().c_str());
        return 2;
    }
    for (const auto& f : files)
        if (!std::filesystem::is_regular_file(f, ec)) {
            std::fprintf(stderr, "orvalet-scriptcheck: cannot read %s\n", f.string().c_str());
            return 2;
        }

    // The final 0 keeps a platform the caller has already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    // Declared before the console, so it is destroyed after it: the directory still exists while
    // the console shuts down.
    Sandbox sandbox(mission);
    CheckDialogs dialogs;
    // A wait made through this clock moves its time forward and returns at once, so checking a
    // script need not last as long as running it.
    orv::ManualClock clock;
    orv::EmbeddedResourceSource resources;
    orv::Console console(
        orv::ConsoleEnvironment{dialogs, clock, resources, sandbox.dir.string(), true, 0});
    // A status that tests true means failure.
    if (auto status = console.start()) {
        std::fprintf(stderr, "orvalet-scriptcheck: the console did not start on %s\n",
                     mission.string().c_str());
        for (const std::string& m : dialogs.messages)
            std::fprintf(stderr, "  %s\n", m.c_str());
        return 2;
    }
    orv::ScriptCheck check(console, sandbox.dir.string());
    // Set before the first checkFile, because the confirmations arrive while lines are being
    // encoded.
    dialogs.hazards = &check.hazardTexts;
    for (const auto& f : files)
        check.checkFile(f);
    // Notes are printed along with problems, on stdout, while the reasons for status 2 go to
    // stderr.
    for (const auto& f : check.findings())
        std::printf("%s: %s\n", f.where.c_str(), f.message.c_str());
    return check.problems() ? 1 : 0;
}
