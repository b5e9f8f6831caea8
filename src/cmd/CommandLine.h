#pragma once
// The command line of the command panel: Enter, Escape, Up and F12 with a ten-line history, and
// the classification of a typed line into a command, a remark, a remark sent to the instrument,
// or a keyword line for the script interpreter.

#include "rt/UiEvent.h"

#include <array>
#include <string>
#include <string_view>

namespace orv {

class ArrHandler;
class CommandEncoder;
class Commanding;
class LineInterpreter;
class Services;

class CommandLine {
  public:
    static constexpr int kHistorySlots = 10;

    CommandLine(Services& services, Commanding& commanding, CommandEncoder& encoder,
                const ArrHandler& arr, LineInterpreter& interpreter)
        : m_services(services), m_commanding(commanding), m_encoder(encoder), m_arr(arr),
          m_interpreter(interpreter) {}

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
    bool InterpretLine(const std::string& squeezed, std::string& raw);

    Services& m_services;
    Commanding& m_commanding;
    CommandEncoder& m_encoder;
    const ArrHandler& m_arr;
    LineInterpreter& m_interpreter;
    std::array<std::string, kHistorySlots> m_history;
    int m_writeIndex = 0;
    int m_recallIndex = 0;
    bool m_historyFull = false;
};

} // namespace orv
