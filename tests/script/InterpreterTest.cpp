// The keyword table's order and recognition rules, the switches and their messages, the set
// forms, load, quit and savecmd.

#include "ScriptFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Scm.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <filesystem>

namespace orv::test {
namespace {

// Types operator lines into a started console and checks what each one leaves behind: event-log
// lines, panel and control state, files, or bytes on a socket. The log shows typed lines in upper
// case, so expected texts are upper case even where the input is not. Files and configuration a
// test depends on are written first, since later steps look them up by name. Where a line asks for
// a file and no dialog answer is queued, the scripted dialog returns an empty choice, which counts
// as cancelled.
class InterpreterTest : public ScriptFixture {
  protected:
    // The first 20 characters are the date, the time and a blank, so the message starts at index
    // 20. With nothing logged yet the result is empty; a line shorter than 20 characters would
    // make substr throw.
    std::string lastLog() { return m_logged.empty() ? "" : m_logged.back().line.substr(20); }
};

// Which row takes a line: what a typed line does shows it.
TEST_F(InterpreterTest, each_line_reaches_the_row_its_rules_choose) {
    startScripts();
    struct Case {
        const char* line;
        const char* logged; // the last event-log line it leaves
    };
    const Case cases[] = {
        // start takes no line with "sequence" in it; without ram or eeprom startsequence is not
        // taken either, so nothing does.
        {"startsequence nowhere 1 x", "STARTSEQUENCE NOWHERE 1 X IS NOT RECOGNIZED!"},
        // endsequence needs its q at the sixth place.
        {"xendsequence", "XENDSEQUENCE IS NOT RECOGNIZED!"},
        // The first letter counts: "go" inside a word of another letter is nothing.
        {"ergo", "ERGO IS NOT RECOGNIZED!"},
        {"go", "GO"},
        // A page line whose layout does not exist asks for one; cancelled, it is not sent.
        {"page layout1", "PAGE LAYOUT1 IS NOT RECOGNIZED!"},
        {"send stored.scm", "SEND STORED.SCM IS NOT RECOGNIZED!"},
        // A set line with too few words or no known key.
        {"set SCM pack", "SET SCM PACK IS NOT RECOGNIZED!"},
        {"set CCSDS bogus 1", "SET CCSDS BOGUS 1 IS NOT RECOGNIZED!"},
        {"set nothing", "SET NOTHING IS NOT RECOGNIZED!"},
        {"sendscm", "SENDSCM"},
        {"echo", "ECHO"},
    };
    // The cases share one console and run in order, so state left by one is still there for the
    // next and for the checks after the loop.
    for (const Case& c : cases) {
        type(c.line);
        EXPECT_EQ(lastLog(), c.logged) << c.line;
    }
    // The bare "sendscm" row has just run, so the flag must be on here; the "off" form then clears
    // it.
    EXPECT_TRUE(m_console->interpreter().partnerScmsWhileScripting());
    type("sendscm off");
    EXPECT_FALSE(m_console->interpreter().partnerScmsWhileScripting());
}

TEST_F(InterpreterTest, page_recalls_a_layout_and_emalert_switches_the_alerts) {
    startScripts();
    // The sample layout: the IDPU summary and the burst page.
    std::filesystem::copy_file(std::string(ORVALET_MISSION_DIR) + "/cfg/housekeeping.srd",
                               m_dir / "cfg/housekeeping.srd");
    // A blank without an extension and "=" with ".srd" must name the same layout. The summary is
    // hidden before each form, so the second pass cannot succeed on the panel the first pass
    // opened.
    for (const char* line : {"page housekeeping", "page=housekeeping.srd"}) {
        ui().HidePanel(panel(ui::PanelId::IDPU_SUMMARY));
        type(line);
        EXPECT_TRUE(ui().panel(panel(ui::PanelId::IDPU_SUMMARY)).visible) << line;
        EXPECT_TRUE(ui().panel(panel(ui::PanelId::BURST)).visible) << line;
        EXPECT_FALSE(ui().panel(panel(ui::PanelId::STATUS)).visible) << line;
    }
    // The stored selection and the switch on the command panel must agree, so both are read after
    // each form.
    type("emalert");
    EXPECT_TRUE(m_console->limits().alerts().selection().enabled);
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::EMAIL_SWITCH), 1.0);
    type("emalert off");
    EXPECT_FALSE(m_console->limits().alerts().selection().enabled);
    EXPECT_EQ(ui().GetCtrlNumber(ui::CMDPANEL::EMAIL_SWITCH), 0.0);
}

TEST_F(InterpreterTest, a_line_beginning_with_set_is_a_set_line_even_when_it_names_start) {
    startScripts();
    // The script exists on purpose: if the line were taken as a start, its text would land in the
    // queue instead of raising a file dialog.
    writeFile("cmd/other.cmd", "rem must not run\n");
    type("SET CCSDS coun 5 start other");
    // The value is the word after the key; the words after 5 have no effect.
    EXPECT_EQ(ui().GetCtrlString(ui::SCM_HEADER::COUNT_A), "5");
    EXPECT_TRUE(runner().queue().empty());
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(InterpreterTest, set_scm_and_ccsds_put_values_into_the_header_fields) {
    startScripts();
    type("set SCM faci tridon");
    EXPECT_EQ(ui().GetCtrlString(ui::SCM_HEADER::FACILITY_ID), "TRIDON");
    EXPECT_EQ(lastLog(), "SET SCM FACI TRIDON");
    // "ecount" contains the letters of the "coun" key, so the two must be told apart: 17 has to
    // land in counter 1.
    type("set CCSDS ecount 17");
    EXPECT_EQ(m_console->commanding().counters().value(1), 17u);
    // A value the field refuses: its popup, and the line is not recognised.
    type("set SCM spac E");
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown.back().title, "Error!");
    EXPECT_EQ(lastLog(), "SET SCM SPAC E IS NOT RECOGNIZED!");
}

TEST_F(InterpreterTest, badcks_echo_and_log_write_their_own_messages) {
    startScripts();
    type("badcks");
    EXPECT_TRUE(m_console->encoder().scriptFlags().badChecksum);
    // The switch's own message is logged just before the last line, so it is the second from the
    // end.
    EXPECT_EQ(m_logged.at(m_logged.size() - 2).line.substr(20), "BAD COMMAND CHECKSUM ON!");
    EXPECT_EQ(m_logged.at(m_logged.size() - 2).color, colors::Red);
    const Control& lamp = ui().control(ui::CMDPANEL::BADCKS_LAMP);
    EXPECT_EQ(lamp.onColor, colors::Red);
    EXPECT_EQ(lamp.backColor, colors::Black);
    type("/CMD");
    unsigned sum = 0;
    // The bytes are added up and compared modulo 256. With the switch on the remainder must be 1,
    // as for a total of 257 or 513.
    for (auto b : lastPackets())
        sum += b;
    EXPECT_EQ(sum % 256, 1u);
    // Answering the message and ticking clears the awaited ARR before the next lines are typed.
    replyArr(0);
    m_console->Tick();
    type("badcks off");
    EXPECT_FALSE(m_console->encoder().scriptFlags().badChecksum);
    EXPECT_EQ(ui().control(ui::CMDPANEL::BADCKS_LAMP).onColor, colors::PanelGray);

    std::size_t items = std::size_t(ui().GetNumListItems(ui::CMDPANEL::EVENT_LOG));
    type("echo off");
    type("rem unseen");
    // Exactly one row is added: "echo off" itself is still shown, while the remark after it is
    // not. Rows count from 0, so the new row's index is the old row count.
    EXPECT_EQ(std::size_t(ui().GetNumListItems(ui::CMDPANEL::EVENT_LOG)), items + 1);
    EXPECT_NE(ui().GetLabelFromIndex(ui::CMDPANEL::EVENT_LOG, int(items)).find("ECHO OFF"),
              std::string::npos);
    type("echo");
    type("log off");
    type("rem not in the file");
    type("log");
    std::string file = readFile(m_console->recording().logFileName());
    EXPECT_NE(file.find("BAD COMMAND CHECKSUM ON!\r\n"), std::string::npos);
    // The file keeps this line as typed, in lower case, and the line that switches the log off is
    // still written. "REM UNSEEN" must also be there, because echo governs only the list on the
    // panel.
    EXPECT_NE(file.find(" log off\n"), std::string::npos);
    EXPECT_EQ(file.find("REM NOT IN THE FILE"), std::string::npos);
    EXPECT_NE(file.find("REM UNSEEN"), std::string::npos);
}

TEST_F(InterpreterTest, savecmd_appends_every_sent_scm_to_the_svc_file) {
    startScripts();
    type("savecmd");
    type("/CMD");
    replyArr(0);
    m_console->Tick();
    type("savecmd off");
    type("/NOP");
    RecordingFiles& files = m_console->recording();
    ASSERT_FALSE(files.scmFileName().empty());
    std::string svc = readFile(files.scmFileName());
    // One message of 133 bytes and one command of 8 make 141. A larger size would mean that /NOP,
    // typed after "savecmd off", was stored too.
    ASSERT_EQ(svc.size(), 141u);
    EXPECT_EQ(svc, std::string(m_link.written[0].begin(), m_link.written[0].end()));
}

TEST_F(InterpreterTest, load_reads_a_quick_command_file_and_quit_ends_the_event_loop) {
    startScripts();
    std::string quick;
    // One line for each of the sixteen quick commands; checking the last field shows that the file
    // was read to its end.
    for (int i = 1; i <= 16; ++i)
        quick += "/CMD " + std::to_string(i) + "\n";
    writeFile("cfg/other.cfg", quick);
    type("load other");
    EXPECT_EQ(ui().GetCtrlString(ui::QUICKCMD::CMD_16), "/CMD 16");
    type("load missing");
    EXPECT_EQ(m_dialogs.shown.back().title, "File Name");
    EXPECT_EQ(lastLog(), "LOAD MISSING") << "handled although no file was read";
    type("quit");
    EXPECT_TRUE(ui().quitRequested());
}

// The MOC set-up line of the MOC's own telemetry link, against a listening socket.
TEST_F(InterpreterTest, set_moc_connects_silently_and_sends_its_text_on_the_telemetry_link) {
    QTcpServer moc;
    // Port 0 lets the system choose a free port, which is known only after listen and so must go
    // into the configuration before the console starts.
    ASSERT_TRUE(moc.listen(QHostAddress::LocalHost, 0));
    QTcpSocket* peer = nullptr;
    QObject::connect(&moc, &QTcpServer::newConnection, [&] { peer = moc.nextPendingConnection(); });
    m_configLines[1] = "MOC telemetry port = " + std::to_string(moc.serverPort());
    writeMission();
    // This must follow writeMission, which writes its own cmd/mocset.cmd and would replace this
    // one.
    writeFile("cmd/mocset.cmd", "rem must not start\n");
    startScripts();
    type("SET moc start mocset");
    EXPECT_TRUE(m_console->links().telemetryOpen());
    EXPECT_EQ(ui().GetCtrlNumber(ui::STATUS::TLM_SWITCH), 1.0);
    EXPECT_TRUE(runner().queue().empty()) << "the MOC set-up script is not started";
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    // Connection and data are delivered only while events are processed, and the text may arrive
    // in pieces, so it is gathered up to the newline. After five seconds the loop gives up and the
    // comparison below fails instead of the test hanging.
    while (!got.endsWith('\n') && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (peer) got += peer->readAll();
    }
    // What follows "SET moc " is sent in upper case with a newline added.
    EXPECT_EQ(got.toStdString(), "START MOCSET\n");
    type("set MOC OFF");
    EXPECT_FALSE(m_console->links().telemetryOpen());
    EXPECT_EQ(ui().GetCtrlNumber(ui::STATUS::TLM_LAMP), 0.0);
}

TEST_F(InterpreterTest, set_tsrv_names_the_telemetry_server_of_the_next_connection) {
    startScripts();
    type("set TSRV gse.example 4242");
    // The host keeps the case it was typed in, although the log line shows it in upper case.
    EXPECT_EQ(m_console->links().telemetryHost(), "gse.example");
    EXPECT_EQ(lastLog(), "SET TSRV GSE.EXAMPLE 4242");
}

} // namespace
} // namespace orv::test
