// orvalet-screenshot: the console in its real windows, driven by an operator script like the
// headless console, with two more verbs:
//   :screenshot FILE.png     repaint now and save the main window as an image
//   :latency MS              for MS milliseconds, measure how late a 10 ms timer fires: what an
//                            operator's key press would wait for while telemetry pours in
// A message pop-up is answered at once, as the headless console answers it, and its box stays
// in the picture until the next :screenshot has been taken.
// Used by scripts/screenshots under a virtual X display.

#include "console/Console.h"
#include "main/HeadlessDialogs.h"
#include "main/HeadlessHarness.h"
#include "rt/ProgramInfo.h"
#include "ui/EmbeddedResources.h"
#include "ui/PanelId.h"
#include "ui/qt/QtDialogs.h"
#include "ui/qt/QtRenderer.h"

#include "ui/qt/ConsoleFont.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

constexpr const char* kHelp =
    "usage: orvalet-screenshot [--workdir DIR] < SCRIPT\n"
    "\n"
    "The console in its real windows, driven by an operator script on standard input as\n"
    "orvalet-headless is (docs/headless.md), with two more verbs:\n"
    "  :screenshot FILE.png   repaint now and save the main window as an image\n"
    "  :latency MS            for MS milliseconds, measure how late a 10 ms timer fires\n"
    "A message pop-up is answered at once and stays in the next picture.\n"
    "scripts/screenshots runs it under a virtual X display.\n"
    "\n"
    "  --workdir DIR  the mission directory (default: the current directory)\n"
    "  --help         this text\n"
    "  --version      the release\n";

namespace {
// The headless dialogs, with each message's box drawn as the console's own Qt dialogs draw it.
class PicturedDialogs : public orv::HeadlessDialogs {
  public:
    using HeadlessDialogs::HeadlessDialogs;
    orv::QtRenderer* renderer = nullptr;

    void message(std::string_view title, std::string_view text) override {
        HeadlessDialogs::message(title, text);
        m_box =
            orv::QtDialogs::messageBox(title, text, renderer ? renderer->mainWindow() : nullptr);
        m_box->show();
    }
    void pictured() { m_box.reset(); }

  private:
    std::unique_ptr<QMessageBox> m_box;
};
} // namespace

int main(int argc, char** argv) {
    std::string workDir = ".";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) return orv::printVersion("orvalet-screenshot");
        if (!std::strcmp(argv[i], "--workdir") && i + 1 < argc) workDir = argv[++i];
    }

    QApplication app(argc, argv);
    QApplication::setFont(orv::consoleFont());
    PicturedDialogs dialogs(stdout);
    orv::SystemClock clock;
    orv::EmbeddedResourceSource resources;
    orv::Console console(orv::ConsoleEnvironment{dialogs, clock, resources, workDir, false, 0});
    orv::QtRenderer renderer(console.ui());
    dialogs.renderer = &renderer;
    // The event log and command line stay in view below the pages, never on top of them.
    renderer.dockAtBottom(orv::ui::kPanelResources[int(orv::ui::PanelId::CMDPANEL)].name);
    orv::HeadlessHarness harness(console, dialogs, stdout);
    QElapsedTimer clockSinceProbe;
    qint64 worstLateMs = 0;
    int probes = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worstLateMs = std::max(worstLateMs, clockSinceProbe.restart() - 10);
        ++probes;
    });
    harness.extraVerb = [&](const std::string& verb, const std::string& file) {
        if (verb == ":latency") {
            const int ms = std::atoi(file.c_str());
            worstLateMs = 0;
            probes = 0;
            clockSinceProbe.start();
            probe.start(10);
            QElapsedTimer span;
            span.start();
            while (span.elapsed() < ms)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            probe.stop();
            std::fprintf(stdout, "LATENCY worst=%lld ms over %d probes\n", (long long)worstLateMs,
                         probes);
            std::fflush(stdout);
            return true;
        }
        if (verb != ":screenshot" || file.empty()) return false;
        renderer.flush();
        QApplication::processEvents();
        QMainWindow* main = renderer.mainWindow();
        // The screen, not the widget: the window manager's title bar is part of what an
        // operator sees.
        QScreen* screen = main ? main->screen() : nullptr;
        QRect frame = main ? main->frameGeometry() : QRect();
        bool saved =
            screen && screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                          .save(QString::fromStdString(file));
        dialogs.pictured();
        std::fprintf(stdout, "SCREENSHOT %s %s\n", file.c_str(), saved ? "saved" : "failed");
        std::fflush(stdout);
        return true;
    };
    if (auto status = console.start()) return *status;
    harness.onDone = [](int status) { QApplication::exit(status); };
    for (std::string line; std::getline(std::cin, line);)
        harness.addLine(line);
    harness.endOfInput();
    return QApplication::exec();
}
