#include "FuzzConsole.h"

#include "ui/panels/Cmdbox.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QHostInfo>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Present in a build measuring coverage (scripts/fuzz-coverage): writes the counts, which the
// profile runtime would otherwise write after the early end below.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

namespace orv::fuzz {

namespace {

bool inputRunning = false;

void endBetweenInputs() {
    if (inputRunning) return;
    if (__llvm_profile_write_file) __llvm_profile_write_file();
    std::fflush(nullptr);
    std::_Exit(0);
}

// Sockets and timers need an application object; closed sockets are deleted by its event loop.
// It lives to the end of the process, past the host lookups Qt's pooled threads may still run.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "orvalet-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    // The host-lookup manager exists from now, so that the handler registered after it runs
    // before its destruction.
    (void)QHostInfo::fromName(QStringLiteral("127.0.0.1"));
    std::atexit(endBetweenInputs);
}

// The mission copy goes when the process ends: a campaign in fork mode starts thousands.
std::filesystem::path missionCopy;
void removeMissionCopy() {
    std::error_code ec;
    std::filesystem::remove_all(missionCopy, ec);
}

} // namespace

InputScope::InputScope() {
    inputRunning = true;
}
InputScope::~InputScope() {
    inputRunning = false;
}

FuzzConsole::FuzzConsole(Dialogs& dialogs) {
    ensureApplication();
    char tmpl[] = "/tmp/orvalet-fuzz.XXXXXX";
    m_directory = mkdtemp(tmpl);
    missionCopy = m_directory;
    std::atexit(removeMissionCopy);
    const std::filesystem::path& dir = m_directory;
    std::filesystem::copy(ORVALET_MISSION_DIR, dir, std::filesystem::copy_options::recursive);
    m_console = std::make_unique<Console>(
        ConsoleEnvironment{dialogs, m_clock, m_resources, dir.string(), true, 0});
    if (m_console->start()) std::abort();
    m_console->eventLog().setFileLogging(false);
    // Whatever an input switches on must not reach a program of the machine: the MOC links go
    // to a port nothing listens on, the servers to ports the system picks.
    Configuration& c = m_console->config();
    c.telemetryHost = c.commandHost = "127.0.0.1";
    c.telemetryPort = c.commandPort = kRefusingPort;
    c.relayPort = c.scmServerPort = 0;
}

void FuzzConsole::afterInput() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UserInterface& ui = m_console->ui();
    if (ui.GetNumListItems(ui::CMDPANEL::EVENT_LOG) > kEventListKept)
        ui.ClearListCtrl(ui::CMDPANEL::EVENT_LOG);
}

} // namespace orv::fuzz
