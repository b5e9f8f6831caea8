#pragma once
// A fresh console per test: a copy of a small mission directory in a temporary folder, a clock
// that stands still, and dialogs answered from a queue and remembered.

#include "console/Console.h"
#include "rt/Clock.h"
#include "rt/Dialogs.h"
#include "ui/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

struct DialogRecord {
    std::string kind, title, text;
};

class ScriptedDialogs : public Dialogs {
  public:
    std::deque<std::string> answers;
    std::vector<DialogRecord> shown;
    // Runs while a message popup is open, as the operator reads it.
    std::function<void()> whileMessageOpen;

    void message(std::string_view title, std::string_view text) override;
    bool confirm(std::string_view title, std::string_view text) override;
    std::string prompt(std::string_view title, std::string_view text, int maxLength) override;
    FileSelection selectFile(std::string_view directory, std::string_view pattern,
                             std::string_view title, bool save,
                             std::string_view suggestedName) override;
    bool printPanel(int panel, std::string_view title) override;

  private:
    std::string next();
};

struct LoggedLine {
    Rgb color;
    std::string line; // as the .log file has it, without CR LF
};

// 10 June 2014, 17:27:00 local time.
std::int64_t epochOf(int year, int month, int day, int hour, int minute, int second = 0);

class ConsoleFixture : public ::testing::Test {
  protected:
    ConsoleFixture();
    ~ConsoleFixture() override;

    // Writes the sample configuration and quick-command file (override lines before start()).
    void writeMission();
    void writeFile(const std::string& relative, const std::string& text);
    std::string readFile(const std::string& relative) const;
    std::vector<std::string> logFiles() const; // names in log/, sorted
    // Makes the console; start() runs start-up and expects it to keep running.
    Console& makeConsole();
    Console& start();

    UserInterface& ui() { return m_console->ui(); }
    int panel(ui::PanelId id) { return m_console->panel(id); }
    // The text of the event-log lines logged since the last call (without date and time).
    std::vector<std::string> takeLogTexts();

    std::filesystem::path m_dir;
    std::vector<std::string> m_configLines;
    int m_tickPeriodMs = 0; // above 0: the console's own timer ticks with that period
    ManualClock m_clock;
    ScriptedDialogs m_dialogs;
    EmbeddedResourceSource m_resources;
    std::unique_ptr<Console> m_console;
    std::vector<LoggedLine> m_logged;
    std::size_t m_taken = 0;
};

} // namespace orv::test
