// The partner road end to end: the real orvalet-partnersim hands SCMs to the real
// orvalet-headless, which forwards them to the real orvalet-mocsim and passes the MOC's ARR back.

#include "HeadlessRun.h"
#include "LiveConsole.h"
#include "SimulatorProcess.h"

#include <QtCore/QProcess>
#include <fstream>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct PartnerRun {
    int exitStatus = -1;
    std::vector<std::string> replies; // the REPLY lines
    std::string output;
};

// One orvalet-partnersim, started at once and waited for by finish().
class PartnerSim {
  public:
    // Starting returns at once, so a test can talk to the console while the SCM is still on its
    // way. The caller's options come after the fixed ones.
    PartnerSim(const std::filesystem::path& mission, int port, const QStringList& options) {
        m_process.start(ORVALET_PARTNERSIM,
                        QStringList{"--mission", QString::fromStdString(mission.string()), "--port",
                                    QString::number(port), "--quiet"} +
                            options);
    }
    // A failed ASSERT can leave a test before finish() was called. The process is ended here,
    // because a QProcess must not be destroyed while its program still runs.
    ~PartnerSim() {
        if (m_process.state() != QProcess::NotRunning) m_process.kill();
        m_process.waitForFinished(3000);
    }
    PartnerRun finish() {
        PartnerRun r;
        if (!m_process.waitForFinished(20000)) m_process.kill();
        r.exitStatus = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        // Standard output goes first and standard error behind it, so the two are not in the order
        // they were written.
        r.output = m_process.readAllStandardOutput().toStdString() +
                   m_process.readAllStandardError().toStdString();
        std::size_t at = 0;
        // Each turn takes one line that ends in a newline, and text after the last newline is not
        // looked at. With "REPLY 000\nx\n", end is 9 and "REPLY 000" is kept without its newline;
        // the next line starts at 10 and is passed over.
        for (std::size_t end; (end = r.output.find('\n', at)) != std::string::npos; at = end + 1)
            if (r.output.compare(at, 6, "REPLY ") == 0)
                r.replies.push_back(r.output.substr(at, end - at));
        return r;
    }

  private:
    QProcess m_process;
};

// A simulator answering SCMs (no heartbeats), the console connected to it with its SCM server
// on, and the server's port.
class PartnerRoad : public ::testing::Test {
  protected:
    // The default console options leave the ticks to the tests' own ":tick" lines, so time-outs
    // can be counted exactly. Entries of lines replace configuration lines by their number, and
    // simOptions follow the fixed simulator options.
    void startAll(const std::map<int, std::string>& lines = {},
                  const std::vector<std::string>& simOptions = {},
                  const QStringList& consoleOptions = {"--manual-ticks"}) {
        std::vector<std::string> options = {"--heartbeat-ms", "0", "--mission",
                                            ORVALET_MISSION_DIR};
        options.insert(options.end(), simOptions.begin(), simOptions.end());
        // The simulator has to come first: its ports are known only once it runs, and mission()
        // writes them into the configuration the console is then started with.
        m_sim = std::make_unique<SimulatorProcess>(options);
        m_dir = m_sim->mission("partner", lines);
        m_console = std::make_unique<LiveConsole>(m_dir, consoleOptions);
        m_console->say(":switch cmd on");
        m_console->say(":switch sserv on");
        // The console logs the port its server listens on; the bracketed part of the pattern,
        // port[1], holds the number that the partners connect to.
        auto port = m_console->next("SCM PORT: TCP/IP SERVER ([0-9]+)");
        ASSERT_FALSE(port.empty());
        m_port = std::stoi(port[1]);
    }
    PartnerRun partner(const QStringList& options) {
        // This blocks until the partner has ended, so the console can't be spoken to meanwhile.
        // Tests that need to do so use startPartner().
        return PartnerSim(m_dir, m_port, options).finish();
    }
    std::unique_ptr<PartnerSim> startPartner(const QStringList& options) {
        return std::make_unique<PartnerSim>(m_dir, m_port, options);
    }
    LiveConsole& console() { return *m_console; }

    // Members are destroyed in reverse order, so the console goes before the simulator it is
    // connected to.
    std::unique_ptr<SimulatorProcess> m_sim;
    std::filesystem::path m_dir;
    std::unique_ptr<LiveConsole> m_console;
    int m_port = 0;
};

TEST_F(PartnerRoad, a_partner_scm_reaches_the_moc_and_the_mocs_arr_comes_back) {
    startAll();
    PartnerRun r = partner({"--command", "IDPUClearErrors", "--expect", "000"});
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    // The MOC's ARR: the console's number, the command text, the packet as forwarded.
    ASSERT_EQ(r.replies.size(), 1u);
    EXPECT_EQ(r.replies[0], "REPLY 000 number 0001 command \"IDPUClearErrors\" header "
                            "1200C0000001 (MOC ARR passed on)");
    // The count of 1 lets linesStarting() return as soon as the line is there, rather than wait
    // for more.
    auto scms = m_sim->linesStarting("MOCSIM SCM ", 1);
    ASSERT_EQ(scms.size(), 1u);
    // The 141 bytes are 133 in front of the packet and 8 of packet: a 6-byte header and 2 data
    // bytes, which the CCSDS length field gives as 0001, one less than their number. The log line
    // below shows the same size as 000127, since 127 + 14 = 141.
    EXPECT_EQ(scms[0], "MOCSIM SCM 1: number 0001, 141 bytes, 1 packets, status 0");
    EXPECT_FALSE(console().next(" CONNECTED TO COMMAND SERVER").empty());
    EXPECT_FALSE(console().next("^LOG 007A00 .* SCM-000127000100000VANTOREA01").empty());
}

TEST_F(PartnerRoad, counters_a_to_d_follow_secondary_header_and_enable_time) {
    startAll();
    // Four different starting values make the count in the header tell which counter was used: 10,
    // 20, 30 and 40 appear as 00A, 014, 01E and 028.
    console().say(":set SCM_HEADER COUNT_A 10");
    console().say(":set SCM_HEADER COUNT_B 20");
    console().say(":set SCM_HEADER COUNT_C 30");
    console().say(":set SCM_HEADER COUNT_D 40");
    console().say(":show SCM_HEADER COUNT_D");
    // The answer to the last line shows that the console has got through the :set lines before a
    // partner connects.
    ASSERT_FALSE(console().next("SHOW SCM_HEADER COUNT_D").empty());
    struct Case {
        QStringList options;
        std::string header;
    };
    // The third and fourth digit pairs are the sequence flags C0 and the count. A secondary header
    // turns 1200 into 1A00 and the length from 0001 to 0007, six bytes more. The enable time
    // leaves the rest of the header alone, so only the count gives it away.
    const Case cases[] = {
        {{}, "1200C00A0001"},
        {{"--enable-time", "2014161000000"}, "1200C0140001"},
        {{"--secondary-header"}, "1A00C01E0007"},
        {{"--secondary-header", "--enable-time", "2014161000000"}, "1A00C0280007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        PartnerRun r =
            partner(QStringList{"--command", "IDPUClearErrors", "--expect", "000"} + c.options);
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        ASSERT_EQ(r.replies.size(), 1u);
        EXPECT_NE(r.replies[0].find("header " + c.header), std::string::npos) << r.replies[0];
    }
}

TEST_F(PartnerRoad, exchanged_header_words_take_their_count_in_the_consoles_order) {
    // The MOC of this mission reads packet headers exchanged too; the simulator answers
    // everything with success, so that the forwarded bytes come back in its ARR.
    startAll({{11, "SCM byte order = 1"}}, {"--arr-status", "0"});
    // 18 is hexadecimal 12, the value to look for in the exchanged header below.
    console().say(":set SCM_HEADER COUNT_A 18");
    console().say(":show SCM_HEADER COUNT_A");
    ASSERT_FALSE(console().next("SHOW SCM_HEADER COUNT_A").empty());
    PartnerRun r = partner({"--command", "MAGRange 2 0", "--expect", "000"});
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    ASSERT_EQ(r.replies.size(), 1u);
    // Read with the bytes of each word exchanged, 0512 12C0 0300 is 1205 C012 0003: the count is
    // 012, which is 18, and the length 3 stands for four data bytes. A count put in without regard
    // to the exchange would land in the wrong byte.
    EXPECT_NE(r.replies[0].find("header 051212C00300"), std::string::npos) << r.replies[0];
    EXPECT_FALSE(console().next("^LOG 007A00 .*0C051212C00300").empty());
}

TEST_F(PartnerRoad, a_second_partner_is_told_busy_once_and_served_after_the_first) {
    startAll();
    // The first partner's SCM comes slowly, in pieces.
    auto first = startPartner(
        {"--command", "IDPUClearErrors", "--pieces", "20", "--pause-ms", "250", "--expect", "000"});
    // The second partner may start only when the first one's SCM is known to be under way;
    // otherwise chance would decide which of them is told busy.
    ASSERT_FALSE(console().next("SEP SCM PART RECEIVED, TIMER ON").empty());
    PartnerRun second =
        partner({"--command", "IDPUClearErrors", "--store", "LATER", "--expect", "107", "000"});
    // The second partner has already ended here. The first ran on by itself meanwhile, and
    // finish() collects its result.
    PartnerRun firstRun = first->finish();
    EXPECT_EQ(firstRun.exitStatus, 0) << firstRun.output;
    EXPECT_EQ(second.exitStatus, 0) << second.output;
    // Exactly two replies, the 107 and the later 000, show that the busy answer isn't repeated
    // while the partner waits.
    ASSERT_EQ(second.replies.size(), 2u);
    EXPECT_EQ(second.replies[0].rfind("REPLY 107 number 0042", 0), 0u) << second.replies[0];
}

TEST_F(PartnerRoad, faults_of_the_partner_get_their_codes) {
    startAll();
    struct Case {
        QStringList options;
        std::string log;
    };
    // The case with the length field 00012X stops after 40 bytes and still gets its 109, so the
    // field is judged before the whole SCM is there.
    const Case cases[] = {
        {{"--extra-bytes", "5", "--expect", "006"}, "SEP SCM TOO MANY BYTES, BAD ARR SENT"},
        {{"--length-field", "00012X", "--stop-after", "40", "--expect", "109"},
         "SCM REFUSED; SYNTAX ERROR!"},
        {{"--bad-checksum", "2", "--expect", "106"}, " SEP FILE HAS BAD CHECKSUM "},
        {{"--store", "../escape", "--expect", "109"}, "SCM REFUSED; BAD FILE NAME! ../ESCAPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        PartnerRun r =
            partner(QStringList{"--command", "IDPUClearErrors", "--command", "IDPUClearErrors"} +
                    c.options);
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        EXPECT_FALSE(console().next(c.log).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "escape.SCM"));
    // The time-out of 0 takes what the simulator has printed by now. With the default, waiting for
    // a line that must not come would cost ten seconds.
    EXPECT_EQ(m_sim->linesStarting("MOCSIM SCM ", 1, 0).size(), 0u) << "nothing reached the MOC";
}

TEST_F(PartnerRoad, an_scm_that_stops_halfway_times_out_after_line_14_plus_2_ticks) {
    startAll({{14, "Partner SCM time-out = 3"}});
    auto p =
        startPartner({"--command", "IDPUClearErrors", "--stop-after", "60", "--expect", "015"});
    // Ticks count towards the time-out only once the timer is on, so the console must report the
    // first part before any tick is sent.
    ASSERT_FALSE(console().next("SEP SCM PART RECEIVED, TIMER ON").empty());
    console().say(":tick 4");
    console().say(":show RELAY_SERVERS SSERV_CLIENTS");
    // The one client still shown proves the connection has outlived the four ticks, and having
    // this answer means that the log lines before it have been read for the check below.
    ASSERT_FALSE(console().next("^SHOW RELAY_SERVERS SSERV_CLIENTS 1").empty());
    for (auto& l : console().lines())
        EXPECT_EQ(l.find("TIMEOUT WAITING FOR SEP SCM"), std::string::npos) << "not after 4 ticks";
    // The fifth tick reaches the limit, and the partner gets its 015.
    console().say(":tick 1");
    EXPECT_FALSE(
        console().next("^LOG FF0000 .* TIMEOUT WAITING FOR SEP SCM, BAD ARR SENT").empty());
    PartnerRun r = p->finish();
    EXPECT_EQ(r.exitStatus, 0) << r.output;
}

TEST_F(PartnerRoad, stored_scms_are_sent_later_and_the_1081_byte_rule_holds) {
    startAll();
    for (const char* size : {"1081", "1082"}) {
        // The packet is 7 bytes longer than its padding, so 1081 needs 1074 bytes. Both sizes are
        // stored with 000: the limit is applied on sending, not on storing.
        PartnerRun stored = partner({"--command", "IDPUClearErrors", "--pad-data",
                                     QString::number(std::stoi(size) - 7), "--store",
                                     QString("SIZE") + size, "--expect", "000"});
        ASSERT_EQ(stored.exitStatus, 0) << stored.output;
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir / "scm/SIZE1081.SCM"));
    // The partner asks for one, the operator types the other.
    PartnerRun sent = partner({"--send", "size1081", "--expect", "000"});
    EXPECT_EQ(sent.exitStatus, 0) << sent.output;
    auto scms = m_sim->linesStarting("MOCSIM SCM ", 1);
    ASSERT_EQ(scms.size(), 1u);
    // 1214 is 133 + 1081, the largest packet let through. It has number 0001 because storing the
    // two SCMs sent nothing to the MOC.
    EXPECT_EQ(scms[0], "MOCSIM SCM 1: number 0001, 1214 bytes, 1 packets, status 0");
    // The next tick settles the MOC's reply; typed lines wait for it.
    console().say(":tick 1");
    console().say("send size1082");
    EXPECT_FALSE(
        console().next("SIZE1082.SCM SEP SCM REFUSED; CCSDS PACKET SIZE MORE THAN 1081").empty());
}

TEST_F(PartnerRoad, a_stored_scm_is_sent_later_by_a_script) {
    startAll();
    PartnerRun stored =
        partner({"--command", "IDPUClearErrors", "--store", "LATER", "--expect", "000"});
    ASSERT_EQ(stored.exitStatus, 0) << stored.output;
    std::filesystem::create_directories(m_dir / "cmd");
    // Without sendscm a running script may not send stored SCMs.
    std::ofstream(m_dir / "cmd/sendlater.cmd") << "sendscm\nsend later\n";
    console().say("start sendlater");
    console().say(":tick 2");
    // After the size 000127 comes the number 0001: the stored SCM is the first one forwarded.
    EXPECT_FALSE(console().next("^LOG 007A00 .* SCM-000127000100000VANTOREA01").empty());
    auto scms = m_sim->linesStarting("MOCSIM SCM ", 1);
    ASSERT_EQ(scms.size(), 1u);
    EXPECT_EQ(scms[0], "MOCSIM SCM 1: number 0001, 141 bytes, 1 packets, status 0");
}

TEST_F(PartnerRoad, lines_other_than_send_and_names_outside_scm_are_refused) {
    startAll();
    // The lines that merely begin with "send" show that the whole word counts, and "send start
    // mocset" that a script can't be started this way. The --send option reaches the console as a
    // SEND line too, with a path leading out of the folder.
    PartnerRun r = partner({"--line", "send start mocset", "--line", "sendset moc off", "--line",
                            "sendscm", "--line", "sendschedule plan", "--send", "../cfg/orvalet",
                            "--expect", "109", "109", "109", "109", "109"});
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    // The console logs the lines in capitals. The closing $ makes the pattern cover the refused
    // line to its end.
    for (const char* line : {"SEND START MOCSET", "SENDSET MOC OFF", "SENDSCM", "SENDSCHEDULE PLAN",
                             "SEND ../CFG/ORVALET"})
        EXPECT_FALSE(
            console()
                .next(std::string("^LOG FF0000 .* PARTNER LINE REFUSED FROM [^:]*: ") + line + "$")
                .empty())
            << line;
}

} // namespace
} // namespace orv::test
