/*
 * Checks how the text of the configuration file becomes settings, which warnings those settings
 * raise, and how count codes expand. Parsing goes by line number, not by label, so the tests build
 * their texts line by line. The check works on the parsed result, and its tests start from a
 * sample that raises no warning and change one thing at a time.
 */
#include "app/Configuration.h"
#include "app/ConfigurationCheck.h"
#include "tlm/CountDecompression.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The value starts after the first "=", so "Host = a=b" keeps its second one. Leading blanks are
// skipped, and a blank, tab, semicolon or CR ends it. A line without "=" gives an empty value.
TEST(Configuration, value_is_the_first_word_after_the_equals_sign) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"Port = 16001", "16001"},
        {"Port =16001;comment", "16001"},
        {"Port =   16001 and more", "16001"},
        {"Host = a=b", "a=b"},
        {"no equals sign", ""},
        {"Empty =   ", ""},
        {"Tab =\tx\ty", "x"},
        {"CRLF = 7\r", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(configurationValue(c.line), c.value) << c.line;
}

TEST(Configuration, values_convert_by_their_line_rules) {
    std::string text;
    // Most lines carry their own number as value, so a setting read from the wrong line shows up
    // at once.
    for (int line = 1; line <= 28; ++line) {
        std::string v = std::to_string(line);
        if (line == 5) v = "-3600";
        // The byte keeps the remainder: 300 - 256 = 44. The persistence on the next line is
        // limited instead, not wrapped.
        if (line == 15) v = "300";     // a byte: 300 wraps to 44
        if (line == 16) v = "200";     // clamped to 60
        if (line == 20) v = "0x1FFFF"; // seven characters, stored whole
        if (line == 9) v = "abc";      // not a number: 0
        text += "label " + std::to_string(line) + " = " + v + " ; comment\n";
    }
    Configuration c = parseConfiguration(text);
    EXPECT_TRUE(c.missingLines.empty());
    EXPECT_EQ(c.commandHost, "1");
    EXPECT_EQ(c.telemetryPort, 2);
    EXPECT_EQ(c.timeOffset, -3600);
    EXPECT_EQ(c.arrTimeout, 0);
    EXPECT_EQ(c.graceCount, 44);
    EXPECT_EQ(c.persistence, 60);
    EXPECT_EQ(c.eepromBase[0], "0x1FFFF");
    EXPECT_EQ(c.silencePartnerLimits, 28);
}

TEST(Configuration, persistence_up_to_sixty_stays_and_short_files_leave_lines_empty) {
    Configuration c = parseConfiguration("a=1\nb=2\nc=3\nd=4\ne=5\nf=6\ng=7\nh=8\ni=9\nj=10\n"
                                         "k=11\nl=12\nm=13\nn=14\no=15\np=60\n");
    EXPECT_EQ(c.persistence, 60);
    // Sixteen lines are given, so 17 to 28 are missing, twelve in all. Their text settings stay
    // empty and their numbers 0.
    ASSERT_EQ(c.missingLines.size(), 12u);
    EXPECT_EQ(c.missingLines.front(), 17);
    EXPECT_EQ(c.missingLines.back(), 28);
    EXPECT_EQ(c.smtpServer, "");
    EXPECT_EQ(c.reconnectionsBeforePause, 0);
}

// The sample mission's values, one per line.
std::vector<std::string> sampleValues() {
    // The value at index i belongs to line i + 1, so the order and the count of 28 must be kept.
    return {"127.0.0.1",
            "16001",
            "16002",
            "0",
            "0",
            "0",
            "16003",
            "cmd1.cfg",
            "10",
            "16004",
            "0",
            "1",
            "127.0.0.1",
            "10",
            "5",
            "2",
            "mail.example",
            "o@localhost",
            "p@localhost",
            "0x10000",
            "0x20000",
            "0x30000",
            "0x40000",
            "32768",
            "6000",
            "0",
            "3",
            "0"};
}

// The number in the label is for the reader only; a value's position in the list decides its line.
// The trailing note makes each value end before a comment.
std::string configurationText(const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += "setting " + std::to_string(i + 1) + " = " + values[i] + " ; note\n";
    return text;
}

TEST(ConfigurationCheck, says_which_line_holds_a_value_unlike_its_setting_and_why) {
    // The unchanged sample must raise nothing, or the single warnings expected below would not
    // stand alone.
    EXPECT_TRUE(checkConfiguration(parseConfiguration(configurationText(sampleValues()))).empty());
    struct Case {
        int line;
        const char* value;
        const char* warning;
    } cases[] = {
        {2, "abc", "line 2 (MOC telemetry port): \"abc\" is not a number, read as 0"},
        {3, "16002x", "line 3 (MOC command port): \"16002x\" is not a number, read as 16002"},
        {7, "70000", "line 7 (relay port): \"70000\" is not a port number (0 to 65535)"},
        {9, "0", "line 9 (ARR time-out): \"0\" is out of range (1 to 127)"},
        {16, "61", "line 16 (limit persistence): \"61\" is out of range (0 to 60)"},
        {5, "-3600", ""},
        {5, "-1h", "line 5 (time offset): \"-1h\" is not a number, read as -1"},
        {1, "16001",
         "line 1 (MOC command host): \"16001\" does not look like a host name or "
         "address"},
        {13, "", "line 13 (MOC telemetry host): \"\" is empty"},
        {14, "", "line 14 (partner SCM time-out): \"\" is empty, read as 0"},
        {8, "10", "line 8 (quick-command file): \"10\" does not look like a file name"},
        {18, "localhost",
         "line 18 (sender address): \"localhost\" does not look like a mail "
         "address"},
        {20, "0x1G000", "line 20 (EEPROM bank 0 base): \"0x1G000\" is not a hexadecimal number"},
        {24, "8000", ""},
        {25, "0x6000", "line 25 (stored-sequence base): \"0x6000\" is not a hexadecimal number"},
        {25, "6a0F", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> values = sampleValues();
        values[c.line - 1] = c.value;
        std::vector<std::string> warnings =
            checkConfiguration(parseConfiguration(configurationText(values)));
        std::vector<std::string> expected;
        // An empty warning marks a value that must be accepted. Comparing whole lists also rules
        // out a second warning caused by the same change.
        if (*c.warning) expected.push_back(std::string("cfg/orvalet.cfg ") + c.warning);
        EXPECT_EQ(warnings, expected) << c.line << " " << c.value;
    }
}

TEST(ConfigurationCheck,
     a_deleted_line_is_seen_where_the_values_shift_and_missing_lines_are_not_repeated) {
    std::vector<std::string> values = sampleValues();
    values.erase(values.begin() + 7); // the quick-command file
    std::vector<std::string> warnings =
        checkConfiguration(parseConfiguration(configurationText(values)));
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.front(),
              "cfg/orvalet.cfg line 8 (quick-command file): \"10\" does not look like a file name");
    for (const std::string& w : warnings)
        EXPECT_EQ(w.find("line 28 "), std::string::npos) << w;
}

TEST(CountDecompression, maps_codes_to_counts) {
    constexpr auto t = makeCountDecompressionTable();
    struct Case {
        // Codes up to 31 stand for themselves. Above that the low four bits plus 16 are shifted
        // left by the high four bits less one: 33 gives 17 << 1 = 34, and 255 gives 31 << 14 =
        // 507904.
        int code, count;
    } cases[] = {{0, 0},   {31, 31}, {32, 32},  {33, 34},
                 {47, 62}, {48, 64}, {64, 128}, {255, 507904}};
    for (const Case& c : cases)
        EXPECT_EQ(t[c.code], c.count) << c.code;
}

} // namespace
} // namespace orv
