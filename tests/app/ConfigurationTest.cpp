#include "app/Configuration.h"
#include "tlm/CountDecompression.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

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
    for (int line = 1; line <= 28; ++line) {
        std::string v = std::to_string(line);
        if (line == 5) v = "-3600";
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
    ASSERT_EQ(c.missingLines.size(), 12u);
    EXPECT_EQ(c.missingLines.front(), 17);
    EXPECT_EQ(c.missingLines.back(), 28);
    EXPECT_EQ(c.smtpServer, "");
    EXPECT_EQ(c.reconnectionsBeforePause, 0);
}

TEST(CountDecompression, maps_codes_to_counts) {
    constexpr auto t = makeCountDecompressionTable();
    struct Case {
        int code, count;
    } cases[] = {{0, 0},   {31, 31}, {32, 32},  {33, 34},
                 {47, 62}, {48, 64}, {64, 128}, {255, 507904}};
    for (const Case& c : cases)
        EXPECT_EQ(t[c.code], c.count) << c.code;
}

} // namespace
} // namespace orv
