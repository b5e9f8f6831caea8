/*
 * Checks how a typed command line becomes a packet, by comparing the bytes that reach the link. A
 * packet is a six-byte header, an optional six-byte secondary header, a checksum and the data; the
 * header fields come from the SCM panel, which the tests set with commit(). A sent command
 * occupies the handler until its reply is dealt with, so tests that send several call replyArr(0)
 * and Tick() in between. Refused or cancelled lines must leave both the link and the counters
 * untouched.
 */
#include "cmd/CommandEncoder.h"
#include "cmd/CommandFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Scm.h"

namespace orv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CommandEncoderRules, numbers_append_bytes_by_value_and_written_width) {
    // Numbers follow C notation and go low byte first. Leading zeros can add bytes: 010 is octal 8
    // in one byte, 0010 the same value in two. Negative values carry an extra sign byte, so -200
    // becomes 38 FF FF. No more than four bytes are kept, which cuts 0x123456789 to 89 67 45 23,
    // and ten zeros give no byte at all.
    struct Case {
        const char* token;
        Bytes bytes;
    } cases[] = {
        {"10", {0x0A}},
        {"010", {0x08}},
        {"0010", {0x08, 0x00}},
        {"1000", {0xE8, 0x03}},
        {"0x3E8", {0xE8, 0x03}},
        {"0x03E8", {0xE8, 0x03}},
        {"-1", {0xFF, 0xFF}},
        {"-200", {0x38, 0xFF, 0xFF}},
        {"0000", {0x00, 0x00}},
        {"0", {0x00}},
        {"0000000000", {}},
        {"0x12", {0x12}},
        {"0x123456", {0x56, 0x34, 0x12}},
        {"70000", {0x70, 0x11, 0x01}},
        {"-100000", {0x60, 0x79, 0xFE}},
        {"0x123456789", {0x89, 0x67, 0x45, 0x23}},
    };
    for (const Case& c : cases) {
        auto v = CommandEncoder::readCInteger(c.token);
        // Stops here if the token was not read as a number, because the value is dereferenced
        // below.
        ASSERT_TRUE(v) << c.token;
        Bytes out;
        CommandEncoder::appendNumber(out, *v, c.token);
        EXPECT_EQ(out, c.bytes) << c.token;
    }
    EXPECT_FALSE(CommandEncoder::readCInteger("NOP"));
    EXPECT_FALSE(CommandEncoder::readCInteger("-"));
    EXPECT_FALSE(CommandEncoder::readCInteger("\"AB\""));
}

// The check works on each token by itself: 0178 fails because it starts with a zero and contains
// an 8, while in "0 9" the 9 is a separate decimal number. The x of 0x09 makes it hexadecimal.
TEST(CommandEncoderRules, octal_check_refuses_eight_and_nine_after_a_leading_zero) {
    EXPECT_TRUE(CommandEncoder::failsOctalCheck("/CMD 09"));
    EXPECT_TRUE(CommandEncoder::failsOctalCheck("/CMD 1 0178"));
    EXPECT_FALSE(CommandEncoder::failsOctalCheck("/CMD 0x09"));
    EXPECT_FALSE(CommandEncoder::failsOctalCheck("/CMD 90 017"));
    EXPECT_FALSE(CommandEncoder::failsOctalCheck("/CMD 0 9"));
}

class CommandEncoderTest : public CommandFixture {};

TEST_F(CommandEncoderTest, type_zero_and_type_one_packets_match_the_reference_bytes) {
    startWithLink();
    ASSERT_EQ(commit(ui::SCM_HEADER::TYPE, "0"), 0);
    type("/CMD");
    EXPECT_EQ(lastPackets(), (Bytes{0x02, 0x80, 0xC0, 0x00, 0x00, 0x01, 0xB8, 0x05}));
    replyArr(0);
    m_console->Tick();
    ASSERT_EQ(commit(ui::SCM_HEADER::TYPE, "1"), 0);
    // Returns the counter to 0, so that the two packets differ only in the type bit 0x10 and in
    // the checksum, which is lower by the same amount.
    ASSERT_EQ(commit(ui::SCM_HEADER::COUNT_A, "0"), 0);
    type("/CMD");
    EXPECT_EQ(lastPackets(), (Bytes{0x12, 0x80, 0xC0, 0x00, 0x00, 0x01, 0xA8, 0x05}));
}

TEST_F(CommandEncoderTest, parameters_strings_and_nested_macros_append_in_walking_order) {
    startWithLink();
    struct Case {
        // The lines also show that the slash, the case of the name and extra spaces make no
        // difference.
        const char* line;
        Bytes data; // after the checksum
    } cases[] = {
        {"/CMD 10 010 \"AB\"", {0x05, 0x0A, 0x08, 0x41, 0x42}},
        {"/DEEP 0x03E8", {0x00, 0x07, 0xE8, 0x03}},
        {"cmd NAMETAG", {0x02, 'V', 'N'}},
        {"/ cmd   -200", {0x05, 0x38, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        type(c.line);
        Bytes p = lastPackets();
        ASSERT_GE(p.size(), 7u) << c.line;
        EXPECT_EQ(Bytes(p.begin() + 7, p.end()), c.data) << c.line;
        EXPECT_EQ(p[0], 0x12);
        EXPECT_EQ(p[1], 0x80);
        // The length byte counts the data only, without the checksum.
        EXPECT_EQ(p[5], c.data.size()) << c.line;
        // The checksum is chosen so that all bytes of the packet add up to a multiple of 256.
        unsigned sum = 0;
        for (auto b : p)
            sum += b;
        EXPECT_EQ(sum % 256, 0u) << c.line;
        replyArr(0);
        m_console->Tick();
    }
}

TEST_F(CommandEncoderTest, the_counter_after_16383_is_zero) {
    startWithLink();
    // The largest value of the 14-bit counter. With both flag bits set, 0x3FFF is sent as FF FF,
    // and the zero that follows as C0 00.
    ASSERT_EQ(commit(ui::SCM_HEADER::COUNT_A, "16383"), 0);
    type("/CMD");
    Bytes first = lastPackets();
    replyArr(0);
    m_console->Tick();
    type("/CMD");
    Bytes second = lastPackets();
    EXPECT_EQ(first[2], 0xFF); // flags 3 and the upper six bits of 16383
    EXPECT_EQ(first[3], 0xFF);
    EXPECT_EQ(second[2], 0xC0);
    EXPECT_EQ(second[3], 0x00);
    // The panel shows the next count to be used: 16383 and 0 are spent, so it is 1.
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "1");
    // The verification list keeps the count the first packet was sent with.
    EXPECT_EQ(ui().GetValueFromIndex(ui::VERIFY::VERIFY_LIST, 0), 16383);
}

TEST_F(CommandEncoderTest, counters_follow_secondary_header_and_enable_time) {
    startWithLink();
    // An enable time moves the command from counter A to counter B; with a secondary header time
    // set as well, the next one uses counter D.
    ASSERT_EQ(commit(ui::SCM_HEADER::ENABLE_TIME, "2014161120000"), 0);
    type("/CMD");
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_B), "1");
    replyArr(0);
    m_console->Tick();
    ASSERT_EQ(commit(ui::SCM_HEADER::SECONDS, "2002171235000"), 0);
    ASSERT_EQ(commit(ui::SCM_HEADER::SUBSECONDS, "5"), 0);
    type("/CMD");
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_D), "1");
    Bytes p = lastPackets();
    // Six header bytes, six of secondary header, the checksum and one data byte.
    ASSERT_EQ(p.size(), 14u);
    EXPECT_EQ(p[0], 0x1A); // type 1 and the secondary header flag
    EXPECT_EQ(p[5], 7);    // six header bytes and one data byte
    std::uint32_t seconds = ScmHeaderPanel::secondsValue("2002171235000", 0);
    // Unlike command parameters, the seconds are written high byte first.
    EXPECT_EQ(Bytes(p.begin() + 6, p.begin() + 12),
              (Bytes{std::uint8_t(seconds >> 24), std::uint8_t(seconds >> 16),
                     std::uint8_t(seconds >> 8), std::uint8_t(seconds), 5, 0}));
    EXPECT_EQ(p[13], 0x05);
    EXPECT_EQ(m_console->commanding().counters().lastType(), 4);
}

TEST_F(CommandEncoderTest, bad_checksum_mode_makes_the_sum_one) {
    startWithLink();
    // The flag makes the checksum one too high, so the remainder is 1 instead of 0.
    m_console->encoder().scriptFlags().badChecksum = true;
    type("/CMD 1000");
    unsigned sum = 0;
    for (auto b : lastPackets())
        sum += b;
    EXPECT_EQ(sum % 256, 1u);
}

TEST_F(CommandEncoderTest, command_byte_order_exchanges_header_words_after_the_checksum) {
    startWithLink();
    m_console->config().commandByteOrder = 1;
    ASSERT_EQ(commit(ui::SCM_HEADER::TYPE, "0"), 0);
    type("/CMD");
    // The bytes of each header pair change places, so 02 80 becomes 80 02, while checksum and data
    // stay put. The checksum is still B8, as a sum does not depend on order.
    EXPECT_EQ(lastPackets(), (Bytes{0x80, 0x02, 0x00, 0xC0, 0x01, 0x00, 0xB8, 0x05}));
}

TEST_F(CommandEncoderTest, refused_lines_say_why_and_send_nothing) {
    startWithLink();
    struct Case {
        // An empty report means that the wording is not compared; the line must still be logged in
        // red.
        std::string line, report;
    } cases[] = {
        {"/identifier 5", "/IDENTIFIER 5 IS NOT A VALID COMMAND!"},
        {"/CMD 09", "/CMD 09 IS NOT A VALID COMMAND! 8 AND 9 NOT VALID OCTAL!"},
        {"/NOSUCH", "/NOSUCH IS NOT RECOGNIZED!"},
        {"/CMD 5 ; note", "/CMD 5 ; NOTE IS NOT RECOGNIZED!"},
        {"/LOOP", "/LOOP IS NOT RECOGNIZED!"},
        {"/CMD \"open", "/CMD \"OPEN IS NOT RECOGNIZED!"},
        {"/" + std::string(1000, 'x'), "/" + std::string(1000, 'X') + " IS NOT RECOGNIZED!"},
        {"/CMD \"" + std::string(3000, 'q') + "\"", ""},
    };
    for (const Case& c : cases) {
        takeLogTexts();
        type(c.line);
        auto texts = takeLogTexts();
        ASSERT_FALSE(texts.empty()) << c.line;
        if (!c.report.empty()) {
            EXPECT_EQ(texts.back(), c.report);
        }
        EXPECT_EQ(m_logged.back().color, colors::Red) << c.line;
    }
    // None of the refused lines wrote anything, and none used up a count.
    EXPECT_TRUE(m_link.written.empty());
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "0");
}

TEST_F(CommandEncoderTest, hazardous_commands_ask_and_yes_cancels) {
    startWithLink();
    // The question is whether to cancel, so yes stops the command and no sends it.
    m_dialogs.answers = {"yes"};
    type("/RESET");
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().title, "WARNING!");
    EXPECT_EQ(m_dialogs.shown.back().text, "RESET IS HAZARDOUS!\nDO YOU WANT TO CANCEL?");
    EXPECT_EQ(takeLogTexts().back(), "/RESET WAS CANCELED BY USER!");
    EXPECT_TRUE(m_link.written.empty());

    m_dialogs.answers = {"no"};
    type("/reset");
    // The dialog repeats the name as it was typed, here in lower case.
    EXPECT_EQ(m_dialogs.shown.back().text, "reset IS HAZARDOUS!\nDO YOU WANT TO CANCEL?");
    EXPECT_EQ(m_link.written.size(), 1u);
}

TEST_F(CommandEncoderTest, a_running_script_asks_once_for_a_repeated_hazardous_command) {
    startWithLink();
    writeFile("cmd/resets.cmd", "/RESET\n/RESET\n/RESET\n");
    type("start resets");
    for (int i = 0; i < 3; ++i) {
        // An answer is ready in every round, so an unwanted second question would not stall the
        // script but show up in the dialog count below.
        m_dialogs.answers = {"no"};
        // The first tick lets the script send its next line; the one after the reply frees the
        // handler for the line that follows.
        m_console->Tick();
        replyArr(0);
        m_console->Tick();
    }
    EXPECT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_link.written.size(), 3u);
}

} // namespace
} // namespace orv::test
