/*
 * Builds a throwaway mission folder from the sample's database and an altered copy of its
 * configuration, then starts a console on it. The folder has to be complete before the console is
 * constructed, and it lives as long as the BenchConsole that owns it.
 */
#include "bench/BenchMission.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace orv::bench {

namespace {

// A mission directory like the sample one, in a temporary folder.
std::filesystem::path makeMission(const char* name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("orvalet-" + std::string(name) + "-bench-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same name and id may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "cfg");
    fs::create_directories(dir / "log");
    fs::copy(std::string(ORVALET_MISSION_DIR) + "/database", dir / "database",
             fs::copy_options::recursive);
    // The sample's configuration with its ports 0.
    std::ifstream sample(std::string(ORVALET_MISSION_DIR) + "/cfg/orvalet.cfg");
    std::ofstream cfg(dir / "cfg/orvalet.cfg");
    int line = 0;
    // Ports are recognised by line position, counted from 1, not by key: inserting a line near the
    // top of the sample file means changing these numbers.
    for (std::string l; std::getline(sample, l);) {
        ++line;
        cfg << (line == 2 || line == 3 || line == 7 || line == 10 ? "port = 0" : l) << "\n";
    }
    std::ofstream quick(dir / "cfg/cmd1.cfg");
    for (int i = 1; i <= 16; ++i)
        quick << "rem quick " << i << "\n";
    return dir;
}

} // namespace

BenchConsole::BenchConsole(const char* name) : m_dir(makeMission(name)) {
    m_console = std::make_unique<Console>(
        ConsoleEnvironment{m_dialogs, m_clock, m_resources, m_dir.string(), true, 0});
    m_started = !m_console->start();
}

BenchConsole::~BenchConsole() {
    // The console goes first, so that it no longer exists when its folder is deleted.
    m_console.reset();
    std::filesystem::remove_all(m_dir);
}

} // namespace orv::bench
