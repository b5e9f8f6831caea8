// E-mail limit alerts against a real SMTP server on a loopback port: what it receives, byte for
// byte, and what the console reports when the server is slow, refuses, closes or is not there.

#include "support/ConsoleFixture.h"
#include "support/WaitUntil.h"
#include "ui/panels/Cmdbox.h"

#include <QtCore/QProcess>
#include <QtNetwork/QTcpServer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Read in binary so that CR LF pairs reach the comparisons unchanged. A file that cannot be opened
// gives an empty string and no error, which lets callers poll for files that do not exist yet.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mail server of smtp_server.py in one of its modes, for the life of a test.
class MailServer {
  public:
    // Returns once the port is known, the process has ended or the time limit has passed. In the
    // last two cases m_port stays 0, so a test that needs the server has to check port() before
    // relying on it.
    MailServer(const char* mode, fs::path transcript) : m_transcript(std::move(transcript)) {
        // The server names its port in a file of its own; whatever it says of its own troubles
        // appears in the test's output.
        const std::string portFile = m_transcript.string() + ".port";
        // The redirection has to be set before start(), which is when QProcess takes it up.
        m_process.setStandardOutputFile(QString::fromStdString(portFile));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("/usr/bin/python3",
                        {SMTP_SERVER_SCRIPT, mode, QString::fromStdString(m_transcript.string())});
        waitUntil(
            [&] {
                const std::string text = fileText(portFile);
                // The closing newline shows that the whole number has been written. Without that
                // test a half-written "PORT 40" of "PORT 40123" would be taken as port 40. back()
                // is only reached when the prefix matched, so the text is not empty there.
                if (text.rfind("PORT ", 0) == 0 && text.back() == '\n')
                    m_port = std::atoi(text.c_str() + 5);
                // A process that is no longer running can never name a port, so the wait gives up
                // at once and does not use its full time.
                return m_port > 0 || m_process.state() == QProcess::NotRunning;
            },
            10000);
    }
    // Closing the server's standard input is its cue to end. If it is still there after three
    // seconds it is killed, and the second wait collects the killed process before m_process is
    // destroyed.
    ~MailServer() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(1000);
    }
    int port() const { return m_port; }
    std::vector<std::string> transcript() const {
        // The server process may still be writing, so this is a snapshot: the last line can be
        // incomplete or missing. Tests therefore wait for a line with saw() before they compare
        // the whole list.
        std::vector<std::string> lines;
        std::istringstream in(fileText(m_transcript));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // Reads the file afresh on each call, so it can serve as a polling condition. The whole line
    // must match: "QUIT" does not match "QUIT now".
    bool saw(const std::string& line) const {
        const auto t = transcript();
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    // The mail body lies beside the transcript, under the same name with ".msg" added; it is empty
    // while that file does not exist.
    std::string message() const { return fileText(m_transcript.string() + ".msg"); }

  private:
    fs::path m_transcript;
    QProcess m_process;
    int m_port = 0;
};

// A port on which nothing listens: one the OS gave out and took back.
int closedPort() {
    // Port 0 asks the OS for a free port. The number has to be read before close(), because a
    // server that is not listening reports port 0.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

// The order in a test is configure(), which writes the mission files, then start() or
// startWithAlerts(), which brings the console up, then queueAlerts() and the ticks that send the
// mail.
class EmailAlertsTest : public ConsoleFixture {
  protected:
    void configure(int port, const std::string& mailCommand = "") {
        m_configLines[14] = "Grace count = 0";
        m_configLines[16] = "SMTP server = 127.0.0.1";
        m_configLines[17] = "Sender = ops@vantor.test";
        m_configLines[18] = "Recipient = alerts@ground.test";
        m_configLines.push_back("Relay listen address = 127.0.0.1");
        m_configLines.push_back("Silenced relay peers =");
        m_configLines.push_back("Links at start =");
        m_configLines.push_back("Mail server port = " + std::to_string(port));
        m_configLines.push_back("Mail command = " + mailCommand);
        writeMission();
    }
    Console& startWithAlerts() {
        Console& c = start();
        // Alerts have to be on before anything is queued: while they are off QueueAlertText
        // returns false, and queueAlerts() would fail.
        c.email().setEnabled(true);
        c.limits().alerts().selection().other = true;
        return c;
    }
    // Two alert lines: one of spacecraft A, one that begins with a dot.
    void queueAlerts(Console& c) {
        AlertQueue& q = c.limits().alerts();
        // A failed ASSERT here leaves only this helper, so the calling test would still go on with
        // its ticks.
        ASSERT_TRUE(q.QueueAlertText("isteu12v = 13.20 rh = 13.00", Spacecraft::A));
        ASSERT_TRUE(q.QueueAlertText(".end of pass", Spacecraft::None));
    }
    // The queued lines as the mail body holds them: in upper case, with "A " before the line of
    // spacecraft A and no prefix for Spacecraft::None, each ended by CR LF. The leading dot is
    // single here, since doubling belongs to the SMTP transfer.
    static constexpr const char* kBody = "A ISTEU12V = 13.20 RH = 13.00\r\n.END OF PASS\r\n";
    // Queued alerts go out on the tenth tick, so one call is just enough to trigger a single
    // sending.
    void tenTicks(Console& c) {
        for (int i = 0; i < 10; ++i)
            c.Tick();
    }
    // Takes the collected log texts while searching, so a second call looks only at what was
    // logged since the first.
    bool logged(const std::string& text) {
        for (const std::string& t : takeLogTexts())
            if (t == text) return true;
        return false;
    }
    fs::path transcript() const { return m_dir / "smtp.txt"; }
};

TEST_F(EmailAlertsTest, the_server_receives_the_alert_mail_byte_for_byte) {
    for (const char* mode : {"normal", "slow"}) {
        SCOPED_TRACE(mode);
        MailServer server(mode, transcript());
        ASSERT_GT(server.port(), 0) << "the test mail server did not start";
        configure(server.port());
        Console& c = startWithAlerts();
        queueAlerts(c);
        for (int i = 0; i < 9; ++i)
            c.Tick();
        EXPECT_FALSE(c.email().smtp().busy()) << "sent before the tenth tick";
        c.Tick();
        // The queue is emptied when the mail is handed over, not when the server has accepted it.
        EXPECT_TRUE(c.limits().alerts().empty());
        // QUIT is the last thing sent, so once it is in the transcript the lines before it are
        // there too.
        ASSERT_TRUE(waitUntil([&] { return server.saw("QUIT"); }, 15000));
        // The transcript shows the server's own short form of each command, without the "FROM:" or
        // "TO:" and the angle brackets. The HELO name is the domain of the configured sender.
        EXPECT_EQ(server.transcript(),
                  (std::vector<std::string>{"HELO vantor.test", "MAIL ops@vantor.test",
                                            "RCPT alerts@ground.test", "DATA", "QUIT"}));
        // The server holds the body with the dot it un-doubled; the empty line before the end of
        // data is the message's own.
        EXPECT_EQ(server.message(), std::string("To: alerts@ground.test\r\n"
                                                "Subject: Merval/Vantor Limit Alert\r\n\r\n"
                                                "06-10-2014 17:27:00\r\n") +
                                        kBody + "\r\n");
        // The connection stays busy after QUIT until the dialogue has closed. Waiting for that
        // lets the log check below cover the closing as well: a delivered mail leaves no EMAIL
        // line at all.
        ASSERT_TRUE(waitUntil([&] { return !c.email().smtp().busy(); }));
        for (const std::string& t : takeLogTexts())
            EXPECT_EQ(t.find("EMAIL"), std::string::npos) << t;
        m_console.reset();
        fs::remove(transcript());
        fs::remove(transcript().string() + ".msg");
        m_configLines.resize(28);
    }
}

TEST_F(EmailAlertsTest, a_server_that_refuses_closes_or_is_absent_is_reported_once_in_yellow) {
    struct Case {
        const char* mode; // nullptr: no server at all
        const char* report;
        std::vector<std::string> transcript;
    } cases[] = {
        {"refuse-rcpt",
         "EMAIL ALERT NOT SENT, THE SERVER ANSWERED: 550 5.1.1 NO SUCH USER HERE",
         {"HELO vantor.test", "MAIL ops@vantor.test", "RCPT alerts@ground.test", "QUIT"}},
        {"close-early", "EMAIL ALERT SERVER CLOSED CONNECTION!", {"HELO vantor.test"}},
        {nullptr, "EMAIL ALERT SERVER CONNECTION FAILED!", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.report);
        // Held by pointer because one case has no server, and so that the server can be ended
        // after the console.
        std::unique_ptr<MailServer> server;
        if (k.mode) server = std::make_unique<MailServer>(k.mode, transcript());
        configure(server ? server->port() : closedPort());
        Console& c = startWithAlerts();
        queueAlerts(c);
        tenTicks(c);
        // Here the end of the connection is awaited and not QUIT, since two of the three cases
        // never get that far.
        ASSERT_TRUE(waitUntil([&] { return !c.email().smtp().busy(); }, 10000));
        // The server writes its transcript in a process of its own and may lag behind the console,
        // so the last expected line is awaited before the lists are compared. The log is taken
        // inside the failure message only if the wait fails, so otherwise it is still complete
        // below.
        if (server && !k.transcript.empty()) {
            ASSERT_TRUE(waitUntil([&] { return server->saw(k.transcript.back()); }))
                << ::testing::PrintToString(takeLogTexts())
                << ::testing::PrintToString(server->transcript());
        }
        const auto texts = takeLogTexts();
        // Counting the lines that start with EMAIL catches a second report with any wording; the
        // next check fixes the wording of the one allowed.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& t) { return t.rfind("EMAIL", 0) == 0; }),
                  1);
        EXPECT_NE(std::find(texts.begin(), texts.end(), k.report), texts.end());
        if (server) {
            EXPECT_EQ(server->transcript(), k.transcript);
        }
        EXPECT_TRUE(c.limits().alerts().empty()) << "the body is emptied whatever the outcome";
        m_console.reset();
        server.reset();
        fs::remove(transcript());
        m_configLines.resize(28);
    }
}

TEST_F(EmailAlertsTest, with_alerts_switched_off_nothing_is_collected_or_sent) {
    // With nothing listening on the port, a mail sent by mistake would leave the connection report
    // that the last check looks for.
    configure(closedPort());
    Console& c = start();
    EXPECT_FALSE(c.limits().alerts().QueueAlertText("isteu12v rh", Spacecraft::A));
    // Twenty ticks cover two sending times.
    for (int i = 0; i < 20; ++i)
        c.Tick();
    EXPECT_FALSE(c.email().smtp().busy());
    EXPECT_FALSE(logged("EMAIL ALERT SERVER CONNECTION FAILED!"));
}

TEST_F(EmailAlertsTest, an_authenticated_server_gets_the_body_through_the_mail_command) {
    // The mail command is run without a shell and given the path of ema.txt; this one keeps a
    // copy so the test sees what it was given.
    const fs::path command = m_dir / "mailcmd.sh";
    writeFile("mailcmd.sh", "#!/bin/sh\ncp \"$1\" \"$1.sent\"\n");
    // Without a shell in between, the script itself is executed and needs the execute permission.
    fs::permissions(command, fs::perms::owner_all);
    configure(closedPort(), command.string());
    Console& c = startWithAlerts();
    // This switch selects the route: at 1 the body is written to ema.txt for the mail command, and
    // no SMTP connection is opened.
    ui().SetCtrlVal(ui::EMAIL::AUTH_SWITCH, 1.0);
    queueAlerts(c);
    tenTicks(c);
    EXPECT_FALSE(c.email().smtp().busy()) << "no SMTP connection on this path";
    // The file holds the bare body: no To or Subject line, no time, and dots left single.
    EXPECT_EQ(readFile("ema.txt"), kBody);
    // The command runs as a separate process, so its result is awaited. cp creates the copy before
    // filling it, hence the second wait for the contents.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(m_dir / "ema.txt.sent"); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return readFile("ema.txt.sent") == kBody; }));
}

TEST_F(EmailAlertsTest, without_a_mail_command_the_body_stays_in_ema_txt_and_is_reported_once) {
    configure(closedPort());
    Console& c = startWithAlerts();
    ui().SetCtrlVal(ui::EMAIL::AUTH_SWITCH, 1.0);
    const std::string report =
        "EMAIL ALERT: NO MAIL COMMAND IS SET ON LINE 33 OF CFG/ORVALET.CFG; THE ALERTS STAY IN "
        "EMA.TXT";
    queueAlerts(c);
    tenTicks(c);
    EXPECT_EQ(readFile("ema.txt"), kBody);
    EXPECT_TRUE(logged(report));
    // A second full round shows that the report is not repeated. This works because the first
    // logged() call already took the earlier texts.
    queueAlerts(c);
    tenTicks(c);
    EXPECT_FALSE(logged(report));
}

TEST_F(EmailAlertsTest, settings_panel_shows_takes_and_refuses_addresses) {
    configure(closedPort());
    Console& c = start();
    const int email = panel(ui::PanelId::EMAIL);
    c.email().EnableEmail({panel(ui::PanelId::CMDPANEL), -1, EventKind::RightClick});
    EXPECT_TRUE(ui().panel(email).visible);
    EXPECT_EQ(ui().GetCtrlString(ui::EMAIL::SMTP_HOST), "127.0.0.1");
    EXPECT_EQ(ui().GetCtrlString(ui::EMAIL::SENDER), "ops@vantor.test");
    EXPECT_EQ(ui().GetCtrlString(ui::EMAIL::RECIPIENT), "alerts@ground.test");

    // The line break would end the SMTP command and let the rest pass as a second recipient. The
    // old recipient has to stay, while the switch changed in the same commit still takes effect.
    ui().SetCtrlVal(ui::EMAIL::RECIPIENT, "x@y>\r\nRCPT TO:<spy@evil>");
    ui().SetCtrlVal(ui::EMAIL::SEND_YELLOW, 0.0);
    c.email().EmailParam({email, -1, EventKind::Commit});
    EXPECT_EQ(c.email().settings().recipient, "alerts@ground.test");
    EXPECT_FALSE(c.limits().alerts().selection().yellow) << "the switches are taken all the same";
    EXPECT_EQ(m_logged.back().color, colors::Red);

    ui().SetCtrlVal(ui::EMAIL::SMTP_HOST, "mail.ground.test");
    ui().SetCtrlVal(ui::EMAIL::RECIPIENT, "night@ground.test");
    c.email().EmailParam({email, -1, EventKind::Commit});
    EXPECT_EQ(c.email().settings().server, "mail.ground.test");
    EXPECT_EQ(c.email().settings().recipient, "night@ground.test");
}

TEST_F(EmailAlertsTest, the_authentication_switch_warns_only_when_turned_on) {
    configure(closedPort(), "/usr/local/bin/send-alert");
    Console& c = start();
    // Drops any dialogs from the start-up, so that the counts below concern the switch alone.
    m_dialogs.shown.clear();
    ui().SetCtrlVal(ui::EMAIL::AUTH_SWITCH, 0.0);
    c.email().vbs_instruction({panel(ui::PanelId::EMAIL), -1, EventKind::Commit});
    EXPECT_TRUE(m_dialogs.shown.empty());
    ui().SetCtrlVal(ui::EMAIL::AUTH_SWITCH, 1.0);
    c.email().vbs_instruction({panel(ui::PanelId::EMAIL), -1, EventKind::Commit});
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].title, "Attention!");
    // The warning quotes the configured mail command, so the operator can see what will be run.
    EXPECT_NE(m_dialogs.shown[0].text.find("\"/usr/local/bin/send-alert\""), std::string::npos);
}

} // namespace
} // namespace orv::test
