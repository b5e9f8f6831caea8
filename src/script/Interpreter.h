#pragma once
// The keyword interpreter of typed and scripted lines. Keywords are recognised when their text
// occurs in the squeezed line and the line begins with the keyword's first letter; the first
// keyword of the table that matches is executed.

#include <string>

namespace orv {

class Console;

class Interpreter {
  public:
    explicit Interpreter(Console& console) : m_console(console) {}

    // True when the line was handled; otherwise the not-sent report has been given.
    bool InterpretLine(const std::string& squeezed, const std::string& raw);

  private:
    bool rec(const std::string& squeezed);

    Console& m_console;
};

} // namespace orv
