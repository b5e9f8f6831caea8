/*
 * Follows replies to commands from the raw bytes of the link to the view, the ARR file, the log
 * and the operator's dialogs. A reply is 69 bytes long; dataReady() assembles it from the reads
 * queued in m_link and moves the handler out of Waiting to Success or Error. Tick() then acts on
 * that state: it returns to Idle after a success, asks about a resend after an error, and counts
 * towards the time-out while no reply comes. Tests therefore type a command, deliver a reply,
 * queue the dialog answers and only then tick.
 */
#include "cmd/CommandFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Scm.h"

namespace orv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Codes 104, 106 and 108 are displayed as 20, 22 and 24, which is 84 less. A plain 22 is not the
// checksum error: like 57 and -3 it has no text of its own and becomes the unknown error,
// displayed as 23.
TEST(ArrTexts, status_codes_map_to_their_texts) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "  0  Success"},
        {8, "  8  Invalid facility ID (Not VANTOR, QUELDAR,LUMVEX, or TRIDON)"},
        {19, " 19  MOC will not accept any more SCM's"},
        {106, " 22  Checksum error"},
        {104, " 20  MOC not connected"},
        {108, " 24  User cancelled Hazardous SCM"},
        {57, " 23  Unknown error"},
        {22, " 23  Unknown error"},
        {-3, " 23  Unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrHandler::ArrStatusText(c.code), c.text) << c.code;
}

TEST(ArrLines, success_error_and_zero_byte_forms) {
    // The first 62 bytes of a reply are printed as text and the last 7 as two hex digits each, so
    // bytes 62 to 68 get values that are easy to spot, A0 to A6.
    Bytes arr(69, 'a');
    for (int i = 62; i < 69; ++i)
        arr[i] = std::uint8_t(0xA0 + i - 62);
    std::string text(62, 'a');
    EXPECT_EQ(ArrHandler::arrLine(arr.data(), true), text + "A0A1A2A3A4A5A6\r");
    // A failed reply differs from a good one only by the caret between text and hex digits.
    EXPECT_EQ(ArrHandler::arrLine(arr.data(), false), text + "^A0A1A2A3A4A5A6\r");
    // A zero byte within the text ends the line there: ten characters remain, and both the caret
    // and the hex digits are dropped although the reply counts as failed.
    arr[10] = 0;
    EXPECT_EQ(ArrHandler::arrLine(arr.data(), false), std::string(10, 'a') + "\r");
}

class ArrHandlerTest : public CommandFixture {
  protected:
    int arrLines() { return ui().GetNumTextBoxLines(ui::ARR_VIEW::ARR_TEXT); }
    std::string arrFile() { return readFile(m_console->recording().arrFileName()); }
    // A reply as the MOC sends it, with the status digits at offset 27.
    static std::string arr(int status) {
        std::string a = "ARR-0000550001201416117270000";
        a += std::string(69 - a.size(), ' ');
        // Adding 1000 and cutting the first digit pads with zeros: 8 gives "1008" and then "008".
        // This works for statuses from 0 to 999.
        const std::string s = std::to_string(1000 + status).substr(1);
        a.replace(27, 3, s);
        return a;
    }
    // A fresh console for each case of a table; the ARR file of the day is appended to, so the
    // replies of a case are those recorded after `recordedBefore`.
    void restart() {
        // The old console is destroyed before the link it worked with is replaced, and the new one
        // starts on a link with no reads, writes or disconnects on record.
        m_console.reset();
        m_link = FakeCommandLink{};
        m_dialogs.shown.clear();
        startWithLink();
        m_recordedBefore = arrFile().size();
        // Drops what start-up logged, so a case sees its own log texts only.
        takeLogTexts();
    }
    // The status digits of every reply recorded, in order.
    std::vector<std::string> recordedStatuses() {
        std::vector<std::string> out;
        const std::string f = arrFile();
        for (std::size_t at = m_recordedBefore; at < f.size();) {
            // Records have no fixed length to rely on here, so each is found by its closing
            // carriage return. The loop needs that return at the end of every record to move
            // forward.
            const std::size_t end = f.find('\r', at);
            out.push_back(f.substr(at + 27, 3));
            at = end + 1;
        }
        return out;
    }
    std::size_t m_recordedBefore = 0;
};

TEST_F(ArrHandlerTest, a_reply_split_across_reads_is_shown_and_recorded_once_whole) {
    startWithLink();
    type("/CMD");
    Bytes arr(69, ' ');
    std::string head = "ARR-0000550001201416117270000";
    // The head is 29 characters long and ends at offset 28, so the third status digit, at offset
    // 29, still has to be set below.
    std::copy(head.begin(), head.end(), arr.begin());
    arr[27] = arr[28] = arr[29] = '0';
    // The first 30 bytes already contain the status, yet nothing may be shown and the state must
    // stay Waiting until all 69 have arrived.
    m_link.reads.push_back(Bytes(arr.begin(), arr.begin() + 30));
    m_console->arr().dataReady(m_link);
    EXPECT_EQ(arrLines(), 0);
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Waiting);
    m_link.reads.push_back(Bytes(arr.begin() + 30, arr.end()));
    m_console->arr().dataReady(m_link);
    EXPECT_EQ(arrLines(), 1);
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Success);
    // The last seven bytes are spaces, hence seven times 20 in hex.
    EXPECT_EQ(arrFile(), std::string(arr.begin(), arr.begin() + 62) + "20202020202020\r");
}

TEST_F(ArrHandlerTest, the_stream_realigns_on_arr_and_reports_each_run_of_stray_bytes_once) {
    // Longer than a whole reply and without an 'A', so no part of it can pass for the start of
    // one. It must still be reported as a single run of 100 bytes, even when it arrives in reads
    // of 7.
    const std::string noise(100, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> pieces; // one per read; "|" closes the link between reads
        std::size_t pieceSize;           // the pieces cut again into reads of this size
        // The replies that must be recorded, in order; one cut off by the link closing is not
        // among them.
        std::vector<std::string> statuses;
        // The exact reports expected for stray or lost bytes, empty when the stream stays in step.
        std::vector<std::string> reports;
    } cases[] = {
        {"one stray byte",
         {"x" + arr(10) + arr(0)},
         69,
         {"010", "000"},
         {"COMMAND LINK OUT OF STEP: 1 BYTE BEFORE \"ARR-\" DISCARDED"}},
        {"a false start, byte by byte",
         {"ARRx" + arr(0)},
         1,
         {"000"},
         {"COMMAND LINK OUT OF STEP: 4 BYTES BEFORE \"ARR-\" DISCARDED"}},
        {"two runs",
         {noise + arr(0) + "AR" + arr(3)},
         7,
         {"000", "003"},
         {"COMMAND LINK OUT OF STEP: 100 BYTES BEFORE \"ARR-\" DISCARDED",
          "COMMAND LINK OUT OF STEP: 2 BYTES BEFORE \"ARR-\" DISCARDED"}},
        {"a reply cut by the link closing",
         {arr(8).substr(0, 30), "|", arr(0)},
         69,
         {"000"},
         {"COMMAND LINK CLOSED INSIDE A REPLY: ITS FIRST 30 BYTES DISCARDED"}},
        {"noise cut by the link closing",
         {noise, "|", arr(0)},
         69,
         {"000"},
         {"COMMAND LINK OUT OF STEP: 100 BYTES WITHOUT \"ARR-\" DISCARDED"}},
        {"in step", {arr(0) + arr(8)}, 13, {"000", "008"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        type("/CMD");
        takeLogTexts();
        for (const std::string& piece : c.pieces) {
            // Closing the link throws away a partly received reply or run of noise, so the reply
            // after it starts afresh instead of being joined to the remainder.
            if (piece == "|") {
                m_console->arr().linkClosed();
                continue;
            }
            // With a size of 69, the 139 bytes of the first case become reads of 69, 69 and 1, so
            // both replies straddle a boundary.
            for (std::size_t at = 0; at < piece.size(); at += c.pieceSize)
                m_link.reads.emplace_back(
                    piece.begin() + std::ptrdiff_t(at),
                    piece.begin() + std::ptrdiff_t(std::min(piece.size(), at + c.pieceSize)));
            // One call has to work through all the reads queued for the piece.
            m_console->arr().dataReady(m_link);
        }
        EXPECT_EQ(recordedStatuses(), c.statuses);
        std::vector<std::string> reports;
        // Other texts are passed over, since replies beyond the one awaited are logged too.
        for (const std::string& t : takeLogTexts())
            if (t.rfind("COMMAND LINK", 0) == 0) reports.push_back(t);
        EXPECT_EQ(reports, c.reports);
    }
}

TEST_F(ArrHandlerTest, a_reply_that_answers_nothing_is_shown_but_leaves_commanding_free) {
    // A success and an error are both tried, because an error reply would otherwise lead to the
    // resend question.
    for (int status : {0, 8}) {
        SCOPED_TRACE(status);
        restart();
        type("/CMD");
        replyArr(0); // the answer
        // The tick takes the handler from Success to Idle; before it, the command would still
        // count as being answered.
        m_console->Tick();
        ASSERT_EQ(m_console->arr().state(), ArrHandler::Idle);
        ASSERT_EQ(verifyCount(), 1);
        takeLogTexts();
        replyArr(status); // and one more that answers nothing
        EXPECT_EQ(m_console->arr().state(), ArrHandler::Idle);
        EXPECT_EQ(recordedStatuses().size(), 2u);
        EXPECT_EQ(recordedStatuses().back(), status == 0 ? "000" : "008");
        EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{
                                      "UNEXPECTED ARR, NO SCM AWAITS A REPLY: " +
                                      std::string(status == 0 ? "  0  SUCCESS"
                                                              : "  8  INVALID FACILITY ID (NOT "
                                                                "VANTOR, QUELDAR,LUMVEX, OR "
                                                                "TRIDON)")}));
        EXPECT_EQ(m_logged.back().color, colors::Yellow);
        // Even after status 8 this tick must ask nothing, keep the command in the verification
        // list and leave the link connected.
        m_console->Tick();
        EXPECT_TRUE(m_dialogs.shown.empty());
        EXPECT_EQ(verifyCount(), 1);
        EXPECT_EQ(m_link.disconnects, 0);
        type("/CMD");
        EXPECT_EQ(m_link.written.size(), 2u);
        EXPECT_EQ(m_console->arr().state(), ArrHandler::Waiting);
    }
}

TEST_F(ArrHandlerTest, a_read_with_nothing_is_a_read_error) {
    startWithLink();
    // No read has been queued, so the handler is told of data and then gets none.
    m_console->arr().dataReady(m_link);
    EXPECT_EQ(takeLogTexts().back(), "TCP SERVER ARR READ ERROR!");
    EXPECT_EQ(m_logged.back().color, colors::Yellow);
}

TEST_F(ArrHandlerTest, heartbeat_only_toggles_the_lamp) {
    startWithLink();
    int cmd = panel(ui::PanelId::CMDPANEL);
    EXPECT_EQ(ui().GetCtrlNumber(cmd, ui::CMDPANEL::HEARTBEAT), 1);
    // Status 4 is the heartbeat. It flips the lamp, which starts at 1, and is kept out of the
    // view, the file and the handler's state.
    replyArr(4);
    EXPECT_EQ(ui().GetCtrlNumber(cmd, ui::CMDPANEL::HEARTBEAT), 0);
    replyArr(4);
    EXPECT_EQ(ui().GetCtrlNumber(cmd, ui::CMDPANEL::HEARTBEAT), 1);
    EXPECT_EQ(arrLines(), 0);
    EXPECT_EQ(arrFile(), "");
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Idle);
}

TEST_F(ArrHandlerTest, an_error_reply_is_logged_and_resent_on_yes) {
    startWithLink();
    type("/CMD");
    replyArr(8);
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Error);
    // The caret marks the failed reply, and 00 to 06 are its seven closing bytes in hex.
    EXPECT_NE(arrFile().find("^00010203040506\r"), std::string::npos);
    takeLogTexts();
    m_dialogs.answers = {"yes"};
    m_console->Tick();
    auto texts = takeLogTexts();
    ASSERT_GE(texts.size(), 2u);
    // The log shows the status text in capitals, while the dialog title below keeps its mixed
    // case.
    EXPECT_EQ(
        texts[0],
        "ARR VERIFY ERROR =   8  INVALID FACILITY ID (NOT VANTOR, QUELDAR,LUMVEX, OR TRIDON)");
    EXPECT_EQ(m_dialogs.shown.back().title,
              "  8  Invalid facility ID (Not VANTOR, QUELDAR,LUMVEX, or TRIDON)");
    EXPECT_EQ(m_dialogs.shown.back().text, "Attempt to resend?");
    ASSERT_EQ(m_link.written.size(), 2u);
    // A resend repeats the same bytes, so it takes no new sequence count.
    EXPECT_EQ(m_link.written[0], m_link.written[1]);
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Waiting);
}

TEST_F(ArrHandlerTest, no_reply_asks_at_the_time_out_tick_then_waits_resends_or_gives_up) {
    m_configLines[8] = "ARR time-out = 5";
    startWithLink();
    // Two packets go into one message, so the two commands below lead to a single write.
    ASSERT_EQ(commit(ui::SCM_HEADER::PACKETS, "02"), 0);
    type("/CMD");
    type("/CMD 1");
    ASSERT_EQ(m_link.written.size(), 1u);
    for (int i = 0; i < 4; ++i)
        m_console->Tick();
    EXPECT_TRUE(m_dialogs.shown.empty());
    // Answering yes starts the count again from zero: the next question comes five ticks later,
    // not at the next tick.
    m_dialogs.answers = {"yes"};
    m_console->Tick();
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].title, "No ARR Received!");
    EXPECT_EQ(m_dialogs.shown[0].text, "Wait for ARR again?");

    // Five more ticks: wait no more, resend.
    for (int i = 0; i < 4; ++i)
        m_console->Tick();
    // The answers are used in order: no to waiting on, then yes to resending.
    m_dialogs.answers = {"no", "yes"};
    m_console->Tick();
    EXPECT_EQ(m_dialogs.shown.back().text, "Attempt to resend?");
    ASSERT_EQ(m_link.written.size(), 2u);
    EXPECT_EQ(m_link.written[1], m_link.written[0]);
    // The resend drops the connection once before writing again.
    EXPECT_EQ(m_link.disconnects, 1);

    // And again: give up. Both packets leave the list and their counts come back.
    EXPECT_EQ(verifyCount(), 2);
    for (int i = 0; i < 4; ++i)
        m_console->Tick();
    m_dialogs.answers = {"no", "no"};
    takeLogTexts();
    m_console->Tick();
    EXPECT_EQ(takeLogTexts().back(), "BAD OR NO ARR, REMOVED CMD FROM VERIFICATION PANEL");
    EXPECT_EQ(verifyCount(), 0);
    // Both counts are given back, so the next command starts again at 0.
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "0");
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Idle);
    EXPECT_EQ(ui().GetCtrlNumber(ui::STATUS::CMD_SWITCH), 0);
    EXPECT_EQ(ui().GetCtrlNumber(ui::VERIFY::UNVERIFIED), 0);
}

TEST_F(ArrHandlerTest, a_failed_reconnect_keeps_the_question_for_the_next_tick) {
    startWithLink();
    type("/CMD");
    replyArr(3);
    m_link.connectSucceeds = false;
    // One answer for each tick, since the question is asked again after the failed attempt.
    m_dialogs.answers = {"yes", "yes"};
    m_console->Tick();
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Error);
    m_link.connectSucceeds = true;
    m_console->Tick();
    EXPECT_EQ(m_console->arr().state(), ArrHandler::Waiting);
    // The original and the one resend that got through; the refused connection wrote nothing.
    EXPECT_EQ(m_link.written.size(), 2u);
}

TEST_F(ArrHandlerTest, the_view_drops_its_oldest_hundred_lines_after_a_thousand) {
    startWithLink();
    // The 1001st line takes the view past a thousand, and dropping 100 leaves 901. No command is
    // outstanding, as the view also shows replies that answer nothing.
    for (int i = 0; i < 1001; ++i)
        replyArr(0);
    EXPECT_EQ(arrLines(), 901);
}

} // namespace
} // namespace orv::test
