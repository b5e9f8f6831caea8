#include "FuzzConsole.h"

#include <cstdlib>
#include <filesystem>

namespace orv::fuzz {

FuzzConsole::FuzzConsole(Dialogs& dialogs) {
    char tmpl[] = "/tmp/orvalet-fuzz.XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    std::filesystem::copy(ORVALET_MISSION_DIR, dir, std::filesystem::copy_options::recursive);
    m_console = std::make_unique<Console>(
        ConsoleEnvironment{dialogs, m_clock, m_resources, dir.string(), true, 0});
    if (m_console->start()) std::abort();
    m_console->eventLog().setFileLogging(false);
}

} // namespace orv::fuzz
