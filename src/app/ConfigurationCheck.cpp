/*
 * Compares the first 28 configuration values with the form each line should hold, and returns a
 * warning for each that does not fit. checkConfiguration() pairs a line with its table row and
 * asks problem() for a reason, where an empty text means the value fits. Nothing is corrected
 * here: the parsed fields stay as they are, so some warnings say which number a bad text was read
 * as.
 */
#include "app/ConfigurationCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orv {

namespace {

// Base takes decimal digits, or "0x" followed by hexadecimal ones; Hex takes hexadecimal digits
// without a prefix. Signed allows a leading plus or minus.
enum class Form { Host, Port, Decimal, Signed, Count, FileName, Address, Base, Hex };

struct Setting {
    const char* name;
    Form form;
    // Other forms leave these at 0, and problem() does not look at them.
    long low = 0, high = 0; // Count: the range the console keeps
};

// Lines 1-28, in order.
constexpr Setting kSettings[Configuration::kLineCount] = {
    {"MOC command host", Form::Host},
    {"MOC telemetry port", Form::Port},
    {"MOC command port", Form::Port},
    {"command byte order", Form::Decimal},
    {"time offset", Form::Signed},
    {"packet byte order", Form::Decimal},
    {"relay port", Form::Port},
    {"quick-command file", Form::FileName},
    {"ARR time-out", Form::Count, 1, 127},
    {"SCM server port", Form::Port},
    {"SCM byte order", Form::Decimal},
    {"show command count", Form::Decimal},
    {"MOC telemetry host", Form::Host},
    {"partner SCM time-out", Form::Decimal},
    {"start-up grace count", Form::Count, 0, 255},
    {"limit persistence", Form::Count, 0, 60},
    {"SMTP server", Form::Host},
    {"sender address", Form::Address},
    {"recipient address", Form::Address},
    {"EEPROM bank 0 base", Form::Base},
    {"EEPROM bank 1 base", Form::Base},
    {"EEPROM bank 2 base", Form::Base},
    {"EEPROM bank 3 base", Form::Base},
    {"RAM base", Form::Base},
    {"stored-sequence base", Form::Hex},
    {"record from first frame", Form::Decimal},
    {"reconnections before pause", Form::Decimal},
    {"silence partner limits", Form::Decimal},
};

template <typename Pred> bool allOf(std::string_view s, Pred pred) {
    // Empty text fails on purpose, since all_of alone would accept it. The cast matters because
    // the character tests are undefined for negative char values.
    return !s.empty() && std::all_of(s.begin(), s.end(), [&](char ch) {
        return pred(static_cast<unsigned char>(ch)) != 0;
    });
}

bool isDecimal(std::string_view v, bool signedAllowed) {
    // A sign on its own leaves nothing behind and so is not a number.
    if (signedAllowed && !v.empty() && (v[0] == '-' || v[0] == '+')) v.remove_prefix(1);
    return allOf(v, [](int ch) { return std::isdigit(ch); });
}

bool isHex(std::string_view v) {
    return allOf(v, [](int ch) { return std::isxdigit(ch); });
}

bool isHostName(std::string_view v) {
    // A host name or address; a bare number is a neighbouring line's value.
    return !isDecimal(v, false) && allOf(v, [](int ch) {
        return std::isalnum(ch) || ch == '.' || ch == '-' || ch == '_' || ch == ':';
    });
}

// Why the value does not fit, or empty when it does.
std::string problem(const Setting& s, std::string_view v) {
    // Handled first, so the checks below can count on at least one character. Numeric forms also
    // mention the 0 that the parser stored.
    if (v.empty()) {
        bool numeric = s.form == Form::Port || s.form == Form::Decimal || s.form == Form::Signed ||
                       s.form == Form::Count;
        return numeric ? "is empty, read as 0" : "is empty";
    }
    switch (s.form) {
    case Form::Host:
        return isHostName(v) ? "" : "does not look like a host name or address";
    case Form::Address:
        return v.find('@') != std::string_view::npos ? "" : "does not look like a mail address";
    case Form::FileName:
        return v.find('.') != std::string_view::npos && !isDecimal(v, false)
                   ? ""
                   : "does not look like a file name";
    case Form::Hex:
        return isHex(v) ? "" : "is not a hexadecimal number";
    case Form::Base:
        // A bare "0x" is too short for this branch and fails the decimal test below.
        if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
            return isHex(v.substr(2)) ? "" : "is not a hexadecimal number";
        return isDecimal(v, false) ? "" : "is not a number";
    case Form::Signed:
        return isDecimal(v, true) ? ""
                                  : "is not a number, read as " + std::to_string(decimalValue(v));
    case Form::Decimal:
    case Form::Port:
    case Form::Count:
        break;
    }
    // "12ab" is reported as read as 12, and "abc" as read as 0, because the conversion stops at
    // the first character that is not a digit.
    if (!isDecimal(v, false)) return "is not a number, read as " + std::to_string(decimalValue(v));
    long n = std::strtol(std::string(v).c_str(), nullptr, 10);
    if (s.form == Form::Port && n > 65535) return "is not a port number (0 to 65535)";
    // An ARR time-out of "200" gives "is out of range (1 to 127)"; both limits themselves are
    // allowed.
    if (s.form == Form::Count && (n < s.low || n > s.high))
        return "is out of range (" + std::to_string(s.low) + " to " + std::to_string(s.high) + ")";
    return "";
}

} // namespace

std::vector<std::string> checkConfiguration(const Configuration& c) {
    std::vector<std::string> warnings;
    for (int line = 1; line <= Configuration::kLineCount; ++line) {
        // The parser pads absent lines with empty values, which would be reported here as empty
        // although missingLines already names them.
        if (std::find(c.missingLines.begin(), c.missingLines.end(), line) != c.missingLines.end())
            continue;
        // The table starts at index 0 and lines at 1, so the order of the rows must match the
        // file's lines.
        const Setting& s = kSettings[line - 1];
        std::string_view v = c.value(line);
        std::string why = problem(s, v);
        if (why.empty()) continue;
        warnings.push_back("cfg/orvalet.cfg line " + std::to_string(line) + " (" + s.name +
                           "): \"" + std::string(v) + "\" " + why);
    }
    return warnings;
}

} // namespace orv
