#pragma once
// The keyword interpreter of typed and scripted lines. Keywords are recognised when their text
// occurs in the squeezed line and the line begins with the keyword's first letter; the first
// keyword of the table that matches is executed.

#include "cmd/LineInterpreter.h"

#include <string>

namespace orv {

class CommandLine;
class Services;

class Interpreter : public LineInterpreter {
  public:
    Interpreter(Services& services, CommandLine& commandLine)
        : m_services(services), m_commandLine(commandLine) {}

    bool InterpretLine(const std::string& squeezed, const std::string& raw) override;
    void clearInterpreterStatus() override {}
    void scriptCanceled() override {}
    void pauseScriptQueue() override;

  private:
    bool rec(const std::string& squeezed);

    Services& m_services;
    CommandLine& m_commandLine;
};

} // namespace orv
