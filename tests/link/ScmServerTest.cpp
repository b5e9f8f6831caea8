// The SCM server over real loopback sockets: collection across reads, the announced length,
// the partner lock with its busy replies, the time-out, partners that leave, the client rows and
// the partner's lines.

#include "link/PartnerFixture.h"

#include <filesystem>

namespace orv::test {
namespace {

// Plays partners that send whole, cut or malformed SCMs to the running server and checks what
// comes out at both ends. A partner's bytes collect in the server, which locks to that partner and
// runs a timer until the SCM is complete; the SCM then appears in m_link.written, arrFromMoc
// answers it, and the answer returns through the partner's reply. Tests wait for a byte count, log
// line or lock before the next step, because TCP may join separate sends into one read.
class ScmServerTest : public PartnerFixture {
  protected:
    // An SCM announced as 200 bytes after its first 14: 133 of header, one packet of 81.
    Bytes scmOf214() {
        Bytes command = kClearErrors;
        // The packet comes out five bytes longer than the command, so 2 + 81 - 7 = 76 command
        // bytes make a packet of 81, and 133 + 81 = 214.
        command.resize(2 + 81 - 7, 0x22);
        Bytes scm = scmOf({packetOf(command)});
        EXPECT_EQ(scm.size(), 214u);
        return scm;
    }
    Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
        return Bytes(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
    }
};

TEST_F(ScmServerTest, an_scm_in_three_blocks_is_handed_over_once_after_the_last) {
    startServer();
    Bytes scm = scmOf214();
    auto partner = connectPartner();
    partner->send(slice(scm, 0, 100));
    ASSERT_TRUE(waitForLog("SEP SCM PART RECEIVED, TIMER ON"));
    EXPECT_EQ(server().timer(), 1);
    partner->send(slice(scm, 100, 100));
    // Keeps the last two blocks in separate reads. 200 is also the announced length, which leaves
    // out the first 14 bytes, so a server that took it for the total would hand over here, 14
    // bytes short.
    ASSERT_TRUE(waitFor([&] { return server().received() == 200; }));
    partner->send(slice(scm, 200, 14));
    ASSERT_TRUE(waitForWrites(1));
    EXPECT_EQ(m_link.written[0].size(), 214u);
    EXPECT_EQ(server().timer(), 0);
    EXPECT_EQ(server().received(), 0u);
    int notes = 0;
    for (auto& l : m_logged)
        notes += l.line.find("SEP SCM PART RECEIVED, TIMER ON") != std::string::npos;
    EXPECT_EQ(notes, 1);
}

TEST_F(ScmServerTest, lengths_that_cannot_be_are_refused_at_once_and_too_many_bytes_get_006) {
    Bytes good = scmOf({packetOf(kClearErrors)});
    Bytes notDigits = good;
    // The six length digits sit at offsets 4 to 9, inside the 20 bytes sent, so the server can
    // judge them long before the header is complete.
    std::copy_n("00012X", 6, notDigits.begin() + 4);
    Bytes tooLong = good;
    std::copy_n("999999", 6, tooLong.begin() + 4);
    Bytes extra = good;
    extra.insert(extra.end(), 5, 0);
    struct Case {
        std::string name;
        Bytes sent;
        std::string code, log;
        Rgb colour;
    };
    const Case cases[] = {
        // Only the first 20 bytes go out: no wait for the rest.
        {"not six digits", slice(notDigits, 0, 20), "109", "SCM REFUSED; SYNTAX ERROR! ",
         colors::Red},
        {"above 110000 in all", slice(tooLong, 0, 20), "006",
         "SEP SCM TOO MANY BYTES, BAD ARR SENT", colors::Yellow},
        {"more bytes than announced", extra, "006", "SEP SCM TOO MANY BYTES, BAD ARR SENT",
         colors::Yellow},
    };
    startServer();
    // The cases share one server, so a byte count, lock or timer left over from one refusal would
    // spoil the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto partner = connectPartner();
        partner->send(c.sent);
        Bytes reply = partner->reply();
        EXPECT_EQ(codeOf(reply), c.code);
        ASSERT_TRUE(waitForLog(c.log));
        EXPECT_EQ(m_logged[m_seen - 1].color, c.colour);
        EXPECT_TRUE(m_link.written.empty());
        EXPECT_FALSE(server().partnerLocked());
        EXPECT_EQ(server().received(), 0u);
        EXPECT_EQ(server().timer(), 0);
        partner->close();
        ASSERT_TRUE(waitFor([&] { return server().clientCount() == 0; }));
    }
}

TEST_F(ScmServerTest, a_second_partner_gets_one_busy_reply_and_is_served_after_the_first) {
    startServer();
    Bytes first = scmOf({packetOf(kClearErrors)});
    partnersim::ScmRequest numbered;
    numbered.number = "0077";
    Bytes second = scmOf({packetOf(kClearErrors)}, numbered);
    auto a = connectPartner();
    auto b = connectPartner();
    a->send(slice(first, 0, 50));
    // A must hold the lock before B sends; otherwise B's bytes could be read first and A would get
    // the busy reply.
    ASSERT_TRUE(waitFor([&] { return server().received() == 50; }));
    b->send(slice(second, 0, 60));
    Bytes busy = b->reply();
    EXPECT_EQ(codeOf(busy), "107");
    // Sent while A's SCM is still incomplete, so these bytes meet the lock too. A second 107 for
    // them would reach B ahead of its ARR and fail the last checks.
    b->send(slice(second, 60, second.size() - 60));
    a->send(slice(first, 50, first.size() - 50));
    ASSERT_TRUE(waitForWrites(1));
    EXPECT_EQ(m_link.written[0][136], 0x00) << "A's SCM first";
    arrFromMoc();
    EXPECT_EQ(a->reply().size(), 69u);
    // B's SCM waited in its socket and is taken now, whole.
    ASSERT_TRUE(waitForWrites(2));
    EXPECT_EQ(m_link.written[1].size(), second.size());
    arrFromMoc();
    Bytes arr = b->reply();
    EXPECT_EQ(arr.size(), 69u);
    EXPECT_EQ(codeOf(arr), "000") << "after the one busy reply, B's next is its ARR";
}

TEST_F(ScmServerTest, an_scm_that_stops_coming_times_out_after_line_14_plus_2_ticks) {
    m_configLines[13] = "Partner SCM time-out = 3";
    startServer();
    Bytes scm = scmOf({packetOf(kClearErrors)});
    auto partner = connectPartner();
    partner->send(slice(scm, 0, 70));
    ASSERT_TRUE(waitFor([&] { return server().received() == 70; }));
    // The timer stands at 1 from the first block, so four ticks bring it to 5, which is 3 + 2,
    // with the lock still held; the fifth tick passes the limit and ends the wait.
    for (int tick = 1; tick <= 4; ++tick)
        m_console->Tick();
    EXPECT_EQ(server().timer(), 5);
    EXPECT_TRUE(server().partnerLocked());
    redLines();
    m_console->Tick();
    Bytes reply = partner->reply();
    EXPECT_EQ(codeOf(reply), "015");
    // The number is in the reply although only 70 bytes came, fewer than the 133 of the header.
    EXPECT_EQ(std::string(reply.begin() + 10, reply.begin() + 14), "0042");
    EXPECT_EQ(redLines(), std::vector<std::string>{"TIMEOUT WAITING FOR SEP SCM, BAD ARR SENT"});
    EXPECT_FALSE(server().partnerLocked());
    EXPECT_EQ(server().received(), 0u);
}

TEST_F(ScmServerTest, a_partner_that_leaves_mid_scm_frees_the_lock_and_its_row) {
    startServer();
    Bytes scm = scmOf({packetOf(kClearErrors)});
    auto gone = connectPartner();
    EXPECT_EQ(ui().GetCtrlNumber(ui::RELAY_CLIENTS::SCLIENT_1_LAMP), 1.0);
    EXPECT_FALSE(ui().GetCtrlString(ui::RELAY_CLIENTS::SCLIENT_1).empty());
    EXPECT_EQ(ui().GetCtrlNumber(ui::RELAY_SERVERS::SSERV_LAMP), 1.0);
    gone->send(slice(scm, 0, 40));
    // Closing before the server has read the 40 bytes would test a partner that leaves idle, with
    // no lock to free.
    ASSERT_TRUE(waitFor([&] { return server().partnerLocked(); }));
    gone->close();
    ASSERT_TRUE(waitFor([&] { return server().clientCount() == 0; }));
    EXPECT_FALSE(server().partnerLocked());
    EXPECT_EQ(server().received(), 0u);
    EXPECT_EQ(server().timer(), 0);
    EXPECT_EQ(ui().GetCtrlString(ui::RELAY_CLIENTS::SCLIENT_1), "");
    EXPECT_EQ(ui().GetCtrlNumber(ui::RELAY_SERVERS::SSERV_LAMP), 0.0);
    EXPECT_TRUE(waitForLog(" DISCONNECTED FROM COMMAND SERVER"));

    auto next = connectPartner();
    next->send(scm);
    EXPECT_TRUE(waitForWrites(1)) << "the next partner's whole SCM, nothing of the partial one";
    // Forty bytes left from the first partner would make this longer or get the SCM refused.
    EXPECT_EQ(m_link.written[0].size(), scm.size());
}

TEST_F(ScmServerTest, the_disconnect_buttons_free_their_rows) {
    startServer();
    auto a = connectPartner();
    auto b = connectPartner();
    EXPECT_TRUE(waitForLog(" CONNECTED TO COMMAND SERVER"));
    takeLogTexts();
    int rows = panel(ui::PanelId::RELAY_CLIENTS);
    // The event is handled before the call returns, so the count and the row are checked without
    // waiting.
    ui().fireControlEvent({rows, ui::RELAY_CLIENTS::SCLIENT_2_DISC, EventKind::Commit});
    EXPECT_EQ(server().clientCount(), 1);
    auto logs = takeLogTexts();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(" DISCONNECTED FROM COMMAND SERVER"), std::string::npos);
    EXPECT_EQ(ui().GetCtrlString(ui::RELAY_CLIENTS::SCLIENT_2), "");
    ui().fireControlEvent({rows, ui::RELAY_CLIENTS::DISCONNECT_ALL_S, EventKind::Commit});
    EXPECT_EQ(server().clientCount(), 0);
    EXPECT_TRUE(takeLogTexts().empty()) << "disconnecting all logs nothing";
    EXPECT_EQ(ui().GetCtrlString(ui::RELAY_CLIENTS::SCLIENT_1), "");
}

TEST_F(ScmServerTest, the_partner_may_only_send_stored_scms_by_plain_name) {
    startServer();
    Bytes scm = scmOf({packetOf(kClearErrors)});
    writeFile("scm/OK.SCM", std::string(scm.begin(), scm.end()));
    auto partner = connectPartner();
    // Both spellings lead to scm/OK.SCM: case does not matter, the ending may be left out and a
    // trailing CR LF is dropped.
    for (std::string line : {"send ok", "SEND OK.SCM\r\n"}) {
        SCOPED_TRACE(line);
        std::size_t before = m_link.written.size();
        partner->send(line);
        ASSERT_TRUE(waitForWrites(before + 1));
        Bytes arr = arrFromMoc();
        EXPECT_EQ(partner->reply(), arr);
        m_console->Tick();
    }
    // Near misses of the accepted form: longer words that begin with send, extra words, paths, a
    // leading dot, no name at all, and two blanks where one is accepted.
    for (std::string line :
         {"send start x", "sendset moc start mocset", "sendscm", "sendschedule plan",
          "send ../cfg/orvalet.cfg", "send a/b", "send", "send .hidden", "SEND  OK"}) {
        SCOPED_TRACE(line);
        redLines();
        partner->send(line);
        EXPECT_EQ(codeOf(partner->reply()), "109");
        auto red = redLines();
        ASSERT_EQ(red.size(), 1u);
        EXPECT_EQ(red[0].rfind("PARTNER LINE REFUSED FROM ", 0), 0u) << red[0];
        // The two writes are those of the accepted lines above. A refused line must not add to
        // them, nor open a dialog or the telemetry link.
        EXPECT_EQ(m_link.written.size(), 2u);
        EXPECT_TRUE(m_dialogs.shown.empty());
        EXPECT_EQ(m_console->links().telemetryOpen(), false);
    }
}

} // namespace
} // namespace orv::test
