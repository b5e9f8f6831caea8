// Reception of the telemetry stream, fed straight into the console's frame receiver.

#include "link/TestFrames.h"
#include "support/ConsoleFixture.h"
#include "ui/panels/Orval.h"

namespace orv::test {
namespace {

// Checks how a stream of bytes is cut into 298-byte telemetry frames, without a socket. feed()
// adds bytes to m_link and calls dataReady() on the console's receiver, so one feed() stands for
// one read. SetUp() has already started the console when a test body begins. Results are read back
// from the frame counter, the panel controls, the log and the files; the counter and the APID
// fields run on through a test, while takeLogTexts() gives only the texts logged since it was last
// called.
class FrameReceiverTest : public ConsoleFixture {
  protected:
    void SetUp() override { start(); }
    int feed(const std::string& bytes) {
        m_link.add(bytes);
        return m_console->frames().dataReady(m_link);
    }
    std::uint64_t frames() { return m_console->frames().framesProcessed(); }
    double field(ui::PanelId p, int control) { return ui().GetCtrlNumber(panel(p), control); }
    FedBytes m_link;
};

// Each pass feeds one whole frame in two parts, so the first part must leave the count at cut - 1
// and the second must raise it to cut. A 298-byte frame has 297 inner cuts, hence 297 in the APID
// field at the end. The control names carry the APID in hexadecimal: 600 is 0x258.
TEST_F(FrameReceiverTest, a_frame_split_at_any_offset_is_processed_once) {
    std::string frame = bytesOf(makeFrame(600));
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        feed(frame.substr(0, cut));
        ASSERT_EQ(frames(), cut - 1) << "processed early at cut " << cut;
        feed(frame.substr(cut));
        ASSERT_EQ(frames(), cut) << "cut " << cut;
    }
    EXPECT_TRUE(takeLogTexts().empty());
    EXPECT_EQ(field(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::APID_258), 297);
}

TEST_F(FrameReceiverTest, a_burst_of_a_hundred_frames_in_one_read_is_processed_frame_by_frame) {
    std::string burst;
    // Odd values of i give APID 600 and even ones 601, so each of the two counters ends at 50.
    for (int i = 0; i < 100; ++i)
        burst += bytesOf(makeFrame(i % 2 ? 600 : 601, 0xEA, std::uint8_t(i)));
    feed(burst);
    EXPECT_EQ(frames(), 100u);
    EXPECT_EQ(field(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::APID_258), 50);
    EXPECT_EQ(field(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::APID_259), 50);
    // The byte count shows the size of one frame, not the 29800 bytes of the whole burst.
    EXPECT_EQ(field(ui::PanelId::STATUS, ui::STATUS::BYTE_COUNT), 298);
}

TEST_F(FrameReceiverTest, reads_of_100_100_and_98_bytes_make_one_frame) {
    std::string frame = bytesOf(makeFrame(600));
    feed(frame.substr(0, 100));
    feed(frame.substr(100, 100));
    EXPECT_EQ(frames(), 0u);
    feed(frame.substr(200));
    EXPECT_EQ(frames(), 1u);
}

TEST_F(FrameReceiverTest, stray_bytes_before_the_marker_are_skipped_by_the_resync) {
    // Two frames follow the 5 stray bytes, and both must be counted: the resync may not use up the
    // frame whose marker it finds.
    feed(std::string(5, '\x55') + bytesOf(makeFrame(600)) + bytesOf(makeFrame(600)));
    EXPECT_EQ(takeLogTexts(),
              (std::vector<std::string>{"LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW",
                                        "RE-SYNC OK YELLOW"}));
    EXPECT_EQ(frames(), 2u);
    // Taking the log texts leaves m_logged filled, so the entry before the last is still there:
    // the LOST SYNC line.
    EXPECT_EQ(m_logged[m_logged.size() - 2].color, colors::Yellow);
}

TEST_F(FrameReceiverTest, a_two_byte_block_at_frame_start_is_discarded_once_the_read_times_out) {
    feed(std::string("\x01\x2A", 2));
    EXPECT_TRUE(takeLogTexts().empty()); // waits for the rest of the marker
    // The timeout is called by hand, so the test doesn't wait for it. It drops the two bytes, and
    // the whole frame fed next is then read from its own first byte.
    m_console->frames().readTimedOut(m_link);
    EXPECT_EQ(takeLogTexts(),
              (std::vector<std::string>{"LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW",
                                        "RE-SYNC WITH MOC FAILED RED"}));
    EXPECT_EQ(m_logged.back().color, colors::Red);
    feed(bytesOf(makeFrame(600)));
    EXPECT_EQ(frames(), 1u);
}

TEST_F(FrameReceiverTest, a_frame_begun_when_the_link_closes_is_dropped_with_its_length) {
    struct Case {
        std::size_t received, unread;
        std::vector<std::string> logged;
    };
    // The number reported is the bytes the receiver already holds plus those the link had not
    // handed over: 297 is a frame one byte short, and 0 + 2 shows that unread bytes count even
    // when no frame was begun. With neither, the close is not logged.
    const Case cases[] = {
        {100, 0, {"TELEMETRY LINK CLOSED IN THE MIDDLE OF A FRAME: 100 BYTES DISCARDED"}},
        {297, 0, {"TELEMETRY LINK CLOSED IN THE MIDDLE OF A FRAME: 297 BYTES DISCARDED"}},
        {0, 2, {"TELEMETRY LINK CLOSED IN THE MIDDLE OF A FRAME: 2 BYTES DISCARDED"}},
        {0, 0, {}},
    };
    std::uint64_t processed = frames();
    for (const Case& c : cases) {
        // If the 100 bytes were kept, the next frame's first 198 bytes would complete them to 298,
        // and every later frame would be cut at the wrong place.
        feed(bytesOf(makeFrame(600, 0xEA, 1)).substr(0, c.received));
        m_console->frames().linkClosed(std::int64_t(c.unread));
        EXPECT_EQ(takeLogTexts(), c.logged) << c.received << " + " << c.unread;
        // back() on an empty vector is undefined, so an empty log counts as Yellow here.
        EXPECT_EQ(m_logged.empty() ? colors::Yellow : m_logged.back().color, colors::Yellow);
        // The next connection's first frame is taken whole, from its own marker.
        feed(bytesOf(makeFrame(600, 0xEA, 2)));
        EXPECT_EQ(frames(), ++processed);
        EXPECT_TRUE(takeLogTexts().empty());
    }
}

TEST_F(FrameReceiverTest, garbage_without_a_marker_is_reported_per_block_and_dropped) {
    feed(std::string(298 * 3, '\x33'));
    auto lines = takeLogTexts();
    // 298 * 3 bytes are three blocks of frame size, and each logs two lines, the loss of sync and
    // the failed resync. Nothing may be left over, or the good frame below would not be counted.
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "RE-SYNC WITH MOC FAILED RED");
    EXPECT_EQ(frames(), 0u);
    feed(bytesOf(makeFrame(600)));
    EXPECT_EQ(frames(), 1u);
}

TEST_F(FrameReceiverTest, spacecraft_byte_renames_then_renews_the_files) {
    // A spacecraft byte of 0x00 gives file names without a letter. The first 0xEA renames the same
    // two files to A names, so there are still two of them.
    feed(bytesOf(makeFrame(600, 0x00)));
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"1406101727.arr", "1406101727.log"}));
    feed(bytesOf(makeFrame(600, 0xEA)));
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"A1406101727.arr", "A1406101727.log"}));
    // 120 seconds move the minute in the names from 1727 to 1729. The change from 0xEA to 0xEB
    // then opens a new pair and leaves the A pair in place.
    m_clock.advance(120);
    feed(bytesOf(makeFrame(600, 0xEB)));
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"A1406101727.arr", "A1406101727.log",
                                                    "B1406101729.arr", "B1406101729.log"}));
    EXPECT_EQ(ui().panel(panel(ui::PanelId::CMDPANEL)).title, "Event Log VANTOR_B");
}

TEST_F(FrameReceiverTest, recording_asked_before_the_first_frame_records_every_frame_as_received) {
    // The event carries only panel, control and kind, so the switch value has to be set before it
    // is fired.
    ui().SetCtrlVal(ui::STATUS::REC_SWITCH, 1.0);
    ui().fireControlEvent(
        UiEvent{panel(ui::PanelId::STATUS), ui::STATUS::REC_SWITCH, EventKind::Commit});
    EXPECT_EQ(ui().GetCtrlString(ui::STATUS::REC_FILE), "Wait for telemetry");
    std::string sent;
    for (int apid : {600, 700, 11, 601, 500})
        sent += bytesOf(makeFrame(apid, 0xEA, std::uint8_t(apid)));
    feed(sent);
    EXPECT_EQ(ui().GetCtrlString(ui::STATUS::REC_FILE), "A1406101727.tlm");
    m_console->Tick();
    // The file must equal the sent bytes whatever the APID, including the very frame that gave the
    // recording its name.
    EXPECT_EQ(readFile("log/A1406101727.tlm"), sent);
    auto lines = takeLogTexts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "REC ON"), lines.end());
}

TEST_F(FrameReceiverTest, an_unlisted_processing_unit_apid_is_counted_and_shown_raw_only) {
    int raw1 = panel(ui::PanelId::RAW_APID1);
    ui().SetCtrlVal(raw1, ui::RAW_APID1::APID_SELECT, 600.0);
    feed(bytesOf(makeFrame(600)));
    EXPECT_EQ(field(ui::PanelId::IDPU_APIDS, ui::IDPU_APIDS::APID_258), 1);
    EXPECT_EQ(field(ui::PanelId::APID_SUMMARY, ui::APID_SUMMARY::INSTR_TOTAL), 1);
    EXPECT_EQ(ui().GetCtrlNumber(raw1, ui::RAW_APID1::PKT_COUNT), 1);
    // The 17 characters are the 5 of the offset column and four bytes of 3 characters each.
    EXPECT_EQ(ui().control(raw1, ui::RAW_APID1::RAW_VIEW).lines.at(0).substr(0, 17),
              "  0: 01 2A 03 40 ");
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(FrameReceiverTest, resumed_telemetry_is_announced_after_each_silence_alarm) {
    // Only the switch value is set and no event is fired; the frames below still come through
    // feed().
    ui().SetCtrlVal(ui::STATUS::TLM_SWITCH, 1.0);
    for (int i = 0; i < 60; ++i)
        m_console->Tick();
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"NO IDPU TELEMETRY FOR 60 SECS!",
                                                        "NO SPACECRAFT TELEMETRY FOR 60 SECS!"}));
    // A spacecraft packet ends only the spacecraft's silence.
    feed(bytesOf(makeFrame(11)));
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"SPACECRAFT TELEMETRY RESUMED!"}));
    EXPECT_EQ(m_console->supervisor().spacecraftSilence(), 0);
    // A second spacecraft packet logs nothing, because the first one already ended that silence.
    // The IDPU silence lasts until the APID 600 frame.
    feed(bytesOf(makeFrame(11)));
    EXPECT_TRUE(takeLogTexts().empty());
    feed(bytesOf(makeFrame(600)));
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"TELEMETRY RESUMED!"}));
    EXPECT_EQ(m_console->supervisor().idpuSilence(), 0);
}

} // namespace
} // namespace orv::test
