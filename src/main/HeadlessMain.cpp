// orvalet-headless: the console with no window, driven by an operator script on standard input.
// See docs/headless.md.

#include "console/Console.h"
#include "main/HeadlessDialogs.h"
#include "main/HeadlessHarness.h"
#include "rt/ProgramInfo.h"
#include "ui/EmbeddedResources.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr const char* kUsage = "usage: orvalet-headless [--manual-ticks | --tick-ms N] [DIR]\n";
constexpr const char* kHelp =
    "\n"
    "The console with no window: the same core, panels and callbacks as orvalet, driven by an\n"
    "operator script on standard input (one action a line: a command line, or :switch, :set,\n"
    ":click, :answer, :wait-log, :wait-show, :show, :tick, :quit ...), with a transcript on\n"
    "standard output (LOG, DIALOG, SHOW lines). docs/headless.md describes every verb.\n"
    "\n"
    "  DIR              the mission directory: cfg/, database/, log/, cmd/, scm/ (default: the\n"
    "                   current directory); --workdir DIR says the same\n"
    "  --tick-ms N      the tick period in milliseconds (default: the main window's timer)\n"
    "  --manual-ticks   no timer; ticks run only on :tick\n"
    "  --help           this text\n"
    "  --version        the release\n"
    "\n"
    "Exit status: 0 after an orderly close, 1 when start-up ends for a missing or unreadable\n"
    "file, 3 when a wait of the script timed out, 2 for wrong use.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

// Options are read by hand before the QCoreApplication exists, so --help, --version and wrong use
// return without starting Qt or the console. After that the order matters: answers for start-up
// dialogs, console.start(), the reader of the remaining script, then the event loop.
int main(int argc, char** argv) {
    std::string workDir = ".";
    bool manualTicks = false;
    int tickMs = 0;
    bool haveDir = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) return orv::printVersion("orvalet-headless");
        // A directory is taken once, either here or as a bare argument. A second one, or --workdir
        // as the last argument, matches no branch and ends in usage().
        if (!std::strcmp(argv[i], "--workdir") && i + 1 < argc && !haveDir)
            workDir = argv[++i], haveDir = true;
        else if (!std::strcmp(argv[i], "--manual-ticks"))
            manualTicks = true;
        else if (!std::strcmp(argv[i], "--tick-ms") && i + 1 < argc)
            tickMs = std::atoi(argv[++i]);
        else if (argv[i][0] != '-' && !haveDir)
            workDir = argv[i], haveDir = true;
        else
            return usage();
    }
    // A tickMs of 0 stands for no period given, so only a positive period conflicts with manual
    // ticks.
    if (manualTicks && tickMs > 0) return usage();

    QCoreApplication app(argc, argv);
    orv::HeadlessDialogs dialogs(stdout);
    orv::SystemClock clock;
    orv::EmbeddedResourceSource resources;
    orv::Console console(
        orv::ConsoleEnvironment{dialogs, clock, resources, workDir, manualTicks, tickMs});
    orv::HeadlessHarness harness(console, dialogs, stdout);
    // Registered before console.start(), so lines logged during start-up reach the transcript too.
    // The line is a string_view with its length passed to the format, and the flush lets a program
    // reading through a pipe see each line at once.
    console.eventLog().addListener([](orv::Rgb color, std::string_view line) {
        std::fprintf(stdout, "LOG %s %.*s\n", orv::rgbHex(color).c_str(), int(line.size()),
                     line.data());
        std::fflush(stdout);
    });

    // Answers given before anything else are for the dialogs of start-up.
    std::string line;
    bool haveLine = false, ended = false;
    // With the input ":answer a", ":answer b", ":show X", the first two run here and the third
    // stays in line until the console has started.
    while (true) {
        if (!std::getline(std::cin, line)) {
            ended = true;
            break;
        }
        if (line.rfind(":answer", 0) == 0) {
            harness.execute(line);
            continue;
        }
        haveLine = true;
        break;
    }

    if (auto status = console.start()) return *status;

    int exitStatus = 0;
    // The status is also kept in exitStatus because the process leaves through _Exit, not with the
    // value of exec().
    harness.onDone = [&](int status) {
        exitStatus = status;
        QCoreApplication::exit(status);
    };
    if (haveLine) harness.addLine(line);
    std::thread reader;
    if (ended) {
        harness.endOfInput();
    } else {
        // getline blocks, so it runs in its own thread. Each line is copied into a call queued on
        // the application's thread, where the harness does its work; the end of input is queued
        // last and so arrives after every line.
        reader = std::thread([&harness] {
            std::string l;
            while (std::getline(std::cin, l))
                QMetaObject::invokeMethod(
                    qApp, [&harness, l] { harness.addLine(l); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                qApp, [&harness] { harness.endOfInput(); }, Qt::QueuedConnection);
        });
    }
    app.exec();
    // Destroying a joinable thread would terminate the program, and joining could block on input.
    if (reader.joinable()) reader.detach();
    // _Exit need not flush stdio buffers and runs no destructors, so the transcript must be
    // flushed first.
    std::fflush(stdout);
    // The reader may still block on input nobody sends; end without waiting for it.
    std::_Exit(exitStatus);
}
