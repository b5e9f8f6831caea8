/*
 * Writes texts as one-line quoted words and reads them back. ScriptWords cuts a line into words
 * but leaves quotes and escapes in place, so a caller can tell a quoted word from a bare one
 * before unquoted() decodes it.
 */
#include "main/HeadlessText.h"

namespace orv {

std::string quoted(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '\n')
            s += "\\n";
        else if (c == '"')
            s += "\\\"";
        else if (c == '\\')
            s += "\\\\";
        else if (c == '\033')
            s += "\\e";
        else
            s.push_back(c);
    }
    return s + "\"";
}

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
} // namespace

std::string_view ScriptWords::rest() {
    std::size_t at = 0;
    while (at < m_rest.size() && isSpace(m_rest[at]))
        ++at;
    m_rest.remove_prefix(at);
    return m_rest;
}

std::string_view ScriptWords::next() {
    std::string_view s = rest();
    std::size_t end = 0;
    if (!s.empty() && s[0] == '"') {
        // An escaped character is skipped, so \" does not end the word. A final backslash can move
        // end past the size, hence the >= below.
        for (end = 1; end < s.size() && s[end] != '"'; ++end)
            if (s[end] == '\\') ++end;
        // Nothing is consumed, so atEnd() stays false and tells an open quote from the end of the
        // line.
        if (end >= s.size()) return {}; // not closed
        ++end;
    } else {
        while (end < s.size() && !isSpace(s[end]))
            ++end;
    }
    m_rest.remove_prefix(end);
    return s.substr(0, end);
}

std::string unquoted(std::string_view word) {
    if (word.size() < 2 || word.front() != '"' || word.back() != '"') return std::string(word);
    word = word.substr(1, word.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c == '\\' && i + 1 < word.size()) {
            c = word[++i];
            c = c == 'n' ? '\n' : c == 'e' ? '\033' : c;
        }
        text.push_back(c);
    }
    return text;
}

} // namespace orv
