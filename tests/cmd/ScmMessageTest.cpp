/*
 * Types command lines and edits header fields, then checks the bytes that reach the fake link, the
 * log and the ARR state. A line becomes a packet that is held until the number in the PACKETS
 * field is reached; then the message is written and the console waits for its ARR. A failed send
 * gives the sequence counts back and leaves the console idle. An accepted field commit drops
 * packets still under assembly, so the tests set PACKETS before they type.
 */
#include "cmd/CommandFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Scm.h"

namespace orv::test {
namespace {

namespace F = ui::SCM_HEADER;
using Bytes = std::vector<std::uint8_t>;

class ScmMessageTest : public CommandFixture {
  protected:
    std::string headerText(std::size_t from, std::size_t n) {
        // Reads the newest message, so one must have been written: back() on an empty vector is
        // undefined.
        auto& m = m_link.written.back();
        return std::string(m.begin() + from, m.begin() + from + n);
    }
};

TEST_F(ScmMessageTest, one_packet_message_is_141_bytes_with_its_header_fields) {
    startWithLink();
    type("/CMD");
    ASSERT_EQ(m_link.written.size(), 1u);
    const Bytes& m = m_link.written[0];
    // 132 header characters, the 0x0C and one packet of 8 bytes make 141. The length field says
    // 000127 because it leaves out the first 14 bytes (type, length and sequence number): 141 -
    // 14.
    EXPECT_EQ(m.size(), 141u);
    EXPECT_EQ(headerText(0, 60), "SCM-0001270001"
                                 "00"
                                 "000"
                                 "VANTOR"
                                 "EA"
                                 "01"
                                 "0000000000000"
                                 "-------------"
                                 "-----");
    EXPECT_EQ(headerText(60, 8), "00000000");
    // A typed command carries level 0's name, which start-up sets.
    EXPECT_EQ(headerText(68, 32), std::string(23, ' ') + "NO SCRIPT");
    // Both names are right-aligned in 32 characters: 23 blanks before NO SCRIPT, 29 before CMD.
    EXPECT_EQ(headerText(100, 32), std::string(29, ' ') + "CMD");
    EXPECT_EQ(m[132], 0x0C);
    // Logged green as text and hexadecimal, and its packet waits for verification.
    EXPECT_EQ(m_logged.back().color, colors::Green);
    // The hexadecimal text runs from the 0x0C straight into the packet. There 0001 is the number
    // of bytes after the six-byte packet header, less one, and A8 brings the byte sum to 0x200,
    // whose low byte is 0.
    EXPECT_NE(takeLogTexts().back().find("0C1280C0000001A805"), std::string::npos);
    EXPECT_EQ(ui().GetLabelFromIndex(ui::VERIFY::VERIFY_LIST, 0), "1280C0000001A805");
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Waiting);
    EXPECT_EQ(ui().GetCtrlNumber(ui::VERIFY::UNVERIFIED), 1);
}

TEST_F(ScmMessageTest, two_packets_per_message_send_once_on_the_second_line) {
    startWithLink();
    ASSERT_EQ(commit(F::PACKETS, "02"), 0);
    type("/CMD");
    EXPECT_TRUE(m_link.written.empty());
    type("/CMD 7");
    ASSERT_EQ(m_link.written.size(), 1u);
    // The packet of CMD has 8 bytes and that of CMD 7 one more for the parameter, so the length is
    // 133 + 17 - 14 = 136.
    EXPECT_EQ(headerText(4, 10), "0001360001");
    EXPECT_EQ(lastPackets().size(), 17u);
    EXPECT_EQ(verifyCount(), 2);
}

TEST_F(ScmMessageTest, sequence_number_9999_is_followed_by_0000) {
    startWithLink();
    // The number stands at offset 10, after four characters of type and six of length. It is
    // raised before the message goes out, so the stored 9999 is sent as 0000.
    std::memcpy(m_console->scmHeader().header().data() + 10, "9999", 4);
    type("/CMD");
    EXPECT_EQ(headerText(10, 4), "0000");
}

TEST_F(ScmMessageTest, a_waiting_console_refuses_typed_lines_until_the_next_tick_after_success) {
    startWithLink();
    type("/CMD");
    type("/CMD");
    EXPECT_EQ(field(), "WAITING FOR ARR; COMMAND NOT SENT!");
    EXPECT_EQ(m_link.written.size(), 1u);
    replyArr(0);
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Success);
    // The reply alone brings the state to Success; a tick is needed to reach Idle, where typed
    // lines are taken again.
    m_console->Tick();
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Idle);
    type("/CMD");
    EXPECT_EQ(m_link.written.size(), 2u);
}

TEST_F(ScmMessageTest, without_a_connection_the_message_is_not_sent_and_counts_come_back) {
    startWithLink();
    m_link.open = false;
    m_link.connectSucceeds = false;
    ASSERT_EQ(commit(F::PACKETS, "02"), 0);
    type("/CMD");
    type("/CMD");
    // The first line fills half the message without using the link, so the connection is tried
    // once, on the second line.
    EXPECT_EQ(m_link.reconnects, 1);
    auto texts = takeLogTexts();
    // Two packets of 8 bytes give a length of 133 + 16 - 14 = 135.
    EXPECT_EQ(texts.back().rfind("NOT SENT! SCM-000135", 0), 0u) << texts.back();
    EXPECT_EQ(texts.back().size(), std::string("NOT SENT! ").size() + 145);
    EXPECT_EQ(m_logged.back().color, colors::Red);
    EXPECT_EQ(scmField(F::COUNT_A), "0");
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Idle);
    // Neither packet of the lost message reaches the verification list with a later one.
    m_link.open = true;
    ASSERT_EQ(commit(F::PACKETS, "01"), 0);
    type("/CMD");
    // Had the two lost packets stayed pending, the list would show 3 here.
    EXPECT_EQ(verifyCount(), 1);
}

TEST_F(ScmMessageTest, a_socket_write_error_is_shown_and_logged) {
    startWithLink();
    m_link.writeResult = WriteFailed;
    type("/CMD");
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().title, "Socket write error!");
    EXPECT_EQ(m_dialogs.shown.back().text, " -8  WriteFailed");
    auto texts = takeLogTexts();
    ASSERT_GE(texts.size(), 2u);
    // The error line comes just before the NOT SENT! line and is in capitals, while the dialog
    // keeps the mixed case.
    EXPECT_EQ(texts[texts.size() - 2], "SOCKET WRITE ERROR!  -8  WRITEFAILED");
    EXPECT_EQ(texts.back().rfind("NOT SENT! ", 0), 0u);
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Idle);
    EXPECT_EQ(verifyCount(), 0);
}

TEST_F(ScmMessageTest, saving_on_appends_the_message_to_the_svc_file) {
    startWithLink();
    m_console->scmAssembler().setSavingCommands(true);
    type("/CMD");
    const std::string& name = m_console->recording().scmFileName();
    ASSERT_FALSE(name.empty());
    std::string saved = readFile(name);
    // After a single send the file must equal that message byte for byte, including the 0x0C and
    // the zero bytes of the packet.
    EXPECT_EQ(saved, std::string(m_link.written[0].begin(), m_link.written[0].end()));
}

TEST_F(ScmMessageTest, seconds_field_sets_the_secondary_header_flag) {
    startWithLink();
    // The 13 digits are year 2002, day of year 171 and time 23:50:00. Committing them also sets
    // the flag, without a commit of SEC_HEADER.
    ASSERT_EQ(commit(F::SECONDS, "2002171235000"), 0);
    EXPECT_EQ(scmField(F::SEC_HEADER), "1");
    EXPECT_EQ(m_console->scmHeader().settings().secondaryHeader, 1u);
    // 20 June 2002 23:50:00 UTC
    EXPECT_EQ(m_console->scmHeader().settings().seconds, 1024617000u);
    ASSERT_EQ(commit(F::SECONDS, "0000000000000"), 0);
    EXPECT_EQ(scmField(F::SEC_HEADER), "0");
    EXPECT_EQ(m_console->scmHeader().settings().secondaryHeader, 0u);
    EXPECT_EQ(m_console->scmHeader().settings().seconds, 0u);
}

TEST(ScmSeconds, day_of_year_leap_years_and_time_offset) {
    // 1 January 2002 is 1009843200. Day 171 adds 170 full days, 14688000 seconds, and 23:50:00
    // adds 85800, which makes 1024617000.
    EXPECT_EQ(ScmHeaderPanel::secondsValue("2002171235000", 0), 1024617000u);
    EXPECT_EQ(ScmHeaderPanel::secondsValue("2004060000000", 0), 1078012800u); // 29 February 2004
    EXPECT_EQ(ScmHeaderPanel::secondsValue("2003060000000", 0), 1046476800u); // 1 March 2003
    // The offset is subtracted from the converted time: 1024617000 - 1000.
    EXPECT_EQ(ScmHeaderPanel::secondsValue("2002171235000", 1000), 1024616000u);
}

TEST_F(ScmMessageTest, refused_fields_change_nothing_and_say_the_rule) {
    startWithLink();
    ASSERT_EQ(commit(F::PACKETS, "02"), 0);
    type("/CMD"); // a message under assembly
    // Several values sit just past their limit: 86401 after 86400, 256 after a byte, 16384 after
    // fourteen bits. VANT and SCM are too short by two characters and by one, and x is not a
    // number.
    struct Case {
        int control;
        const char* value;
        const char* error;
    } cases[] = {
        {F::DELTA_TIMEOUT, "86401", "Should be 5 Characters\n00000 to 86400\nDashes=not used"},
        {F::SH_SPARE, "300", "Should be < 256"},
        {F::SUBSECONDS, "256", "Should be < 256"},
        {F::VERSION, "9", "Should be <= 7"},
        {F::COUNT_C, "16384", "Should be <= 16383"},
        {F::FACILITY_ID, "VANT", "Should be 6 characters\neg:VANTOR"},
        {F::MSG_TYPE, "SCM", "Should be 4 Characters\nFill:-"},
        {F::SEQ_FLAGS, "x", "Should be between 0 and 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commit(c.control, c.value), 1) << c.value;
        ASSERT_FALSE(m_dialogs.shown.empty());
        EXPECT_EQ(m_dialogs.shown.back().title, "Error!");
        EXPECT_EQ(m_dialogs.shown.back().text, c.error);
    }
    // The packet under assembly survived the refusals: the next line completes the message.
    type("/CMD");
    // One packet was waiting and PACKETS is 2, so a single further line sends the message. The
    // checks below show that the refused values did not get into its header or the settings.
    ASSERT_EQ(m_link.written.size(), 1u);
    EXPECT_EQ(headerText(19, 6), "VANTOR");
    EXPECT_EQ(headerText(0, 4), "SCM-");
    EXPECT_EQ(m_console->scmHeader().settings().version, 0u);
}

TEST_F(ScmMessageTest, accepted_commit_discards_the_message_under_assembly) {
    startWithLink();
    ASSERT_EQ(commit(F::PACKETS, "02"), 0);
    type("/CMD");
    // Five dashes pass although they are not a number, because they mean that the timeout is not
    // used.
    EXPECT_EQ(commit(F::DELTA_TIMEOUT, "-----"), 0);
    EXPECT_EQ(commit(F::FACILITY_ID, "QLDRSX"), 0);
    type("/CMD");
    // The commits dropped the first packet, so the second line is packet one of two and nothing
    // goes out yet.
    EXPECT_TRUE(m_link.written.empty());
    type("/CMD");
    ASSERT_EQ(m_link.written.size(), 1u);
    EXPECT_EQ(headerText(19, 6), "QLDRSX");
    // Three lines were typed, but the dropped packet does not enter the list.
    EXPECT_EQ(verifyCount(), 2);
}

TEST_F(ScmMessageTest, help_buttons_show_their_titles_and_texts) {
    startWithLink();
    int scm = panel(ui::PanelId::SCM_HEADER);
    ui().fireControlEvent({scm, F::COUNT_B_HELP, EventKind::Commit, 0, 0});
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().title, "Sequence Count");
    EXPECT_EQ(m_dialogs.shown.back().text, "14 bit Binary\nDecimal range = 0 to 16,383; This is "
                                           "incremented automatically\nwhen there is no "
                                           "secondary header and enable time is set.");
    ui().fireControlEvent({scm, F::SH_SPARE_HELP, EventKind::Commit, 0, 0});
    EXPECT_EQ(m_dialogs.shown.back().title, "Spare");
}

} // namespace
} // namespace orv::test
