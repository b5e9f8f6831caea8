#pragma once
// The command line of the command panel: Enter, Escape, Up and F12 with a ten-line history, and
// the classification of a typed line into a command, a remark, a remark sent to the instrument,
// or a keyword line for the script interpreter.

#include "rt/UiEvent.h"

#include <array>
#include <string>
#include <string_view>

namespace orv {

class Commanding;
class Console;

class CommandLine {
  public:
    static constexpr int kHistorySlots = 10;

    CommandLine(Console& console, Commanding& commanding)
        : m_console(console), m_commanding(commanding) {}

    int CmdLine(const UiEvent& event);

    // The common report for a line that was not sent.
    void ReportNotSent(std::string_view line);

    // The raw line up to its first ";", without blanks, tabs and "(", in lower case.
    static std::string squeeze(std::string_view raw);
    static bool isCommandLine(std::string_view squeezed);

    const std::string& historySlot(int i) const { return m_history[i]; }

  private:
    void enter();
    void recall();
    void clearHistory();
    void setField(std::string_view text);
    std::string field() const;
    void EncodeCommandLine(const std::string& raw);
    bool InterpretLine(const std::string& squeezed, const std::string& raw);

    Console& m_console;
    Commanding& m_commanding;
    std::array<std::string, kHistorySlots> m_history;
    int m_writeIndex = 0;
    int m_recallIndex = 0;
    bool m_historyFull = false;
};

} // namespace orv
