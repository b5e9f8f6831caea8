#pragma once
// Start-up, in its fixed order: panels with the splash panel's progress lamps, configuration,
// quick commands, databases, recording files, then the event loop's timer.

#include <optional>

namespace orv {

class Console;

class Startup {
  public:
    explicit Startup(Console& console) : m_console(console) {}
    // nullopt: running; otherwise the program ends with that status.
    std::optional<int> run();

  private:
    bool loadPanels();
    void lightNextLamp();
    bool readConfiguration();
    bool readQuickCommands();
    bool readDatabases();
    void openRecordingFiles();
    void showConsole();

    Console& m_console;
    int m_lampsLit = 0;
    bool m_quitAtOnce = false;
    int m_exitStatus = 0;
};

} // namespace orv
