// orvalet [DIR]: the operator console. Its working directory is the mission directory (cfg/,
// database/, log/, cmd/, scm/): DIR when given, else the directory it was started in.

#include "console/Console.h"
#include "rt/ProgramInfo.h"
#include "ui/EmbeddedResources.h"
#include "ui/PanelId.h"
#include "ui/qt/QtDialogs.h"
#include "ui/qt/QtRenderer.h"

#include "ui/qt/ConsoleFont.h"
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The console needs its dialogs before the renderer (which the Qt dialogs print through) exists.
class LateDialogs : public orv::Dialogs {
  public:
    orv::Dialogs* target = nullptr;
    void message(std::string_view t, std::string_view x) override { target->message(t, x); }
    bool confirm(std::string_view t, std::string_view x) override { return target->confirm(t, x); }
    std::string prompt(std::string_view t, std::string_view x, int n) override {
        return target->prompt(t, x, n);
    }
    orv::FileSelection selectFile(std::string_view d, std::string_view p, std::string_view t,
                                  bool save, std::string_view name) override {
        return target->selectFile(d, p, t, save, name);
    }
    bool printPanel(int panel, std::string_view t) override { return target->printPanel(panel, t); }
};

constexpr const char* kHelp =
    "usage: orvalet [DIR]\n"
    "\n"
    "The operator console of the vantor instrument suite: telemetry pages, the event log, the\n"
    "command line, scripts, and the links to the operations centre.\n"
    "\n"
    "  DIR        the mission directory, which holds cfg/orvalet.cfg, database/, log/, cmd/ and\n"
    "             scm/ (default: the current directory); the console works in it\n"
    "  --help     this text\n"
    "  --version  the release\n"
    "\n"
    "Exit status: 0 after the main window is closed, 1 when start-up ends for a missing or\n"
    "unreadable file, 2 for wrong use or a DIR that cannot be entered.\n";

} // namespace

int main(int argc, char** argv) {
    // The options are answered before Qt looks at the command line.
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "--version")) return orv::printVersion("orvalet");
    QApplication app(argc, argv);
    // Qt has taken its own options (-platform, ...); what is left is the mission directory.
    const QStringList args = QApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith('-'))) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    if (args.size() == 2 && chdir(args[1].toLocal8Bit().constData()) != 0) {
        std::fprintf(stderr, "orvalet: cannot work in %s\n", args[1].toLocal8Bit().constData());
        return 2;
    }
    QApplication::setApplicationName("orvalet");
    QApplication::setFont(orv::consoleFont());

    LateDialogs dialogs;
    orv::SystemClock clock;
    orv::EmbeddedResourceSource resources;
    orv::Console console(orv::ConsoleEnvironment{dialogs, clock, resources, "."});
    orv::QtRenderer renderer(console.ui());
    // The event log and command line stay in view below the pages, never on top of them.
    renderer.dockAtBottom(orv::ui::kPanelResources[int(orv::ui::PanelId::CMDPANEL)].name);
    orv::QtDialogs qtDialogs(renderer);
    dialogs.target = &qtDialogs;

    if (auto status = console.start()) return *status;
    console.onFinished = [&] { QApplication::exit(console.exitStatus()); };
    return QApplication::exec();
}
