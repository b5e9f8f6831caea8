#pragma once
// Texts in the operator script and the transcript: a text is written in double quotes with
// \" \\ \n and \e (the escape character) escaped, so that one line holds it whatever it contains.

#include <string>
#include <string_view>

namespace orv {

// "text" with quotes, backslashes, line breaks and escape characters escaped.
std::string quoted(std::string_view text);

// The words of a script line, one after the other. A word runs to the next white space; a word
// that starts with a double quote runs to its closing quote and keeps its quotes.
class ScriptWords {
  public:
    explicit ScriptWords(std::string_view line) : m_rest(line) {}

    // The next word as written; empty at the end of the line or when a quote is not closed.
    std::string_view next();
    // The rest of the line after the words taken, without the white space before it.
    std::string_view rest();
    bool atEnd() { return rest().empty(); }

  private:
    std::string_view m_rest;
};

// The text a word stands for: a quoted word without its quotes and escapes, any other as it is.
std::string unquoted(std::string_view word);

} // namespace orv
