/*
 * Exercises the event gate with real sockets on the loopback address, then the TCP error texts and
 * the cutting of prompt answers. Server, client and test share one thread, so callbacks need a
 * running Qt event loop, which the tests pump through spinUntil. A popup is played by a hook that
 * ModalDialogs reaches through the fake dialogs; the hook pumps the same loop, so socket traffic
 * goes on while held callbacks must stay silent until MessagePopup has returned.
 */
#include "rt/ModalDialogs.h"
#include "rt/TcpClient.h"
#include "rt/TcpServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orv {
namespace {

// Runs the event loop until `done` holds or two seconds pass.
template <class F> bool spinUntil(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met in the last pass still counts. The condition therefore
    // runs again after it has first held and must give the same answer then.
    return done();
}

class NullDialogs : public Dialogs {
  public:
    // Runs inside MessagePopup, before it returns, so whatever it pumps or checks happens with the
    // popup open.
    std::function<void()> duringMessage;
    void message(std::string_view, std::string_view) override {
        if (duringMessage) duringMessage();
    }
    bool confirm(std::string_view, std::string_view) override { return false; }
    // Ignores the length it is given, so any cutting a test sees was done by ModalDialogs.
    std::string prompt(std::string_view, std::string_view, int) override { return "a long answer"; }
    FileSelection selectFile(std::string_view, std::string_view, std::string_view, bool,
                             std::string_view) override {
        return {};
    }
    bool printPanel(int, std::string_view) override { return false; }
};

TEST(ModalGate, socket_data_waits_while_a_popup_is_open_and_nothing_is_lost) {
    EventGate gate;
    NullDialogs impl;
    ModalDialogs dialogs(impl, gate);
    int serverClient = -1;
    TcpServer server(gate, DuringPopup::Held, [&](int client, TcpEvent e, int) {
        if (e == TcpEvent::Connected) serverClient = client;
    });
    ASSERT_EQ(server.listen("127.0.0.1", 0), NoError);

    std::string received;
    int error = 0;
    std::unique_ptr<TcpClient> client;
    // The callback reads through `client`, which is set only once connectTo has returned. The
    // server writes nothing before that, so no data event can find the pointer empty.
    client = TcpClient::connectTo(
        "127.0.0.1", server.port(), 2000, gate, DuringPopup::Held,
        [&](TcpEvent e, int) {
            char buf[64];
            int n;
            // Reads until nothing is left, because TCP may deliver the five bytes in several
            // pieces.
            while (e == TcpEvent::DataReady && (n = client->read(buf, sizeof buf)) > 0)
                received.append(buf, n);
        },
        error);
    ASSERT_TRUE(client) << error;
    ASSERT_TRUE(spinUntil([&] { return serverClient > 0; }));

    impl.duringMessage = [&] {
        server.write(serverClient, "frame", 5, 5000);
        // Counts the waiting bytes without reading them, while the pumped loop gives a wrongly
        // released callback its chance to run.
        spinUntil([&] { return client->bytesAvailable() == 5; });
        EXPECT_EQ(received, "") << "a callback ran inside a popup";
    };
    dialogs.MessagePopup("t", "x");
    // No further bytes are sent, so the held event itself must be delivered after the popup.
    EXPECT_TRUE(spinUntil([&] { return received == "frame"; }));
}

TEST(ModalGate, a_held_client_that_left_during_the_popup_is_still_announced_with_its_address) {
    EventGate gate;
    NullDialogs impl;
    ModalDialogs dialogs(impl, gate);
    // The callback needs the server it is being passed to; the pointer is set before listen, hence
    // before any client can connect.
    TcpServer* self = nullptr;
    std::vector<std::string> events;
    TcpServer server(gate, DuringPopup::Held, [&](int client, TcpEvent e, int) {
        events.push_back((e == TcpEvent::Connected ? "connected " : "gone ") +
                         self->peerAddress(client));
    });
    self = &server;
    ASSERT_EQ(server.listen("127.0.0.1", 0), NoError);

    impl.duringMessage = [&] {
        QTcpSocket peer;
        peer.connectToHost("127.0.0.1", quint16(server.port()));
        ASSERT_TRUE(peer.waitForConnected(2000));
        ASSERT_TRUE(spinUntil([&] { return server.hasClient(1); }));
        // Drops the connection at once, so the client comes and goes within a single popup.
        peer.abort();
        // A write fails once the server's side has seen the peer go.
        EXPECT_TRUE(spinUntil([&] { return server.write(1, "x", 1, 5000) == WriteFailed; }));
        EXPECT_TRUE(events.empty()) << "a held server's callback ran inside a popup";
    };
    dialogs.MessagePopup("t", "x");
    // Reported once the popup has closed and the peer's name lookup has answered.
    EXPECT_TRUE(spinUntil([&] { return events.size() == 2; }));
    // The address must outlive the connection: the second callback asks for it after the peer has
    // gone.
    EXPECT_EQ(events, (std::vector<std::string>{"connected 127.0.0.1", "gone 127.0.0.1"}));
}

// A name server that never answers must hold up one client's report, not the console: the
// client is announced after the wait with its address, and what it sent meanwhile follows.
TEST(TcpServerNames, a_peer_is_announced_once_its_name_is_known_or_after_the_wait) {
    struct Case {
        const char* what;
        bool answers;
        std::string name;
    };
    for (const Case& k :
         {Case{"answered", true, "partner-gse"}, Case{"never answered", false, ""}}) {
        SCOPED_TRACE(k.what);
        EventGate gate;
        TcpServer* self = nullptr;
        std::vector<std::string> events;
        TcpServer server(gate, DuringPopup::Runs, [&](int client, TcpEvent e, int) {
            if (e == TcpEvent::Connected) events.push_back("connected " + self->peerName(client));
            if (e == TcpEvent::DataReady) {
                char buf[16];
                const int n = self->read(client, buf, sizeof buf);
                // A negative result from read would become a huge length when converted to size_t.
                events.push_back("data " + std::string(buf, std::size_t(std::max(n, 0))));
            }
        });
        self = &server;
        std::function<void(std::string)> answer;
        // The lookup only stores its reply function, leaving the test to decide when the name
        // arrives. With 60000 ms to wait, only the answer can release the events within
        // spinUntil's two seconds; with 50 ms, the timeout does.
        server.setNameLookup(
            [&](const std::string&, QObject&, std::function<void(std::string)> done) {
                answer = std::move(done);
            },
            k.answers ? 60000 : 50);
        ASSERT_EQ(server.listen("127.0.0.1", 0), NoError);

        QTcpSocket peer;
        peer.connectToHost("127.0.0.1", quint16(server.port()));
        ASSERT_TRUE(peer.waitForConnected(2000));
        // Sent before the name is known, so the data has to queue behind the announcement.
        peer.write("hello");
        peer.flush();
        ASSERT_TRUE(spinUntil([&] { return bool(answer); }));
        EXPECT_TRUE(events.empty()) << "announced before its name was known";
        if (k.answers) answer(k.name);
        EXPECT_TRUE(spinUntil([&] { return events.size() == 2; }));
        EXPECT_EQ(events, (std::vector<std::string>{"connected " + k.name, "data hello"}));
    }
}

TEST(TcpClient, refused_and_unresolvable_hosts_fail_alike) {
    EventGate gate;
    TcpServer probe(gate, DuringPopup::Held, [](int, TcpEvent, int) {});
    ASSERT_EQ(probe.listen("127.0.0.1", 0), NoError);
    // Port 0 let the system pick a free port; its number is taken while the server still listens.
    int port = probe.port();
    probe.close(); // nobody listens there now
    // The .invalid domain is reserved and never resolves, so the second host fails at name lookup,
    // the first at connecting.
    for (const char* host : {"127.0.0.1", "no-such-host.invalid"}) {
        int error = 0;
        auto c = TcpClient::connectTo(
            host, port, 2000, gate, DuringPopup::Held, [](TcpEvent, int) {}, error);
        EXPECT_FALSE(c) << host;
        EXPECT_EQ(error, UnableToEstablishConnection) << host;
    }
}

TEST(TcpError, texts_carry_the_code_right_aligned) {
    // The code fills three columns, then two spaces precede the name: -4 gets one leading blank,
    // -14 none.
    EXPECT_EQ(tcpErrorText(0), "  0  NoError");
    EXPECT_EQ(tcpErrorText(-4), " -4  FailedToConnect");
    EXPECT_EQ(tcpErrorText(-14), "-14  ConnectionClosed");
    EXPECT_EQ(tcpErrorText(-18), "-18  ConnectionsStillOpen");
    EXPECT_EQ(tcpErrorText(-19), "");
}

TEST(ModalDialogs, prompt_answers_are_cut_to_their_length) {
    EventGate gate;
    NullDialogs impl;
    ModalDialogs dialogs(impl, gate);
    // Six of the 13 characters in "a long answer" remain.
    EXPECT_EQ(dialogs.PromptPopup("t", "x", 6), "a long");
    EXPECT_FALSE(gate.closed());
}

} // namespace
} // namespace orv

int main(int argc, char** argv) {
    // Sockets and processEvents need the application object, so it is made before the tests and
    // outlives them.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
