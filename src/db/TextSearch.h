#pragma once
// Text helpers shared by the database readers. Every name search of the databases is a
// case-blind substring search in the C locale; these are the one implementation of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

inline char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Position of the first occurrence of needle in hay ignoring letter case, or npos. An empty
// needle is found at 0, as strstr finds it.
std::size_t findNoCase(std::string_view hay, std::string_view needle);
inline bool containsNoCase(std::string_view hay, std::string_view needle) {
    return findNoCase(hay, needle) != std::string_view::npos;
}
bool equalsNoCase(std::string_view a, std::string_view b);
std::string lowerCopy(std::string_view s);
std::string upperCopy(std::string_view s);

inline bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first whitespace-delimited word (as scanf's %s reads it); empty when there is none.
std::string_view firstWord(std::string_view s);
// The text after the first word, leading whitespace skipped.
std::string_view afterFirstWord(std::string_view s);

// Column k of a tab-separated line (consecutive tabs give empty columns); empty past the end.
std::string_view tabColumn(std::string_view line, int k);

// C's "%i": optional sign, then decimal, 0x hexadecimal or leading-zero octal, after leading
// whitespace. Returns false when no digit could be read; `used` is the characters consumed.
bool parseCInteger(std::string_view s, long long& value, std::size_t* used = nullptr);
// atof on a text that need not be terminated: leading whitespace, then the longest number.
double parseAtof(std::string_view s);
// atoi: leading whitespace, optional sign, decimal digits; 0 when none.
long long parseAtoi(std::string_view s);

// Every tab replaced by a blank.
std::string tabsToBlanks(std::string_view s);

} // namespace orv
