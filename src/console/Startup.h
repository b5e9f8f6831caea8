#pragma once
// Start-up, in its fixed order: panels with the splash panel's progress lamps, configuration,
// quick commands, databases, recording files, then the event loop's timer.

#include <optional>
#include <string>
#include <vector>

namespace orv {

class DisplayLayouts;
class QuickCommandPanel;
class RecordingFiles;
class Services;

class Startup {
  public:
    static constexpr const char* kVersionLabel = "ORVALET 06-10-2014";

    Startup(Services& services, QuickCommandPanel& quickCommands, RecordingFiles& recording,
            DisplayLayouts& layouts)
        : m_services(services), m_quickCommands(quickCommands), m_recording(recording),
          m_layouts(layouts) {}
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

    Services& m_services;
    QuickCommandPanel& m_quickCommands;
    RecordingFiles& m_recording;
    DisplayLayouts& m_layouts;
    int m_lampsLit = 0;
    bool m_quitAtOnce = false;
    std::vector<std::string> m_databaseWarnings; // logged once the event-log file is open
    int m_exitStatus = 0;
};

} // namespace orv
