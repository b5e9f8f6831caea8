#pragma once
// Reads scripts and schedules as the console's runner would, with the console's own
// interpreter, encoder and databases, and reports each line the console would refuse, without
// connecting or sending anything.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace orv {

class Console;

class ScriptCheck {
  public:
    struct Finding {
        std::string where; // file:line
        std::string message;
        bool note = false; // a note (a hazardous command) is no problem
    };

    // `console` has been started on the mission directory; its encoder is put into recording
    // mode with a recorder that keeps nothing, so no command leaves it.
    ScriptCheck(Console& console, std::string workDir);

    // A script (.cmd) or, by its extension, a schedule (.sch); the scripts it starts and the
    // schedules it loads are checked too, each once.
    void checkFile(const std::filesystem::path& file);
    const std::vector<Finding>& findings() const { return m_findings; }
    bool problems() const;
    // Hazard confirmations the console asked for while encoding, kept by the dialogs.
    std::vector<std::string> hazardTexts;

  private:
    void checkScript(const std::filesystem::path& file);
    void checkSchedule(const std::filesystem::path& file);
    void checkLine(std::string raw, const std::string& where);
    void checkKeyword(const std::string& squeezed, const std::string& raw,
                      const std::string& where);
    void checkCondition(const std::string& squeezed, const std::string& raw, bool isIf,
                        const std::string& where);
    void encode(const std::string& raw, const std::string& where);
    void problem(const std::string& where, const std::string& message);
    std::string shown(const std::filesystem::path& file) const;

    Console& m_console;
    std::string m_workDir;
    std::vector<Finding> m_findings;
    std::set<std::filesystem::path> m_checked;
    std::vector<std::string> m_red; // red event-log lines of the line being checked
};

} // namespace orv
