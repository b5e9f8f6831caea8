// Event records (APID 514) and text messages (APID 576) on the instrument's two panels.

#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace orv::test {
namespace {

using Packet = std::array<std::uint8_t, 272>;
constexpr std::uint32_t kJune5 = 1401989258; // 2014 JUN  5 17:27:38 UTC
// The same moment as kJune5 in the form the panels print, so the two must be changed together.
constexpr const char* kTime = "2014 JUN  5 17:27:38";

// Packets are built byte by byte and handed straight to the console's packet handler; the tests
// then read the lines of the two text boxes.
class EventPacketsTest : public ConsoleFixture {
  protected:
    void SetUp() override { start(); }

    // Record r starts at byte 14 + 8 * r with its type and three data bytes, followed by four
    // bytes of time. Record 0 therefore has its time in bytes 18 to 21, and record 25, the last
    // one used here, ends at byte 221.
    static void put(Packet& p, int record, std::initializer_list<std::uint8_t> bytes) {
        std::size_t at = std::size_t(14 + 8 * record);
        for (std::uint8_t b : bytes)
            p[at++] = b;
        at = std::size_t(14 + 8 * record + 4);
        // The highest byte of the time goes first.
        for (int s : {24, 16, 8, 0})
            p[at++] = std::uint8_t(kJune5 >> s);
    }
    void events(const Packet& p) { m_console->eventPackets().ShowEventPacket(p.data()); }
    void message(const Packet& p) { m_console->eventPackets().ShowMessagePacket(p.data()); }
    // This is a reference to the control's own lines, so it also shows lines that are added later.
    const std::vector<std::string>& eventLines() {
        return ui().control(ui::EVENT_PAGE::EVENT_TEXT).lines;
    }
    const std::vector<std::string>& messageLines() {
        return ui().control(ui::MESSAGE_PAGE::MSG_TEXT).lines;
    }
    static std::string at(std::string rest) { return std::string(kTime) + " " + rest; }
};

// The third byte of a record is the one looked up: the error code, the low part of the APID or the
// sequence number.
TEST_F(EventPacketsTest, each_record_type_gives_its_line) {
    Packet p{};
    put(p, 0, {1, 0x11, 7, 0x33});    // error 7, not 17
    put(p, 1, {2, 0x03, 0x01, 0x00}); // command of APID 201
    put(p, 2, {3, 0x00, 0x05, 0x00}); // sequence 5
    put(p, 3, {9, 0x0A, 0x0B, 0x0C}); // a type without a name
    put(p, 4, {1, 0x00, 99, 0x00});   // an error code with no row
    put(p, 5, {2, 0x00, 0x7E, 0x00}); // APID 27E: no command line names it
    // Drops what start-up logged, so that the check at the end sees only the lines of these
    // packets.
    takeLogTexts();
    events(p);
    EXPECT_EQ(eventLines(), (std::vector<std::string>{
                                at("ERR 11 07 33 E007 7 Table load address error"),
                                at("CMD 03 01 00 IDPUTable"),
                                at("SEQ 05 "),
                                at("09 0A 0B 0C "),
                                at("ERR 00 63 00 Unrecognized error!"),
                                at("CMD 00 7E 00 Can't Find APID!"),
                            }));
    // The packet is shown twice but the log holds a single line, so an unknown type is reported
    // once and not for each record.
    events(p);
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{
                                  "EVENT RECORD OF UNKNOWN TYPE 09 SHOWN AS ITS FOUR BYTES"}));
}

TEST_F(EventPacketsTest, an_error_code_takes_the_first_row_with_it_between_tabs) {
    // E017 and "see 7" both contain a 7 but not alone between tabs. The tabs of the row that is
    // found are shown as spaces.
    m_console->databases().setErrorDatabase("Name\tCode\tMessage\nE017\t17\tSeventeen\n"
                                            "Note\tsee 7\tnot this\nE007\t7\tSeven\tagain\n");
    Packet p{};
    put(p, 0, {1, 0x00, 7, 0x00});
    events(p);
    EXPECT_EQ(eventLines(), (std::vector<std::string>{at("ERR 00 07 00 E007 7 Seven again")}));
}

// The top bit of the byte chooses between two ranges: 0x05 stands for APID 205 and 0x85 for 305.
TEST_F(EventPacketsTest, command_records_look_up_the_apid_of_their_byte) {
    const struct {
        std::uint8_t byte;
        const char* name;
    } cases[] = {{0x81, "QLDHV"}, {0x05, "IDPUMag"}, {0x80, "QLDSystem"}};
    for (const auto& c : cases)
        EXPECT_EQ(m_console->eventPackets().commandName(c.byte), c.name) << int(c.byte);
    // 0x85 -> 305: a line whose second word holds 305 in any letter case.
    m_console->databases().setCommandDatabase("X\nQldFive 0X305 ;0\n");
    EXPECT_EQ(m_console->eventPackets().commandName(0x85), "QldFive");
    EXPECT_EQ(m_console->eventPackets().commandName(0x05), "");
}

TEST_F(EventPacketsTest, a_first_record_of_type_zero_adds_nothing_even_with_overrun) {
    Packet p{};
    // Byte 270 marks an overrun.
    p[270] = 1;
    events(p);
    EXPECT_TRUE(eventLines().empty());
}

// The overrun line follows each record, not the packet, so 26 records give 52 lines. Record 25
// prints as hexadecimal 19. Without the mark the second packet adds 26 lines, which makes 78.
TEST_F(EventPacketsTest, twenty_six_records_with_overrun_give_fifty_two_lines) {
    Packet p{};
    for (int r = 0; r < 26; ++r)
        put(p, r, {3, 0, std::uint8_t(r), 0});
    p[270] = 1;
    events(p);
    ASSERT_EQ(eventLines().size(), 52u);
    EXPECT_EQ(eventLines()[50], at("SEQ 19 "));
    EXPECT_EQ(eventLines()[51], "Event Packet Overrun");
    p[270] = 0;
    events(p);
    EXPECT_EQ(eventLines().size(), 78u);
}

TEST_F(EventPacketsTest, the_event_box_drops_its_first_fifty_lines_past_306) {
    for (int i = 0; i < 306; ++i)
        ui().InsertTextBoxLine(ui::EVENT_PAGE::EVENT_TEXT, -1, "line " + std::to_string(i));
    Packet p{};
    put(p, 0, {3, 0, 1, 0});
    events(p);
    ASSERT_EQ(eventLines().size(), 257u);
    EXPECT_EQ(eventLines()[0], "line 50");
    EXPECT_EQ(eventLines().back(), at("SEQ 01 "));
}

TEST_F(EventPacketsTest, the_record_times_are_read_in_the_unit_order_when_exchanged) {
    m_console->config().packetByteOrder = 1;
    Packet p{};
    put(p, 0, {3, 0, 2, 0});
    // Exchanges the bytes within each 16-bit half of the time, so with the setting above the usual
    // time must come out again.
    std::swap(p[18], p[19]);
    std::swap(p[20], p[21]);
    events(p);
    EXPECT_EQ(eventLines(), (std::vector<std::string>{at("SEQ 02 ")}));
}

TEST_F(EventPacketsTest, a_message_shows_time_fraction_and_text_on_one_line) {
    Packet p{};
    for (int s = 0; s < 4; ++s)
        p[std::size_t(6 + s)] = std::uint8_t(kJune5 >> (24 - 8 * s));
    // The fraction counts in 256ths of a second, so 128 is shown as .500.
    p[10] = 128;
    std::memcpy(p.data() + 11, "HELLO", 5);
    message(p);
    EXPECT_EQ(messageLines(), (std::vector<std::string>{std::string(kTime) + ".500HELLO"}));

    // Without a terminator the text stops at the end of the packet.
    std::memset(p.data() + 11, 'A', 272 - 11);
    message(p);
    EXPECT_EQ(messageLines()[1].size(), std::string(kTime).size() + 4 + (272 - 11));
}

TEST_F(EventPacketsTest, the_message_box_keeps_a_thousand_lines_and_shows_the_last_twelve) {
    for (int i = 0; i < 1000; ++i)
        ui().InsertTextBoxLine(ui::MESSAGE_PAGE::MSG_TEXT, -1, "m");
    message(Packet{});
    EXPECT_EQ(messageLines().size(), 901u);
    EXPECT_EQ(ui().control(ui::MESSAGE_PAGE::MSG_TEXT).firstVisibleLine, 901 - 12);
}

TEST_F(EventPacketsTest, the_clear_buttons_empty_the_boxes) {
    // One packet serves both boxes, as its bytes are read by a different layout in each call.
    Packet p{};
    put(p, 0, {3, 0, 1, 0});
    events(p);
    message(p);
    for (ControlRef clear :
         {ControlRef(ui::EVENT_PAGE::CLEAR), ControlRef(ui::MESSAGE_PAGE::CLEAR)})
        ui().fireControlEvent({ui().panelOf(clear), clear.index, EventKind::Commit});
    EXPECT_TRUE(eventLines().empty());
    EXPECT_TRUE(messageLines().empty());
}

} // namespace
} // namespace orv::test
