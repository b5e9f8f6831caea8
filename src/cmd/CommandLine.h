#pragma once
// The command line of the command panel: Enter, Escape, Up and F12 with a ten-line history, and
// the classification of a typed line into a command, a remark, a remark sent to the instrument,
// or a keyword line for the script interpreter.

#include "rt/UiEvent.h"

#include <array>
#include <string>
#include <string_view>

namespace orv {

class Console;

class CommandLine {
  public:
    static constexpr int kHistorySlots = 10;

    explicit CommandLine(Console& console) : m_console(console) {}

    int CmdLine(const UiEvent& event);

    // The common report for a line that was not sent.
    void ReportNotSent(std::string_view line);

    // The raw line up to its first ";", without blanks, tabs and "(", in lower case.
    static std::string squeeze(std::string_view raw);
    static bool isCommandLine(std::string_view squeezed);

    // Flags shared with the encoder and the script interpreter.
    bool sremFlag() const { return m_srem; }
    void setSremFlag(bool on) { m_srem = on; }
    bool canceledFlag() const { return m_canceled; }
    void setCanceledFlag(bool on) { m_canceled = on; }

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
    std::array<std::string, kHistorySlots> m_history;
    int m_writeIndex = 0;
    int m_recallIndex = 0;
    bool m_historyFull = false;
    bool m_srem = false;
    bool m_canceled = false;
};

} // namespace orv
