// Partner SCMs over a real loopback connection to the console's SCM server: forwarding with the
// console's counters and message number, the refusals and their replies, store requests, and
// stored SCMs sent with send.

#include "link/PartnerFixture.h"

#include <filesystem>
#include <numeric>

namespace orv::test {
namespace {

// Adds `size` bytes starting at `from` and keeps the low eight bits. A packet carries a checksum
// byte that brings this to 0, so a result of 0 means the checksum fits the bytes around it.
unsigned sum(const Bytes& b, std::size_t from, std::size_t size) {
    return std::accumulate(b.begin() + std::ptrdiff_t(from),
                           b.begin() + std::ptrdiff_t(from + size), 0u) &
           0xFF;
}

class PartnerScmTest : public PartnerFixture {};

TEST_F(PartnerScmTest, a_forwarded_scm_takes_the_consoles_number_and_counts_and_its_arr_goes_back) {
    startServer();
    // Starting at 7 keeps the packet's sequence count distinct from the message number, which is 1
    // for the first SCM sent.
    m_console->commanding().setCount(0, 7);
    auto partner = connectPartner();
    Bytes scm = scmOf({packetOf(kClearErrors)});
    partner->send(scm);
    ASSERT_TRUE(waitForWrites(1));

    const Bytes& sent = m_link.written[0];
    ASSERT_EQ(sent.size(), scm.size());
    EXPECT_EQ(std::string(sent.begin() + 10, sent.begin() + 14), "0001");
    // Together with the next check this shows that the 133-byte SCM header passes through
    // untouched except for the four digits of the message number at 10-13.
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 10, scm.begin()));
    EXPECT_TRUE(std::equal(sent.begin() + 14, sent.begin() + 133, scm.begin() + 14));
    // The packet header follows at 133: APID 200 hexadecimal under 0x1200, sequence flags 11 with
    // count 7, and data length 1. The length field is the packet's size less 7, so this packet has
    // 8 bytes, the range summed next.
    EXPECT_EQ(Bytes(sent.begin() + 133, sent.begin() + 139),
              (Bytes{0x12, 0x00, 0xC0, 0x07, 0x00, 0x01}));
    EXPECT_EQ(sum(sent, 133, 8), 0u) << "the checksum is made again";
    EXPECT_EQ(counter(0), 8u);
    EXPECT_EQ(ui().GetNumListItems(ui::VERIFY::VERIFY_LIST), 1);
    EXPECT_EQ(m_logged.back().color, colors::Green);
    // The header's length field leaves out its first 14 bytes: 133 of header and 8 of packet make
    // 141, and 141 - 14 = 127. The message number 0001 follows it.
    EXPECT_NE(m_logged.back().line.find("SCM-000127000100000VANTOREA01"), std::string::npos);
    EXPECT_TRUE(server().partnerLocked()) << "held until the MOC has answered";

    Bytes arr = arrFromMoc();
    EXPECT_EQ(partner->reply(), arr) << "the MOC's reply, unchanged";
    EXPECT_FALSE(server().partnerLocked());
    EXPECT_FALSE(m_console->partnerScm().partnerWaiting());
}

// A secondary header selects the upper pair of counters and an enable time that is not all zeros
// the odd one of the pair, so both together give counter 3.
TEST_F(PartnerScmTest, counters_are_chosen_by_secondary_header_and_enable_time) {
    struct Case {
        bool secondary;
        std::string enableTime;
        int counter; // A-D as 0-3
    };
    const Case cases[] = {{false, "0000000000000", 0},
                          {false, "2014161000000", 1},
                          {true, "0000000000000", 2},
                          {true, "2014161000000", 3}};
    startServer();
    // Different starting values, 100 to 400, let the count found in a packet tell which counter it
    // was taken from.
    for (int i = 0; i < 4; ++i)
        m_console->commanding().setCount(i, 100u * unsigned(i + 1));
    auto partner = connectPartner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        partnersim::ScmRequest r;
        r.enableTime = c.enableTime;
        std::size_t before = m_link.written.size();
        partner->send(scmOf({packetOf(kClearErrors, c.secondary)}, r));
        ASSERT_TRUE(waitForWrites(before + 1));
        const Bytes& sent = m_link.written.back();
        // The count is the low 14 bits of the second header word; the mask drops the two sequence
        // flags. For 400 the bytes are C1 90, and 01 90 gives 400 back.
        unsigned count = unsigned((sent[135] & 0x3F) << 8 | sent[136]);
        EXPECT_EQ(count, 100u * unsigned(c.counter + 1));
        EXPECT_EQ(counter(c.counter), count + 1);
        EXPECT_EQ(sum(sent, 133, sent.size() - 133), 0u);
        // The partner lock is held until the MOC answers, so each SCM is answered, and its reply
        // read, before the next one is sent.
        arrFromMoc();
        ASSERT_FALSE(partner->reply().empty());
    }
}

TEST_F(PartnerScmTest, exchanged_header_words_are_renumbered_in_the_consoles_order) {
    m_configLines[10] = "SCM byte order = 1";
    startServer();
    // 18 is 0x12, so the word C012 must go out exchanged as 12 C0.
    m_console->commanding().setCount(0, 18);
    // APID 205 hexadecimal, sequence flags 11, data length 3, each 16-bit word exchanged.
    Bytes packet{0x05, 0x12, 0x00, 0xC0, 0x03, 0x00, 0x00, 0x01, 0x02, 0x03};
    // Byte 6 is still 0 here and the other bytes add up to E0 hexadecimal, so it becomes 20 and
    // the whole packet sums to 0.
    packet[6] = std::uint8_t(0x100 - sum(packet, 0, packet.size()));
    auto partner = connectPartner();
    partner->send(scmOf({packet}));
    ASSERT_TRUE(waitForWrites(1));
    const Bytes& sent = m_link.written[0];
    EXPECT_EQ(Bytes(sent.begin() + 133, sent.begin() + 139),
              (Bytes{0x05, 0x12, 0x12, 0xC0, 0x03, 0x00}));
    EXPECT_EQ(sum(sent, 133, 10), 0u);
}

TEST_F(PartnerScmTest, the_hazard_scan_reads_exchanged_headers_in_the_consoles_order) {
    m_configLines[10] = "SCM byte order = 1";
    startServer();
    Bytes packet = packetOf(kReset);
    // Exchanges the bytes of the three header words and leaves the data alone. The checksum still
    // fits, because a sum does not depend on the order of its bytes.
    for (std::size_t i = 0; i < 6; i += 2)
        std::swap(packet[i], packet[i + 1]);
    // The dialog asks whether to cancel, so "no" is the answer that lets the SCM go out.
    m_dialogs.answers = {"no"};
    auto partner = connectPartner();
    partner->send(scmOf({packet}, {}, "IDPUReset"));
    ASSERT_TRUE(waitForWrites(1)) << "not cancelled: sent";
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].title, "Warning, Hazardous SCM");
    EXPECT_EQ(m_dialogs.shown[0].text,
              "SCM Contains 1 hazardous command(s)!\nDo you want to cancel?");
}

TEST_F(PartnerScmTest, a_refused_scm_is_answered_with_its_code_and_gives_its_counts_back) {
    Bytes twoPackets = scmOf({packetOf(kClearErrors), packetOf(kClearErrors)});
    twoPackets.back() ^= 0x01; // the second packet's last byte: its checksum no longer adds up
    Bytes notAnScm = scmOf({packetOf(kClearErrors)});
    std::copy_n("XCM-", 4, notAnScm.begin());
    Bytes lyingLength = scmOf({packetOf(kClearErrors)});
    // Byte 138 is the low byte of the packet's length field: 0x40 claims 64 + 7 = 71 bytes where 8
    // follow the header.
    lyingLength[138] = 0x40; // the packet claims more bytes than the SCM holds
    struct Case {
        std::string name;
        Bytes scm;
        // Run after the console has started, since each round begins with a new fake link that
        // would wipe out an earlier change to it.
        std::function<void()> arrange;
        std::string code, log;
    };
    // The expected log texts are what redLines leaves after cutting the first 20 characters of a
    // line, so a leading blank is part of the text.
    const std::vector<Case> cases = {
        {"bad checksum", twoPackets, [] {}, "106", " SEP FILE HAS BAD CHECKSUM IDPUCLEARERRORS"},
        {"not an SCM", notAnScm, [] {}, "109", "SCM REFUSED; SYNTAX ERROR! "},
        {"packet past the end", lyingLength, [] {}, "109", "SCM REFUSED; SYNTAX ERROR! "},
        {"hazard cancelled", scmOf({packetOf(kReset)}, {}, "IDPUReset"),
         [this] { m_dialogs.answers = {"yes"}; }, "108",
         " USER CANCELLED HAZARDOUS SCM! IDPURESET"},
        {"no MOC connection", scmOf({packetOf(kClearErrors)}),
         [this] { m_link.open = m_link.connectSucceeds = false; }, "104",
         " NO MOC CONNECTION! IDPUCLEARERRORS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old console was given the address of m_link, so it is destroyed before the link is
        // overwritten.
        m_console.reset();
        m_link = FakeCommandLink{};
        startServer();
        m_console->commanding().setCount(0, 5);
        // Passes over the red lines logged so far, so that the comparison below sees those of this
        // case alone.
        redLines();
        c.arrange();
        auto partner = connectPartner();
        partner->send(c.scm);
        Bytes reply = partner->reply();
        ASSERT_EQ(reply.size(), 69u);
        EXPECT_EQ(codeOf(reply), c.code);
        EXPECT_EQ(redLines(), std::vector<std::string>{c.log});
        EXPECT_TRUE(m_link.written.empty());
        EXPECT_EQ(counter(0), 5u) << "counts given back";
        EXPECT_FALSE(server().partnerLocked());
        EXPECT_FALSE(m_console->partnerScm().partnerWaiting());
        // The reply layout: "ARR-", "000055", the partner's own number, the time tag, the
        // code, the command text field, the first packet's header as it came, a zero byte.
        Bytes expected(69, 0);
        // The parts take 4 + 6 + 4 + 13 + 3 = 30 characters, which puts the code at 27-29, where
        // codeOf reads it, and the command text at 30.
        std::string head = "ARR-0000550042"
                           "2014161172700" +
                           c.code;
        std::copy(head.begin(), head.end(), expected.begin());
        std::copy(c.scm.begin() + 100, c.scm.begin() + 132, expected.begin() + 30);
        // Six header bytes fill 62-67; byte 68 keeps the zero that `expected` was filled with.
        std::copy(c.scm.begin() + 133, c.scm.begin() + 139, expected.begin() + 62);
        EXPECT_EQ(reply, expected);
    }
}

TEST_F(PartnerScmTest, a_store_request_is_written_to_scm_and_sent_later_with_send) {
    startServer();
    partnersim::ScmRequest store;
    store.storeName = "STORE1";
    Bytes scm = scmOf({packetOf(kClearErrors)}, store);
    auto partner = connectPartner();
    partner->send(scm);
    Bytes reply = partner->reply();
    EXPECT_EQ(codeOf(reply), "000");
    // The file holds the SCM exactly as it came. The message number and sequence count are put in
    // when it is sent, which is why the counter is still 0 below.
    EXPECT_EQ(readFile("scm/STORE1.SCM"), std::string(scm.begin(), scm.end()));
    EXPECT_TRUE(
        waitForLog("SCM\\STORE1.SCM SAVED FOR SEP " + std::string(17, ' ') + "IDPUCLEARERRORS"));
    EXPECT_TRUE(m_link.written.empty());
    EXPECT_EQ(counter(0), 0u);
    EXPECT_FALSE(server().partnerLocked());

    // The name is given in lower case and without its extension, and still finds STORE1.SCM.
    m_console->executeCommandLine("send store1");
    ASSERT_EQ(m_link.written.size(), 1u);
    const Bytes& sent = m_link.written[0];
    EXPECT_EQ(std::string(sent.begin() + 10, sent.begin() + 14), "0001");
    EXPECT_EQ(sent[136], 0x00);
    EXPECT_EQ(counter(0), 1u);
    EXPECT_EQ(sum(sent, 133, sent.size() - 133), 0u);
    EXPECT_TRUE(m_console->partnerScm().partnerWaiting());
    arrFromMoc();
    // No partner held the lock: the MOC's reply went to nobody, so the partner's next reply is
    // the one to its next message.
    partner->send(Bytes(200, 'x'));
    // Replies arrive in order, so a forwarded MOC reply would have been read here first, with code
    // 000 instead of 109.
    EXPECT_EQ(codeOf(partner->reply()), "109");
}

TEST_F(PartnerScmTest, store_names_stay_inside_scm) {
    startServer();
    // Two names with a path separator, one with a leading dot and one with two dots inside it.
    for (std::string name : {"../evil", "a/b", ".hidden", "x..y"}) {
        SCOPED_TRACE(name);
        partnersim::ScmRequest store;
        store.storeName = name;
        auto partner = connectPartner();
        partner->send(scmOf({packetOf(kClearErrors)}, store));
        EXPECT_EQ(codeOf(partner->reply()), "109");
        EXPECT_EQ(redLines().size(), 1u);
        partner->close();
        // connectPartner waits for one client more than it counted at its start. A closed partner
        // still in that count could leave it waiting for a number that never comes.
        ASSERT_TRUE(waitFor([&] { return server().clientCount() == 0; }));
    }
    // This is where "../evil" would have landed if it had been joined to the scm directory.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "evil.SCM"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "scm"));
}

TEST_F(PartnerScmTest, a_store_that_cannot_be_written_is_reported_and_never_answered_stored) {
    startServer();
    // With its directory gone, the file cannot be created.
    std::filesystem::remove_all(m_dir / "scm");
    partnersim::ScmRequest store;
    store.storeName = "LOST";
    auto partner = connectPartner();
    partner->send(scmOf({packetOf(kClearErrors)}, store));
    ASSERT_TRUE(waitForLog("SCM\\LOST.SCM NOT SAVED FOR SEP: THE FILE CANNOT BE WRITTEN"));
    // waitForLog leaves m_seen just past the entry it matched, so the entry before it is the one
    // found.
    EXPECT_EQ(m_logged[m_seen - 1].color, colors::Red);
    EXPECT_FALSE(server().partnerLocked());
    // The next answer the partner gets is the one to its next message.
    partner->send(Bytes(200, 'x'));
    // A reply of 000 for the lost store would be read here first and fail the check.
    EXPECT_EQ(codeOf(partner->reply()), "109");
}

TEST_F(PartnerScmTest, a_stored_packet_of_1081_bytes_is_sent_and_one_of_1082_is_refused) {
    startServer();
    for (std::size_t packetSize : {1081u, 1082u}) {
        // Data length fields 1074 and 1075.
        Bytes command = kClearErrors;
        // A packet is 6 header bytes, the data and 1 checksum byte, while a command is 2 APID
        // bytes and the data. For 1081 that means 1074 bytes of data and a command of 1076.
        command.resize(2 + packetSize - 7, 0x11);
        Bytes scm = scmOf({packetOf(command)});
        std::string name = "SIZE" + std::to_string(packetSize);
        // Written straight into the scm directory, so the size limit is tested on the send command
        // and not on the server's store request.
        writeFile("scm/" + name + ".SCM", std::string(scm.begin(), scm.end()));
        std::size_t before = m_link.written.size();
        redLines();
        m_console->executeCommandLine("send " + name);
        if (packetSize == 1081) {
            EXPECT_EQ(m_link.written.size(), before + 1);
            arrFromMoc();
            m_console->Tick();
        } else {
            EXPECT_EQ(m_link.written.size(), before);
            EXPECT_EQ(redLines(), std::vector<std::string>{
                                      name + ".SCM SEP SCM REFUSED; CCSDS PACKET SIZE MORE THAN "
                                             "1081IDPUCLEARERRORS"});
            // The 1 comes from the packet of 1081 bytes; the refused one leaves no trace in the
            // counter.
            EXPECT_EQ(counter(0), 1u) << "counts given back";
        }
    }
}

TEST_F(PartnerScmTest, send_finds_its_file_or_asks_and_refuses_names_outside_scm) {
    startServer();
    Bytes scm = scmOf({packetOf(kClearErrors)});
    writeFile("scm/x", std::string(scm.begin(), scm.end()));
    writeFile("scm/Mixed.scm", std::string(scm.begin(), scm.end()));
    struct Case {
        std::string line;
        std::vector<std::string> answers;
        // How many dialogs the line opens and how many SCMs reach the link. Names that hold a path
        // are refused without a dialog, while an unknown plain name opens one.
        std::size_t dialogs, writes;
        std::string echo; // the line the event log shows; empty: not recognised
    };
    const Case cases[] = {
        {"send x", {}, 0, 1, "send x"}, // one letter: no .SCM added
        {"send MIXED", {}, 0, 1, "send MIXED"},
        {"send nosuch", {"cancel"}, 1, 0, ""},
        {"send nosuch", {"scm/x"}, 1, 1, "X"},
        {"send ../cfg/orvalet.cfg", {}, 0, 0, ""},
        {"send a/b", {}, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        m_dialogs.shown.clear();
        m_dialogs.answers = {c.answers.begin(), c.answers.end()};
        std::size_t before = m_link.written.size();
        // Drops the texts logged before, so that the search below cannot match an earlier round's
        // line.
        takeLogTexts();
        m_console->executeCommandLine(c.line);
        EXPECT_EQ(m_dialogs.shown.size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(m_dialogs.shown[0].title, "File Name");
        }
        EXPECT_EQ(m_link.written.size(), before + c.writes);
        auto logs = takeLogTexts();
        // A refused line is echoed with a suffix and in capitals: "send a/b" is expected as "SEND
        // A/B IS NOT RECOGNIZED!".
        std::string expected = c.echo.empty() ? c.line + " IS NOT RECOGNIZED!" : c.echo;
        for (char& ch : expected)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(std::find(logs.begin(), logs.end(), expected), logs.end());
        if (c.writes) {
            arrFromMoc();
            m_console->Tick();
        }
    }
}

} // namespace
} // namespace orv::test

namespace orv::test {
namespace {

TEST_F(PartnerScmTest, a_running_script_refuses_partner_scms_until_sendscm) {
    startServer();
    // The wait keeps the script running through both halves of the test, the refusal and the
    // forwarding.
    writeFile("cmd/holder.cmd", "wait 50\nrem after the wait\n");
    m_console->executeCommandLine("start holder");
    m_console->Tick();
    ASSERT_TRUE(m_console->interpreter().refusesPartnerScms()) << "the script waits at level 1";
    auto partner = connectPartner();
    redLines();
    partner->send(scmOf({packetOf(kClearErrors)}));
    EXPECT_EQ(codeOf(partner->reply()), "105");
    EXPECT_EQ(redLines(),
              std::vector<std::string>{" SEP SCM REFUSED; SCRIPT RUNNING IDPUCLEARERRORS"});
    EXPECT_TRUE(m_link.written.empty());

    // Lifts the refusal without ending the script, so the same SCM from the same partner now
    // reaches the link.
    m_console->executeCommandLine("sendscm");
    partner->send(scmOf({packetOf(kClearErrors)}));
    EXPECT_TRUE(waitForWrites(1)) << "forwarded while the script runs";
}

} // namespace
} // namespace orv::test
