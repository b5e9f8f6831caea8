#pragma once
// The console's settings: 28 values read by position from cfg/orvalet.cfg, plus our optional
// lines from 29 on (see docs/configuration.md).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct Configuration {
    static constexpr int kLineCount = 28;

    std::string commandHost;               // 1
    int telemetryPort = 0;                 // 2
    int commandPort = 0;                   // 3
    int commandByteOrder = 0;              // 4
    long timeOffset = 0;                   // 5
    int packetByteOrder = 0;               // 6
    int relayPort = 0;                     // 7
    std::string quickCommandFile;          // 8
    int arrTimeout = 0;                    // 9
    int scmServerPort = 0;                 // 10
    int scmByteOrder = 0;                  // 11
    int showCommandCount = 0;              // 12
    std::string telemetryHost;             // 13
    int partnerScmTimeout = 0;             // 14
    std::uint8_t graceCount = 0;           // 15
    std::uint8_t persistence = 0;          // 16, at most 60
    std::string smtpServer;                // 17
    std::string senderAddress;             // 18
    std::string recipientAddress;          // 19
    std::array<std::string, 4> eepromBase; // 20-23
    std::string ramBase;                   // 24
    std::string sequenceAreaBase;          // 25, hexadecimal without prefix
    int recordAtFirstFrame = 0;            // 26
    int reconnectionsBeforePause = 0;      // 27
    int silencePartnerLimits = 0;          // 28

    // The value texts as read, by line (index 0 = line 1), our optional lines included.
    std::vector<std::string> values;
    // Lines 1-28 the file did not have.
    std::vector<int> missingLines;

    std::string_view value(int line) const;
};

// The value of one configuration line: the text after the first "=", leading blanks skipped, up
// to the first blank, ";" or end of line. No "=" gives an empty value.
std::string configurationValue(std::string_view line);

// The C library's decimal conversion: leading blanks and a sign, then digits; anything else is 0.
long decimalValue(std::string_view text);

// Reads the file; nullopt when it cannot be opened.
std::optional<Configuration> readConfiguration(const std::string& path);
Configuration parseConfiguration(std::string_view text);

} // namespace orv
