// orvalet-screenshot: the console in its real windows, driven by an operator script like the
// headless console, with one more verb:
//   :screenshot FILE.png     repaint now and save the main window as an image
// Used by scripts/screenshots under a virtual X display.

#include "app/Console.h"
#include "main/HeadlessDialogs.h"
#include "main/HeadlessHarness.h"
#include "ui/EmbeddedResources.h"
#include "ui/qt/QtRenderer.h"

#include <QtGui/QFont>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    std::string workDir = ".";
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--workdir") && i + 1 < argc) workDir = argv[++i];

    QApplication app(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 10));
    orv::HeadlessDialogs dialogs(stdout);
    orv::SystemClock clock;
    orv::EmbeddedResourceSource resources;
    orv::Console console(orv::ConsoleEnvironment{dialogs, clock, resources, workDir, false, 0});
    orv::QtRenderer renderer(console.ui());
    orv::HeadlessHarness harness(console, dialogs, stdout);
    harness.extraVerb = [&](const std::string& verb, const std::string& file) {
        if (verb != ":screenshot" || file.empty()) return false;
        renderer.flush();
        QApplication::processEvents();
        QMainWindow* main = renderer.mainWindow();
        // The screen, not the widget: the window manager's title bar is part of what an
        // operator sees.
        QScreen* screen = main ? main->screen() : nullptr;
        QRect frame = main ? main->frameGeometry() : QRect();
        bool saved = screen && screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                   .save(QString::fromStdString(file));
        std::fprintf(stdout, "SCREENSHOT %s %s\n", file.c_str(), saved ? "saved" : "failed");
        std::fflush(stdout);
        return true;
    };
    if (auto status = console.start()) return *status;
    harness.onDone = [](int status) { QApplication::exit(status); };
    for (std::string line; std::getline(std::cin, line);) harness.addLine(line);
    harness.endOfInput();
    return QApplication::exec();
}
