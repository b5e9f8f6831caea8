// Validation, counting and the raw views of every complete frame.

#include "link/TestFrames.h"
#include "support/ConsoleFixture.h"
#include "ui/panels/Orval.h"

namespace orv::test {
namespace {

// Feeds whole frames through the console's frame reader and checks what validation makes of them:
// the APID counters, checksum reports and the raw byte views. Frames go in as bytes on a fake
// link, and results are read from panel controls, the log and the validator's own counts. SetUp
// only prepares the configuration; a test calls start() itself, so it can still change
// configuration lines before they are read. Control values are set first, and a commit event then
// makes the console act on them, though some tests let the next frame pick them up.
class PacketValidationTest : public ConsoleFixture {
  protected:
    void SetUp() override { m_configLines[14] = "Grace count = 0"; }
    // The bytes must be on the link before dataReady is called. The frame is handled within that
    // call, so results can be checked as soon as this returns.
    void feed(const Frame& f) {
        m_link.add(bytesOf(f));
        m_console->frames().dataReady(m_link);
    }
    double value(ui::PanelId p, int control) { return ui().GetCtrlNumber(panel(p), control); }
    void set(ui::PanelId p, int control, double v) { ui().SetCtrlVal(panel(p), control, v); }
    // Setting a value does not stand in for the operator's commit; this fires the event that the
    // control's callback answers.
    void commit(ui::PanelId p, int control) {
        ui().fireControlEvent(UiEvent{panel(p), control, EventKind::Commit});
    }
    const std::vector<std::string>& rawText() { return ui().control(ui::STATUS::RAW_VIEW).lines; }
    FedBytes m_link;
};

TEST_F(PacketValidationTest, an_illegal_apid_is_reported_counted_and_taken_as_spacecraft_apid_0) {
    start();
    feed(makeFrame(500));
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"ERROR! APID 1F4 IS ILLEGAL!"}));
    EXPECT_EQ(m_logged.back().color, colors::Red);
    // One illegal packet is counted in three places, and 500 is the 1F4 of the message. It also
    // adds to the spacecraft total, as the APID is taken as 0 from there on.
    for (auto [p, c] : {std::pair{ui::PanelId::APID_SUMMARY, int(ui::APID_SUMMARY::ILLEGAL)},
                        {ui::PanelId::IDPU_APIDS, int(ui::IDPU_APIDS::ILLEGAL)},
                        {ui::PanelId::PARTNER_APIDS, int(ui::PARTNER_APIDS::ILLEGAL)}}) {
        EXPECT_EQ(value(p, c), 1);
        EXPECT_EQ(ui().control(panel(p), c).textColor, colors::Red);
    }
    EXPECT_EQ(value(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::SC_TOTAL), 1);
    // Clearing the processing-unit counters resets only their own illegal field.
    commit(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::CLEAR);
    EXPECT_EQ(value(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::ILLEGAL), 0);
    EXPECT_EQ(ui().control(ui::IDPU_APIDS::ILLEGAL).textColor, 0xD8D0C8u);
    EXPECT_EQ(value(ui::PanelId::PARTNER_APIDS, ui::PARTNER_APIDS::ILLEGAL), 1);
}

TEST_F(PacketValidationTest, reports_wait_for_the_grace_count_and_never_come_with_255) {
    // Replaces the line SetUp wrote, which works only before start().
    m_configLines[14] = "Grace count = 255";
    start();
    // 300 frames go past 255, so 255 cannot be an ordinary count that runs out. Odd turns send the
    // illegal APID 500, even turns 601 with a bad checksum; the counter still reaches 150 while
    // the log stays empty.
    for (int i = 0; i < 300; ++i)
        feed(makeFrame(i % 2 ? 500 : 601, 0xEA, 0, false));
    EXPECT_TRUE(takeLogTexts().empty());
    EXPECT_EQ(value(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::ILLEGAL), 150);
}

TEST_F(PacketValidationTest,
       checksums_are_checked_above_apid_127_and_counted_through_the_selector) {
    start();
    struct Case {
        int apid;
        double selector;
        bool reported;
        int counted;
    };
    // 4095 selects all APIDs. With 577 selected, the bad packet of APID 512 is still reported but
    // not counted, so the selector limits the count and not the message.
    const Case cases[] = {{11, 4095, false, 0}, {127, 4095, false, 0}, {128, 4095, true, 1},
                          {512, 4095, true, 1}, {512, 512, true, 1},   {512, 577, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apid);
        commit(ui::PanelId::STATUS, ui::STATUS::CLEAR_RECEIVE);
        set(ui::PanelId::STATUS, ui::STATUS::APID_SELECT, 4095);
        // The first clear ran under the selector left by the previous case. Clearing again with
        // 4095 selected covers all APIDs, so the three cases with APID 512 start from 0 rather
        // than adding up.
        commit(ui::PanelId::STATUS, ui::STATUS::CLEAR_RECEIVE);
        set(ui::PanelId::STATUS, ui::STATUS::APID_SELECT, c.selector);
        // Drops what was logged before the frame, so the search below sees this frame's lines.
        takeLogTexts();
        feed(makeFrame(c.apid, 0xEA, 0, false));
        char text[32];
        std::snprintf(text, sizeof text, "BAD CHECKSUM APID %03X", c.apid);
        auto lines = takeLogTexts();
        // Searches for the line instead of comparing the whole log, as the test is about this
        // message alone.
        EXPECT_EQ(std::find(lines.begin(), lines.end(), text) != lines.end(), c.reported);
        EXPECT_EQ(m_console->packets().validator().badChecksums(c.apid), c.counted);
    }
}

TEST_F(PacketValidationTest, a_swapped_packet_area_yields_the_same_apid_when_line_6_asks_for_it) {
    m_configLines[5] = "Packet byte order = 1";
    start();
    Frame f = makeFrame(600);
    // The packet area is bytes 26 to 297, 272 bytes or 136 pairs; the frame's first 26 bytes keep
    // their order. APID 600 is hex 258, hence the counter checked below. The empty log shows that
    // the checksum is taken after the swap is undone.
    for (int i = 26; i < 298; i += 2)
        std::swap(f[std::size_t(i)], f[std::size_t(i + 1)]);
    feed(f);
    EXPECT_EQ(value(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::APID_258), 1);
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(PacketValidationTest, the_raw_frame_view_clamps_its_length_and_offset) {
    start();
    struct Case {
        double offset, length, wantOffset, wantLength;
    };
    // A frame has 298 bytes. A length of 400 is cut to 298; offset 200 with length 150 would end
    // at 350, so the offset drops to 0 and the length is kept.
    for (const Case& c : {Case{0, 400, 0, 298}, Case{200, 150, 0, 150}, Case{10, 4, 10, 4}}) {
        set(ui::PanelId::STATUS, ui::STATUS::RAW_OFFSET, c.offset);
        set(ui::PanelId::STATUS, ui::STATUS::RAW_LENGTH, c.length);
        // One commit on the length field corrects both fields.
        commit(ui::PanelId::STATUS, ui::STATUS::RAW_LENGTH);
        EXPECT_EQ(value(ui::PanelId::STATUS, ui::STATUS::RAW_OFFSET), c.wantOffset);
        EXPECT_EQ(value(ui::PanelId::STATUS, ui::STATUS::RAW_LENGTH), c.wantLength);
    }
}

TEST_F(PacketValidationTest, the_frozen_raw_frame_view_keeps_its_bytes_and_swaps_them_on_request) {
    start();
    set(ui::PanelId::STATUS, ui::STATUS::RAW_OFFSET, 24);
    set(ui::PanelId::STATUS, ui::STATUS::RAW_LENGTH, 4);
    feed(makeFrame(600));
    EXPECT_TRUE(rawText().empty()); // frozen at start
    commit(ui::PanelId::STATUS, ui::STATUS::START_STOP);
    feed(makeFrame(600));
    ASSERT_EQ(rawText().size(), 1u);
    // Bytes 26 and 27 hold the start of the packet, low byte first: 58 and 0A make 0A58, whose low
    // 11 bits are APID 258 hex.
    EXPECT_EQ(rawText()[0], " 24: 00 00 58 0A ");
    commit(ui::PanelId::STATUS, ui::STATUS::START_STOP);
    feed(makeFrame(601));
    // Frame 601 would show 59 here; the stopped view keeps the bytes of frame 600.
    EXPECT_EQ(rawText()[0], " 24: 00 00 58 0A ");
    set(ui::PanelId::STATUS, ui::STATUS::RAW_SWAP, 1);
    // No frame is fed between the swaps, so the view is redrawn from its kept bytes. Swapping back
    // gives the first text again, which shows that the kept bytes themselves are not changed.
    commit(ui::PanelId::STATUS, ui::STATUS::RAW_SWAP);
    EXPECT_EQ(rawText()[0], " 24: 00 00 0A 58 ");
    set(ui::PanelId::STATUS, ui::STATUS::RAW_SWAP, 0);
    commit(ui::PanelId::STATUS, ui::STATUS::RAW_SWAP);
    EXPECT_EQ(rawText()[0], " 24: 00 00 58 0A ");
}

TEST_F(PacketValidationTest, the_raw_frame_view_shows_sixteen_bytes_a_line_after_their_offset) {
    struct Case {
        int offset, length;
        std::size_t lines;
        std::string first, last; // line heads: the offset and the first byte
        std::size_t lastBytes;
    };
    // 298 bytes are 18 full lines and 10 bytes more, so the last of 19 lines starts at 288.
    // Offsets need not be multiples of 16: 20 bytes from 20 give lines at 20 and 36, the second
    // with 4 bytes.
    const Case cases[] = {{0, 298, 19, "  0: ", "288: ", 10},
                          {20, 20, 2, " 20: ", " 36: ", 4},
                          {100, 16, 1, "100: ", "100: ", 16},
                          {0, 0, 0, "", "", 0}};
    start();
    commit(ui::PanelId::STATUS, ui::STATUS::START_STOP);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        set(ui::PanelId::STATUS, ui::STATUS::RAW_LENGTH, c.length);
        set(ui::PanelId::STATUS, ui::STATUS::RAW_OFFSET, c.offset);
        // No commit is needed here: the running view reads its offset and length when the frame
        // arrives.
        feed(makeFrame(600));
        ASSERT_EQ(rawText().size(), c.lines);
        // With no lines, front() and back() below would be undefined.
        if (c.lines == 0) continue;
        EXPECT_EQ(rawText().front().substr(0, 5), c.first);
        EXPECT_EQ(rawText().back().substr(0, 5), c.last);
        // A full line has a head of 5 characters and 3 for each byte, 53 in all; the last line is
        // checked by its own byte count.
        for (std::size_t i = 0; i + 1 < c.lines; ++i)
            EXPECT_EQ(rawText()[i].size(), 5 + 16 * 3u) << "line " << i;
        EXPECT_EQ(rawText().back().size(), 5 + 3 * c.lastBytes);
    }
}

TEST_F(PacketValidationTest, clear_receive_with_all_apids_zeroes_the_total) {
    start();
    // Both frames carry a bad checksum, so the total across two APIDs is 2 before it is cleared.
    feed(makeFrame(600, 0xEA, 0, false));
    feed(makeFrame(601, 0xEA, 0, false));
    EXPECT_EQ(value(ui::PanelId::STATUS, ui::STATUS::BAD_CKSUM), 2);
    commit(ui::PanelId::STATUS, ui::STATUS::CLEAR_RECEIVE);
    EXPECT_EQ(m_console->packets().validator().badChecksumTotal(), 0);
    EXPECT_EQ(m_console->packets().validator().badChecksums(600), 0);
    EXPECT_EQ(value(ui::PanelId::STATUS, ui::STATUS::BAD_CKSUM), 0);
    EXPECT_EQ(value(ui::PanelId::STATUS, ui::STATUS::BYTE_COUNT), 0);
}

TEST_F(PacketValidationTest, listed_apids_count_in_their_group_labelled_from_the_apid_database) {
    start();
    int summary = panel(ui::PanelId::APID_SUMMARY);
    EXPECT_EQ(ui().control(summary, ui::APID_SUMMARY::GROUP_1).label,
              "200-207 Processing unit core");
    int group1 = panel(ui::PanelId::APID_GROUP_1);
    EXPECT_EQ(ui().control(group1, ui::APID_GROUP_1::COUNT_2).label, "201 Table dumps");
    // 513 is hex 201, the second APID of the group 200-207, so the group total and its second
    // counter both rise. Hex 208 is the first beyond that group and counts in group 2. The
    // instrument total stays 0 because listed APIDs do not go into it.
    feed(makeFrame(513));
    feed(makeFrame(513));
    feed(makeFrame(0x208));
    EXPECT_EQ(value(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::GROUP_1), 2);
    EXPECT_EQ(value(ui::PanelId::APID_GROUP_1, ui::APID_GROUP_1::COUNT_2), 2);
    EXPECT_EQ(value(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::GROUP_2), 1);
    EXPECT_EQ(value(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::INSTR_TOTAL), 0);
    // Clearing the summary also zeroes the counters on the group's own panel.
    commit(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::CLEAR);
    EXPECT_EQ(value(ui::PanelId::APID_GROUP_1, ui::APID_GROUP_1::COUNT_2), 0);
    EXPECT_EQ(value(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::GROUP_1), 0);
}

TEST_F(PacketValidationTest, a_raw_apid_view_shows_its_own_packet_and_swaps_only_that) {
    start();
    int view = panel(ui::PanelId::RAW_APID1);
    ui().SetCtrlVal(view, ui::RAW_APID1::APID_SELECT, 600.0);
    ui().SetCtrlVal(view, ui::RAW_APID1::RAW_OFFSET, 26.0);
    ui().SetCtrlVal(view, ui::RAW_APID1::RAW_LENGTH, 2.0);
    feed(makeFrame(600));
    // The frame of another APID must neither replace the text nor raise the view's packet count.
    feed(makeFrame(601));
    // Reads the line afresh on each call, as the view's text changes between the checks.
    auto text = [&] { return ui().control(view, ui::RAW_APID1::RAW_VIEW).lines.at(0); };
    EXPECT_EQ(text(), " 26: 58 0A ");
    EXPECT_EQ(ui().GetCtrlNumber(view, ui::RAW_APID1::PKT_COUNT), 1);
    ui().SetCtrlVal(view, ui::RAW_APID1::RAW_SWAP, 1.0);
    commit(ui::PanelId::RAW_APID1, ui::RAW_APID1::RAW_SWAP);
    EXPECT_EQ(text(), " 26: 0A 58 ");
    // 400 is cut to 298, and with that length the offset of 26 has to fall back to 0.
    ui().SetCtrlVal(view, ui::RAW_APID1::RAW_LENGTH, 400.0);
    commit(ui::PanelId::RAW_APID1, ui::RAW_APID1::RAW_LENGTH);
    EXPECT_EQ(ui().GetCtrlNumber(view, ui::RAW_APID1::RAW_LENGTH), 298);
    EXPECT_EQ(ui().GetCtrlNumber(view, ui::RAW_APID1::RAW_OFFSET), 0);
}

} // namespace
} // namespace orv::test
