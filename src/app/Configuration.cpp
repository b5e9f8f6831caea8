/*
 * Turns the configuration text into numbers and strings by line position; the names before the
 * equals sign are not looked at. Each line is first reduced to its value text, and the typed
 * fields are then filled from those texts. Bad numbers do not stop the parse.
 */
#include "app/Configuration.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orv {

std::string_view Configuration::value(int line) const {
    // The view points into values, so it lasts only while that vector is unchanged. A line outside
    // the file gives an empty view.
    return line >= 1 && line <= int(values.size()) ? std::string_view(values[line - 1])
                                                   : std::string_view();
}

std::string configurationValue(std::string_view line) {
    auto eq = line.find('=');
    if (eq == std::string_view::npos) return {};
    std::size_t i = eq + 1;
    // For "port = 25 ; mail" this skips to the 2, and the loop below stops at the blank after the
    // 5, leaving "25".
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ';' &&
           line[end] != '\r' && line[end] != '\n')
        ++end;
    // Value buffers hold 160 characters.
    return std::string(line.substr(i, std::min<std::size_t>(end - i, 159)));
}

long decimalValue(std::string_view text) {
    std::string s(text);
    return std::strtol(s.c_str(), nullptr, 10);
}

Configuration parseConfiguration(std::string_view text) {
    Configuration c;
    std::size_t start = 0;
    while (start < text.size()) {
        // Blank and comment lines count too, so inserting one shifts every later setting. A final
        // line break adds no extra line.
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        c.values.push_back(configurationValue(text.substr(start, nl - start)));
        start = nl + 1;
    }
    // Must run before the resize below, after which an absent line looks the same as an empty one.
    for (int line = int(c.values.size()) + 1; line <= Configuration::kLineCount; ++line) {
        c.missingLines.push_back(line);
    }
    if (c.values.size() < std::size_t(Configuration::kLineCount))
        c.values.resize(Configuration::kLineCount);

    auto num = [&](int line) { return decimalValue(c.value(line)); };
    auto text255 = [&](int line, std::size_t max) {
        return std::string(c.value(line).substr(0, max));
    };
    c.commandHost = text255(1, 255);
    c.telemetryPort = int(num(2));
    c.commandPort = int(num(3));
    c.commandByteOrder = int(num(4));
    c.timeOffset = num(5);
    c.packetByteOrder = int(num(6));
    c.relayPort = int(num(7));
    c.quickCommandFile = std::string(c.value(8));
    c.arrTimeout = int(num(9));
    c.scmServerPort = int(num(10));
    c.scmByteOrder = int(num(11));
    c.showCommandCount = int(num(12));
    c.telemetryHost = text255(13, 255);
    c.partnerScmTimeout = int(num(14));
    c.graceCount = static_cast<std::uint8_t>(num(15)); // one byte, as the grace counter is
    // Both the full number and its byte are tested below: 300 would wrap to 44 but is caught by
    // the first test, and -1 wraps to 255 and is caught by the second.
    long persistence = num(16);
    // Stored as a byte, and never more than 60.
    c.persistence = static_cast<std::uint8_t>(persistence);
    if (persistence > 60 || c.persistence > 60) c.persistence = 60;
    c.smtpServer = text255(17, 51);
    c.senderAddress = text255(18, 51);
    c.recipientAddress = text255(19, 51);
    for (int i = 0; i < 4; ++i)
        c.eepromBase[i] = text255(20 + i, 7);
    c.ramBase = text255(24, 7);
    c.sequenceAreaBase = std::string(c.value(25));
    c.recordAtFirstFrame = int(num(26));
    c.reconnectionsBeforePause = int(num(27));
    c.silencePartnerLimits = int(num(28));
    return c;
}

std::optional<Configuration> readConfiguration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parseConfiguration(text.str());
}

} // namespace orv
