// orvalet: the operator console. Takes no options; its working directory is the mission
// directory (cfg/, database/, log/, cmd/, scm/).

#include "console/Console.h"
#include "ui/EmbeddedResources.h"
#include "ui/PanelId.h"
#include "ui/qt/QtDialogs.h"
#include "ui/qt/QtRenderer.h"

#include "ui/qt/ConsoleFont.h"
#include <QtWidgets/QApplication>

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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
