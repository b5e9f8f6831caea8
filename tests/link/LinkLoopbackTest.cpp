// The MOC links, the supervisor's reconnections and the telemetry relay over real loopback
// sockets, against a scripted MOC in the test.

#include "link/TestFrames.h"
#include "support/ConsoleFixture.h"
#include "support/WaitUntil.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <filesystem>
#include <memory>

namespace orv::test {
namespace {

// Runs the console over real loopback connections, with m_moc playing the MOC and m_links holding
// the connections it accepted, newest last. SetUp() only opens the server and prepares the
// configuration; each test calls start() itself, so it can still change m_configLines before that.
// Tests then turn switches through switchTo(), drive time by calling Tick(), and use waitUntil()
// for whatever needs the sockets to make progress. RelayTest adds clients on the console's other
// side, so frames travel from the MOC socket through the console to them.
class LinkLoopbackTest : public ConsoleFixture {
  protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, which is then written into the configuration
        // below.
        ASSERT_TRUE(m_moc.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_moc, &QTcpServer::newConnection, [this] {
            // One signal may stand for several connections, so the queue is emptied each time. The
            // sockets stay children of m_moc, which deletes them; m_links only points to them.
            while (QTcpSocket* s = m_moc.nextPendingConnection())
                m_links.push_back(s);
        });
        m_configLines[1] = "MOC telemetry port = " + std::to_string(m_moc.serverPort());
        m_configLines[6] = "Relay port = 0";
    }
    void switchTo(ui::PanelId p, int control, bool on) {
        // The event does not carry the new value, so the control must hold it before the event is
        // fired.
        ui().SetCtrlVal(panel(p), control, on ? 1.0 : 0.0);
        ui().fireControlEvent(UiEvent{panel(p), control, EventKind::Commit});
    }
    void telemetrySwitch(bool on) { switchTo(ui::PanelId::STATUS, ui::STATUS::TLM_SWITCH, on); }
    double status(ui::Ctrl<ui::PanelId::STATUS> control) { return ui().GetCtrlNumber(control); }
    // Compares the whole text after the first 20 characters of a line, and passes over lines that
    // have nothing after them. It searches everything logged in the test, including texts that
    // takeLogTexts() has already handed out.
    bool logged(const std::string& text) {
        for (auto& l : m_logged)
            if (l.line.size() > 20 && l.line.substr(20) == text) return true;
        return false;
    }
    // Adds 1 for each match, since a true comparison converts to 1. Like logged(), it counts from
    // the start of the test, so expected numbers are totals.
    int count(const std::string& text) {
        int n = 0;
        for (auto& l : m_logged)
            n += l.line.size() > 20 && l.line.substr(20) == text;
        return n;
    }
    // Gives null until the MOC has accepted a connection, so tests wait for m_links to grow before
    // they use the result.
    QTcpSocket* lastLink() { return m_links.empty() ? nullptr : m_links.back(); }

    QTcpServer m_moc;
    std::vector<QTcpSocket*> m_links;
};

TEST_F(LinkLoopbackTest, first_switch_connects_silently_and_later_ones_ask_with_the_last_values) {
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 1);
    EXPECT_TRUE(m_dialogs.shown.empty());
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"START MOCSET"}));
    // The delay is read from the test clock, which adds up the waits asked for; the set-up script
    // asks for 1 second.
    EXPECT_EQ(m_clock.totalDelay(), 1.0);

    telemetrySwitch(false);
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 0);
    m_dialogs.answers = {"", ""};
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 2; }));
    // Two prompts appear, host first and then port, and each offers the value last used as its
    // default.
    ASSERT_EQ(m_dialogs.shown.size(), 2u);
    EXPECT_EQ(m_dialogs.shown[0].title, "Server Name?");
    EXPECT_EQ(m_dialogs.shown[0].text,
              "Type the name or IP adress of the server.\n(Click OK for 127.0.0.1)");
    EXPECT_EQ(m_dialogs.shown[1].title, "Telemetry Port Number?");
    EXPECT_EQ(m_dialogs.shown[1].text, "Type the port number for telemetry.\n(Click OK for " +
                                           std::to_string(m_moc.serverPort()) + ")");
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 1);
}

TEST_F(LinkLoopbackTest, exit_at_the_host_prompt_connects_nothing) {
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    telemetrySwitch(false);
    m_dialogs.answers = {"EXIT"};
    telemetrySwitch(true);
    // Gives a connection made by mistake the chance to show up before the checks.
    QCoreApplication::processEvents();
    // Leaving at the host prompt skips the port prompt, and the last check shows that the word
    // EXIT was not stored as the host.
    EXPECT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 0);
    EXPECT_FALSE(m_console->links().telemetryOpen());
    EXPECT_EQ(m_console->links().telemetryHost(), "127.0.0.1");
}

TEST_F(LinkLoopbackTest, a_closed_telemetry_port_is_reported_and_reconnected_at_the_next_tick) {
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    lastLink()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !m_console->links().telemetryOpen(); }));
    EXPECT_TRUE(logged("SERVER HAS CLOSED TLM PORT! -14  CONNECTIONCLOSED"));
    EXPECT_EQ(m_logged.back().color, colors::Yellow);
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 0);
    // The lamp shows the link and the switch shows what the operator asked for. The switch stays
    // on when the MOC closes, and the next tick reconnects.
    EXPECT_EQ(status(ui::STATUS::TLM_SWITCH), 1);
    m_console->Tick();
    // The connection is complete when Tick() returns, because the system accepts it on behalf of
    // the listening server. The MOC side of the test sees it only once the event loop runs, hence
    // the wait for m_links.
    EXPECT_TRUE(logged("RECONNECTED TO TELEMETRY SERVER"));
    EXPECT_TRUE(waitUntil([&] { return m_links.size() == 2; }));
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 1);
}

TEST_F(LinkLoopbackTest, a_frame_cut_by_the_moc_closing_is_never_completed_by_the_next_link) {
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    std::string sent;
    for (int i = 0; i < 10; ++i)
        sent += bytesOf(makeFrame(600, 0xEA, std::uint8_t(i)));
    // Ten whole frames and the first 100 bytes of an eleventh. disconnectFromHost() sends what is
    // still waiting to be written before it closes, so all of it reaches the console.
    sent += bytesOf(makeFrame(600, 0xEA, 10)).substr(0, 100);
    lastLink()->write(sent.data(), qint64(sent.size()));
    lastLink()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !m_console->links().telemetryOpen(); }));
    EXPECT_EQ(m_console->frames().framesProcessed(), 10u);
    EXPECT_EQ(count("TELEMETRY LINK CLOSED IN THE MIDDLE OF A FRAME: 100 BYTES DISCARDED"), 1);

    m_console->Tick();
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 2; }));
    std::string next;
    for (int i = 20; i < 23; ++i)
        next += bytesOf(makeFrame(600, 0xEA, std::uint8_t(i)));
    lastLink()->write(next.data(), qint64(next.size()));
    // 10 frames from the first link and 3 from the second make 13.
    ASSERT_TRUE(waitUntil([&] { return m_console->frames().framesProcessed() == 13; }));
    // Had the 100 bytes been joined to the next link's data, the frames would be cut at the wrong
    // place and show up as checksum or sync messages.
    for (auto& l : m_logged) {
        EXPECT_EQ(l.line.find("CHECKSUM"), std::string::npos) << l.line;
        EXPECT_EQ(l.line.find("SYNC"), std::string::npos) << l.line;
    }
}

TEST_F(LinkLoopbackTest, a_failed_reconnection_is_tried_again_sixty_ticks_later) {
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    // close() only stops listening, so the open link has to be ended separately. With nobody
    // listening, the reconnection in the next tick is refused.
    m_moc.close();
    lastLink()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !m_console->links().telemetryOpen(); }));
    m_console->Tick();
    EXPECT_EQ(count("FAILED TO RECONNECT TO TELEMETRY SERVER"), 1);
    // A scheduled reconnection that fails logs only its own line, not the one used for a
    // connection asked for by the switch.
    EXPECT_FALSE(logged("TCP CLIENT TELEMETRY PORT CONNECTION FAILED!"));
    for (int i = 0; i < 59; ++i)
        m_console->Tick();
    EXPECT_EQ(count("FAILED TO RECONNECT TO TELEMETRY SERVER"), 1);
    // These are the 60th and 61st ticks after the failure. One of them makes the second attempt,
    // and the count of 2 shows that there is no third.
    m_console->Tick();
    m_console->Tick();
    EXPECT_EQ(count("FAILED TO RECONNECT TO TELEMETRY SERVER"), 2);
}

TEST_F(LinkLoopbackTest, the_watchdog_reconnects_a_silent_link_until_line_27_parks_it) {
    m_configLines[26] = "Reconnections = 2";
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    takeLogTexts();
    // The MOC accepts the link but sends nothing. 899 ticks pass without the watchdog acting, and
    // the 900th sets it off.
    for (int i = 0; i < 899; ++i)
        m_console->Tick();
    EXPECT_FALSE(logged("NO TELEMETRY FOR 60 SECONDS!"));
    takeLogTexts(); // the silence alarms of the units
    m_console->Tick();
    auto lines = takeLogTexts();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "NO TELEMETRY FOR 60 SECONDS!");
    EXPECT_EQ(lines[1], "DISCONNECTED TELEMETRY SERVER");
    // The MOC set-up script the reconnection started runs in the same tick.
    EXPECT_EQ(
        lines.end() - std::find(lines.begin(), lines.end(), "RECONNECTED TO TELEMETRY SERVER"), 2);
    EXPECT_EQ(lines.back(), "REM MOC SET-UP");
    EXPECT_EQ(m_clock.totalDelay(), 1.0 + 2.0 + 1.0); // MOCSET waits, the watchdog's 2 s
    EXPECT_TRUE(waitUntil([&] { return m_links.size() == 2; }));
    // Another 900 silent ticks bring the second reconnection, which uses up the allowance of 2 and
    // parks the watchdog.
    for (int i = 0; i < 900; ++i)
        m_console->Tick();
    EXPECT_EQ(count("RECONNECTED TO TELEMETRY SERVER"), 2);
    EXPECT_EQ(m_console->supervisor().telemetrySilence(), Supervisor::kWatchdogParked);
    // 2000 ticks are more than two further periods of 900, so a watchdog that was still running
    // would raise the count above 2.
    for (int i = 0; i < 2000; ++i)
        m_console->Tick();
    EXPECT_EQ(count("NO TELEMETRY FOR 60 SECONDS!"), 2);
}

TEST_F(LinkLoopbackTest,
       a_watchdog_reconnection_the_moc_refuses_fails_and_is_retried_every_minute) {
    start();
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    // Kept because serverPort() returns 0 once the server is closed, and the MOC must come back on
    // the port the console has in its configuration.
    const quint16 port = m_moc.serverPort();
    m_moc.close(); // the MOC refuses from now on
    // The link that is already open survives the close, so the console still sees a silent link
    // and not a closed one. That is why the watchdog acts on the 900th tick and not the
    // closed-port path.
    for (int i = 0; i < 899; ++i)
        m_console->Tick();
    takeLogTexts();
    m_console->Tick();
    auto lines = takeLogTexts();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NO TELEMETRY FOR 60 SECONDS!");
    EXPECT_EQ(lines[1], "DISCONNECTED TELEMETRY SERVER");
    EXPECT_EQ(lines[2], "TCP CLIENT TELEMETRY PORT CONNECTION FAILED!");
    EXPECT_EQ(lines[3], "FAILED TO RECONNECT TO TELEMETRY SERVER");
    EXPECT_FALSE(logged("RECONNECTED TO TELEMETRY SERVER"));
    EXPECT_FALSE(m_console->links().telemetryOpen());

    // The scheduled reconnection tries at the next tick and then every 60 ticks.
    m_console->Tick();
    // The watchdog's own attempt counts as the first failure and this scheduled one as the second.
    // The TCP CLIENT line stays at 1, since scheduled attempts do not log it.
    EXPECT_EQ(count("FAILED TO RECONNECT TO TELEMETRY SERVER"), 2);
    EXPECT_EQ(count("TCP CLIENT TELEMETRY PORT CONNECTION FAILED!"), 1);
    ASSERT_TRUE(m_moc.listen(QHostAddress::LocalHost, port)); // the MOC is back
    // One of these 60 ticks makes the next attempt, which now succeeds, so the failures stay at 2.
    for (int i = 0; i < 60; ++i)
        m_console->Tick();
    EXPECT_EQ(count("FAILED TO RECONNECT TO TELEMETRY SERVER"), 2);
    EXPECT_TRUE(logged("RECONNECTED TO TELEMETRY SERVER"));
    EXPECT_TRUE(m_console->links().telemetryOpen());
    EXPECT_TRUE(waitUntil([&] { return m_links.size() == 2; }));
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 1);
}

TEST_F(LinkLoopbackTest, a_host_that_does_not_resolve_fails_like_a_refused_connection) {
    // Names under .invalid are reserved and never resolve, so this fails in the same way on any
    // network.
    m_configLines[12] = "MOC telemetry host = no-such-host.invalid";
    start();
    telemetrySwitch(true);
    // The failure is already logged when the switch event returns, so no wait is needed.
    EXPECT_EQ(takeLogTexts(),
              (std::vector<std::string>{"TCP CLIENT TELEMETRY PORT CONNECTION FAILED!"}));
    EXPECT_EQ(status(ui::STATUS::TLM_LAMP), 0);
}

TEST_F(LinkLoopbackTest, line_31_turns_its_links_on_once_the_event_loop_runs) {
    // Both links use the port of the one test server, so two entries in m_links mean that
    // telemetry and command are both connected.
    m_configLines[2] = "MOC command port = " + std::to_string(m_moc.serverPort());
    m_configLines.insert(m_configLines.end(), {"Relay address = 127.0.0.1",
                                               "Silenced peers =", "Links = TLM,radio,cmd"});
    start();
    // Right after start() the switch is still off; the links are turned on only when waitUntil()
    // runs the event loop. The names are taken in either case, and the unknown one is reported
    // without stopping the others.
    EXPECT_EQ(status(ui::STATUS::TLM_SWITCH), 0) << "start-up itself connected";
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 2; }));
    for (auto control : {ui::STATUS::TLM_SWITCH, ui::STATUS::TLM_LAMP, ui::STATUS::CMD_SWITCH,
                         ui::STATUS::CMD_LAMP})
        EXPECT_EQ(status(control), 1);
    EXPECT_TRUE(m_dialogs.shown.empty());
    EXPECT_EQ(takeLogTexts(),
              (std::vector<std::string>{
                  "CFG/ORVALET.CFG LINE 31 (LINKS ON AT START-UP): \"RADIO\" IS NOT A LINK "
                  "(TLM OR CMD) AND IS LEFT OUT",
                  "START MOCSET"}));
    // They were the operator's first turns: turning one off and on again asks.
    telemetrySwitch(false);
    telemetrySwitch(true);
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown[0].title, "Server Name?");
}

// Adds relay clients to the MOC side. Rows on the client panel count from 1 and the relay's slots
// from 0, so the second client is row 2 and slot 1.
class RelayTest : public LinkLoopbackTest {
  protected:
    // The relay port is configured as 0, so the system chooses it and the log line is where the
    // test learns it. The searched text is 30 characters long, so the number starts 30 past the
    // match, and atoi() stops at the first non-digit. The result is 0 until the relay server has
    // been switched on.
    int relayPort() {
        for (auto& l : m_logged) {
            auto at = l.line.find("TELEMETRY PORT: TCP/IP SERVER ");
            if (at != std::string::npos) return std::atoi(l.line.c_str() + at + 30);
        }
        return 0;
    }
    // The connection can be complete here before the console has taken it in, so tests wait for
    // clientCount() before they rely on the client's row. EXPECT is used because ASSERT needs a
    // function that returns nothing.
    std::unique_ptr<QTcpSocket> client() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, quint16(relayPort()));
        EXPECT_TRUE(s->waitForConnected(2000));
        return s;
    }
    std::string row(int i) {
        int rc = panel(ui::PanelId::RELAY_CLIENTS);
        return ui().GetCtrlString(rc, ui().findControl(rc, "TCLIENT_" + std::to_string(i)));
    }
};

TEST_F(RelayTest,
       twenty_clients_get_every_frame_the_twenty_first_is_refused_and_a_vanished_one_is_dropped) {
    start();
    switchTo(ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH, true);
    ASSERT_GT(relayPort(), 0);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 21; ++i)
        clients.push_back(client());
    ASSERT_TRUE(waitUntil([&] { return logged("CLIENT FAILED TO CONNECT!"); }));
    EXPECT_EQ(m_console->relay().clientCount(), 20);
    // The twentieth row is filled, so all the places are taken and the last client is the one
    // refused.
    EXPECT_FALSE(row(20).empty());
    EXPECT_EQ(ui().GetCtrlNumber(ui::RELAY_SERVERS::TSERV_LAMP), 1);

    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    std::string frames = bytesOf(makeFrame(600)) + bytesOf(makeFrame(601));
    lastLink()->write(frames.data(), qint64(frames.size()));
    ASSERT_TRUE(waitUntil([&] {
        // Each of the 20 clients must hold both frames, 596 bytes, before any is read, so that
        // readAll() below returns them whole.
        for (int i = 0; i < 20; ++i)
            if (clients[std::size_t(i)]->bytesAvailable() < qint64(frames.size())) return false;
        return true;
    }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(clients[std::size_t(i)]->readAll().toStdString(), frames);
    QCoreApplication::processEvents();
    EXPECT_EQ(clients[20]->bytesAvailable(), 0);

    // The client of row 3 goes away: its row is cleared, the others keep theirs.
    clients[2]->abort();
    ASSERT_TRUE(waitUntil([&] { return m_console->relay().clientCount() == 19; }));
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(
        ui().GetCtrlNumber(panel(ui::PanelId::RELAY_CLIENTS),
                           ui().findControl(panel(ui::PanelId::RELAY_CLIENTS), "TCLIENT_3_LAMP")),
        0);
    EXPECT_FALSE(row(4).empty());
    // Sends only the first of the two frames. The earlier readAll() emptied the client's buffer,
    // so exactly 298 bytes must arrive.
    lastLink()->write(frames.data(), 298);
    ASSERT_TRUE(waitUntil([&] { return clients[0]->bytesAvailable() == 298; }));
}

TEST_F(RelayTest, a_client_that_falls_the_output_bound_behind_is_dropped_and_the_rest_keep_up) {
    start();
    switchTo(ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH, true);
    // Connected first, so it takes slot 0, and the sleeper takes slot 1 and row 2.
    auto reader = client();
    auto sleeper = std::make_unique<QTcpSocket>();
    sleeper->setReadBufferSize(1); // takes next to nothing and never reads
    sleeper->connectToHost(QHostAddress::LocalHost, quint16(relayPort()));
    ASSERT_TRUE(sleeper->waitForConnected(2000));
    ASSERT_TRUE(waitUntil([&] { return m_console->relay().clientCount() == 2; }));
    // Read now, because the row is cleared when the client is dropped and the log line checked
    // later needs the name.
    std::string sleeperName = row(2);

    TelemetryRelayServer& relay = m_console->relay();
    const std::string frame = bytesOf(makeFrame(600));
    std::size_t sent = 0, received = 0;
    std::int64_t mostWaiting = 0;
    // Passes of 200 frames, the event loop running between them, until the sleeper is dropped.
    while (relay.clientCount() == 2 && sent < 100000) {
        // Frames go straight to the relay, without the MOC link. One pass is 200 * 298 = 59600
        // bytes.
        for (int i = 0; i < 200; ++i, ++sent)
            relay.relayFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), 298);
        // A pass may already have dropped the sleeper, so its output is measured only while the
        // slot is in use.
        if (relay.slotHandle(1) >= 0) mostWaiting = std::max(mostWaiting, relay.pendingOutput(1));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Emptying the reader after each pass keeps it from falling behind and being dropped too.
        received += std::size_t(reader->readAll().size());
    }
    EXPECT_EQ(relay.clientCount(), 1);
    EXPECT_TRUE(logged("TCP WRITE ERROR! -10  OUTOFMEMORY " + sleeperName));
    // The output is measured once per pass, so it may exceed the bound by up to one pass: 59600
    // bytes fit in the 65536 allowed here.
    EXPECT_LE(mostWaiting, std::int64_t(TelemetryRelayServer::kOutputBound + 64 * 1024));
    EXPECT_EQ(row(2), "");
    // Data may still be on its way to the reader, so the test waits until every frame counted in
    // sent has arrived.
    ASSERT_TRUE(waitUntil([&] {
        received += std::size_t(reader->readAll().size());
        return received == sent * 298;
    }));
}

TEST_F(RelayTest, relay_output_leaves_while_frames_keep_arriving) {
    start();
    switchTo(ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH, true);
    auto reader = client();
    ASSERT_TRUE(waitUntil([&] { return m_console->relay().clientCount() == 1; }));
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    std::string burst;
    const std::size_t frames = 20000;
    for (std::size_t i = 0; i < frames; ++i)
        burst += bytesOf(makeFrame(600, 0xEA, std::uint8_t(i)));
    // 20000 frames of 298 bytes, 5960000 in all, are handed over in one write so that input keeps
    // waiting while the relay sends.
    lastLink()->write(burst.data(), qint64(burst.size()));
    std::uint64_t processedAtFirstBytes = 0;
    std::int64_t mostWaiting = 0;
    std::string received;
    QElapsedTimer t;
    t.start();
    // One pass of the event loop at a time, so the reader sees what has left after each.
    while (received.size() < burst.size() && t.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QByteArray got = reader->readAll();
        // received is still empty only at the first bytes, so the frame count is noted once,
        // before they are appended.
        if (!got.isEmpty() && received.empty())
            processedAtFirstBytes = m_console->frames().framesProcessed();
        received.append(got.constData(), std::size_t(got.size()));
        mostWaiting = std::max(mostWaiting, m_console->relay().pendingOutput(0));
    }
    EXPECT_EQ(received, burst);
    // The relay did not wait for the burst to end before it sent.
    EXPECT_LT(processedAtFirstBytes, frames / 2);
    // Nor did output pile up in the console while the frames came in.
    EXPECT_LT(mostWaiting, std::int64_t(1024 * 1024));
}

TEST_F(RelayTest, telemetry_is_received_recorded_and_relayed_while_a_popup_is_open) {
    m_tickPeriodMs = 5; // the console's own timer, as in the real program
    start();
    switchTo(ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH, true);
    switchTo(ui::PanelId::STATUS, ui::STATUS::REC_SWITCH, true); // waits for telemetry
    telemetrySwitch(true);
    ASSERT_TRUE(waitUntil([&] { return m_links.size() == 1; }));
    RecordingFiles& rec = m_console->recording();
    const std::string frames = bytesOf(makeFrame(600)) + bytesOf(makeFrame(601));
    const qint64 size = qint64(frames.size());

    // Runs while the popup is open: the MOC sends, a relay client connects and must get it all,
    // and a tick that falls due meanwhile must not run.
    std::unique_ptr<QTcpSocket> c;
    auto whileOpen = [&](std::uint64_t framesBefore) {
        const unsigned ticksBefore = m_console->supervisor().tickCounter();
        bool tickDue = false;
        // Fires after 15 ms, three tick periods. Waiting for it makes sure that a tick would have
        // been due, so an unchanged tick counter shows it was held back.
        QTimer::singleShot(3 * m_tickPeriodMs, [&] { tickDue = true; });
        if (!c) {
            c = client();
            ASSERT_TRUE(waitUntil([&] { return m_console->relay().clientCount() == 1; }));
        }
        lastLink()->write(frames.data(), size);
        EXPECT_TRUE(waitUntil([&] {
            // The wait ends only when the console has processed both frames, the client holds all
            // 596 bytes and the tick time has passed; it runs the event loop inside the open
            // popup.
            return m_console->frames().framesProcessed() == framesBefore + 2 &&
                   c->bytesAvailable() == size && tickDue;
        }));
        EXPECT_EQ(c->readAll().toStdString(), frames);
        EXPECT_EQ(m_console->supervisor().tickCounter(), ticksBefore) << "a tick ran in a popup";
    };

    // The first frame starts the recording by typing on the command line: not while the
    // popup is open, but as soon as it has closed.
    m_dialogs.whileMessageOpen = [&] {
        whileOpen(0);
        EXPECT_FALSE(rec.recording());
    };
    m_console->dialogs().MessagePopup("Question", "Read me");
    EXPECT_TRUE(rec.recording());
    std::string name = row(1);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(logged(name + " CONNECTED TO TELEMETRY SERVER"));

    // Recording on: the frames of the next popup are on disk before it closes.
    m_dialogs.whileMessageOpen = [&] {
        // The first popup's two frames are already counted, so this call starts from 2.
        whileOpen(2);
        // Writes out what is still buffered before the size is read. The size is that of one pair
        // of frames, because the first popup's pair came before the recording began.
        rec.flush();
        EXPECT_EQ(std::filesystem::file_size(rec.telemetryFile().path()), std::uintmax_t(size));
    };
    m_console->dialogs().MessagePopup("Question", "Read me");
}

TEST_F(RelayTest, text_from_a_client_appears_in_the_notice_under_its_name) {
    start();
    switchTo(ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH, true);
    auto c = client();
    ASSERT_TRUE(waitUntil([&] { return m_console->relay().clientCount() == 1; }));
    c->write("hello console");
    int notice = panel(ui::PanelId::CLIENT_NOTICE);
    ASSERT_TRUE(waitUntil([&] { return ui().panel(notice).visible; }));
    // The notice takes its title from the client's row, so the operator can tell who sent the
    // text.
    EXPECT_EQ(ui().panel(notice).title, row(1));
    EXPECT_EQ(ui().control(notice, ui::CLIENT_NOTICE::TEXT).lines.at(0), "hello console");
}

TEST_F(RelayTest, silenced_peers_fill_a_row_without_a_log_line) {
    m_configLines.resize(30);
    m_configLines[28] = "Relay listen address = 127.0.0.1";
    m_configLines[29] = "Silenced relay peers = nobody,localhost";
    start();
    switchTo(ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH, true);
    auto c = client();
    ASSERT_TRUE(waitUntil([&] { return m_console->relay().clientCount() == 1; }));
    std::string name = row(1);
    bool silenced = name == "LOCALHOST";
    EXPECT_EQ(logged(name + " CONNECTED TO TELEMETRY SERVER"), !silenced);
}

} // namespace
} // namespace orv::test
