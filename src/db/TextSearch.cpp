/*
 * Provides the text searches, word and column splitting, and number parsing that the table loaders
 * build on. Functions that return a string_view point into their argument, so the caller's text
 * must outlive the result. Letter case is handled for ASCII only.
 */
#include "db/TextSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orv {

std::size_t findNoCase(std::string_view hay, std::string_view needle) {
    // An empty name matches at position 0, so a table search for it hits the first row.
    if (needle.empty()) return 0;
    // Without this test the unsigned subtraction below would wrap to a huge value.
    if (needle.size() > hay.size()) return std::string_view::npos;
    const char first = asciiLower(needle[0]);
    const std::size_t last = hay.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (asciiLower(hay[i]) != first) continue;
        std::size_t k = 1;
        while (k < needle.size() && asciiLower(hay[i + k]) == asciiLower(needle[k]))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

std::string lowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

std::string upperCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string_view firstWord(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && isBlankChar(s[b]))
        ++b;
    std::size_t e = b;
    while (e < s.size() && !isBlankChar(s[e]))
        ++e;
    return s.substr(b, e - b);
}

// Trailing blanks stay: "SET  a b " gives "a b ".
std::string_view afterFirstWord(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && isBlankChar(s[b]))
        ++b;
    while (b < s.size() && !isBlankChar(s[b]))
        ++b;
    while (b < s.size() && isBlankChar(s[b]))
        ++b;
    return s.substr(b);
}

// Columns count from 0 and tabs are not merged: in "a", tab, tab, "c", column 1 is empty and
// column 2 is "c". A missing column is also empty.
std::string_view tabColumn(std::string_view line, int k) {
    std::size_t start = 0;
    for (int i = 0; i < k; ++i) {
        const std::size_t t = line.find('\t', start);
        if (t == std::string_view::npos) return {};
        start = t + 1;
    }
    const std::size_t end = line.find('\t', start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

namespace {
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any base, so a character that is no digit ends the number.
    return 99;
}
} // namespace

// Follows C prefixes: "0x1F" is 31 and "017" is 15. On failure, value and used are left untouched.
bool parseCInteger(std::string_view s, long long& value, std::size_t* used) {
    std::size_t i = 0;
    while (i < s.size() && isBlankChar(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '0') {
        base = 8;
        // The prefix counts only with a hexadecimal digit after it; "0x" alone reads as 0 with one
        // character used.
        if (i + 2 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X') && digitValue(s[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }
    const std::size_t digitsStart = i;
    // Unsigned, so that too many digits wrap instead of overflowing a signed type.
    unsigned long long v = 0;
    while (i < s.size() && digitValue(s[i]) < base) {
        v = v * unsigned(base) + unsigned(digitValue(s[i]));
        ++i;
    }
    if (i == digitsStart) return false;
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (used) *used = i;
    return true;
}

double parseAtof(std::string_view s) {
    char buf[128];
    std::size_t i = 0;
    while (i < s.size() && isBlankChar(s[i]))
        ++i;
    // atof needs a terminating zero, which a string_view does not promise, so up to 127 characters
    // are copied.
    const std::size_t n = std::min<std::size_t>(s.size() - i, sizeof buf - 1);
    if (n > 0) std::memcpy(buf, s.data() + i, n);
    buf[n] = '\0';
    return std::atof(buf);
}

long long parseAtoi(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlankChar(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    // The bound stops reading before v * 10 could overflow. Text without digits gives 0, and
    // "12abc" gives 12.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < (1LL << 50))
        v = v * 10 + (s[i++] - '0');
    return negative ? -v : v;
}

// One blank replaces each tab, so character positions stay the same.
std::string tabsToBlanks(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\t') c = ' ';
    return out;
}

} // namespace orv
