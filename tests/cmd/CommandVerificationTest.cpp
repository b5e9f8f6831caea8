/*
 * Feeds sent packets and instrument reports into the console's command verification and checks the
 * list, the counters and the red warnings that result. Packets enter through sent() or a typed
 * line; report() then hands over a count, and its distance from the stored reference is compared
 * with the number of entries removed up to the matching one. Fewer reported than removed means
 * dropped commands, more means unexpected ones. Tests that expect a warning call graceOver()
 * first, because until then warnings are withheld while the reference still moves.
 */
#include "cmd/CommandFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Scm.h"

namespace orv::test {
namespace {

class CommandVerificationTest : public CommandFixture {
  protected:
    CommandVerification& cv() { return m_console->verification(); }
    Commanding& commanding() { return m_console->commanding(); }
    // Warnings are given from now on.
    void graceOver() { m_console->config().graceCount = 0; }
    // Packets of APID 205 hexadecimal (identifier 5) with the given sequence counts.
    void sent(std::initializer_list<unsigned> counts) {
        // The packets share one text, so identifier 5 fits them all and the sequence count alone
        // tells them apart.
        std::vector<SentPacket> packets;
        for (unsigned c : counts)
            packets.push_back({"1205C0000001A505", c});
        cv().addSentPackets(packets);
    }
    void report(unsigned count, int lastId = 5, int extended = 0) {
        CommandReport r;
        r.commandCount = count;
        r.lastId = lastId;
        r.lastName = "IDPUSETBITRATE";
        r.extendedSequence = extended;
        cv().VerifyCommandCount(r);
    }
    double fieldOf(ui::Ctrl<ui::PanelId::VERIFY> control) { return ui().GetCtrlNumber(control); }
    std::vector<std::string> redLines() {
        std::vector<std::string> out;
        auto texts = takeLogTexts();
        // The texts just taken are the tail of m_logged: with 10 lines logged and 3 taken, text 0
        // is entry 7. Taking also consumes them, so a second call sees new lines only.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (m_logged[m_logged.size() - texts.size() + i].color == colors::Red)
                out.push_back(texts[i]);
        return out;
    }
};

TEST(CommandIdentifier, low_seven_bits_of_the_apid_plus_128_for_the_partner_unit) {
    // 0x1205 & 0x7F is 5. 0x137F gives 127, plus 128 for the partner unit, 255. With true the
    // first two bytes are read swapped, so 0512 counts as 1205.
    EXPECT_EQ(Commanding::commandIdentifier("1205C000", false), 5u);
    EXPECT_EQ(Commanding::commandIdentifier("137FC000", false), 255u);
    EXPECT_EQ(Commanding::commandIdentifier("0512C000", true), 5u);
}

TEST_F(CommandVerificationTest, a_report_of_the_newest_entry_removes_all_and_counts_the_dropped) {
    startWithLink();
    graceOver();
    sent({1, 2, 3});
    // The count rises by 1, but the entry with sequence 3 is the third in the list: three leave,
    // and 3 - 1 = 2 are dropped.
    report(1, 5, 3);
    EXPECT_EQ(verifyCount(), 0);
    EXPECT_EQ(fieldOf(ui::VERIFY::VERIFIED_LAST), 3);
    EXPECT_EQ(fieldOf(ui::VERIFY::VERIFIED_TOTAL), 3);
    EXPECT_EQ(fieldOf(ui::VERIFY::UNVERIFIED), 0);
    EXPECT_EQ(
        redLines(),
        (std::vector<std::string>{
            "WARNING:  2 DROPPED COMMANDS: COMMANDLASTID:IDPUSETBITRATE COMMANDLASTSEQUENCE:3 "
            "COMMANDCOUNT:1 "}));
    // The same count again does nothing.
    sent({4});
    // Sequence 4 would match the new entry, but the delta is 0, so the list is not touched.
    report(1, 5, 4);
    EXPECT_EQ(verifyCount(), 1);
}

TEST_F(CommandVerificationTest, unexpected_commands_with_a_match_or_an_empty_list) {
    startWithLink();
    graceOver();
    sent({7});
    // A delta of 3 with one entry removed leaves 2 unexpected. The next report, 5 - 3 = 2 against
    // an empty list, finds 2 more.
    report(3, 5, 7);
    EXPECT_EQ(verifyCount(), 0);
    auto red = redLines();
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].rfind("WARNING:  2 UNEXPECTED COMMANDS: COMMANDLASTID:", 0), 0u);
    report(5, 5, 9);
    red = redLines();
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].rfind("WARNING:  2 UNEXPECTED COMMANDS:", 0), 0u);
    // A list whose entries do not match stays, silently.
    sent({11});
    report(6, 5, 12);
    EXPECT_TRUE(redLines().empty());
    EXPECT_EQ(verifyCount(), 1);
    // The reference moves even without a match, so the next delta starts from 6.
    EXPECT_EQ(commanding().tracking().referenceCount, 6u);
}

TEST_F(CommandVerificationTest, the_count_wraps_past_65535_and_a_count_that_went_back_resets) {
    startWithLink();
    graceOver();
    commanding().setReferenceCount(65530);
    sent({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // In 16 bits 3 - 65530 is 9, the number of entries, so neither kind of warning is due.
    report(3, 5, 9);
    EXPECT_EQ(verifyCount(), 0);
    EXPECT_TRUE(redLines().empty()); // delta 9, nine removed

    ASSERT_EQ(commit(ui::SCM_HEADER::COUNT_B, "600"), 0);
    // 600 is 2 * 256 + 88; the part above the low byte, 512, is kept as the offset.
    EXPECT_EQ(commanding().tracking().wrapOffset[2], 512);
    type("/CMD");
    commanding().setReferenceCount(100);
    // Going from 100 to 5 is taken as a restart, not as a wrap: the reference becomes 0 rather
    // than 5, and the typed command's entry stays.
    report(5, 5, 0);
    EXPECT_EQ(commanding().tracking().referenceCount, 0u);
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "0");
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_B), "0");
    EXPECT_EQ(commanding().counters().value(0), 0u);
    EXPECT_EQ(commanding().tracking().wrapOffset[2], 0);
    EXPECT_TRUE(redLines().empty());
    EXPECT_EQ(verifyCount(), 1);
    // The next report of 5 checks a delta of 5.
    report(5, 0, 0);
    // The typed packet has APID 280 hexadecimal, whose low seven bits are 0, and sequence count 0;
    // hence the report of identifier 0 and sequence 0 matches it.
    EXPECT_EQ(verifyCount(), 0);
    EXPECT_EQ(commanding().tracking().referenceCount, 5u);
}

TEST_F(CommandVerificationTest, warnings_wait_for_the_grace_count_but_the_list_moves) {
    startWithLink(); // no frame has come: the grace count is not reached
    std::vector<std::string> alerts;
    cv().warningGiven.subscribe([&](std::string_view t) { alerts.emplace_back(t); });
    report(2);
    EXPECT_TRUE(redLines().empty());
    EXPECT_EQ(commanding().tracking().referenceCount, 2u);
    graceOver();
    report(4);
    EXPECT_EQ(redLines().size(), 1u);
    // A single alert after two reports shows that the withheld warning did not reach the
    // subscriber either.
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(CommandVerificationTest, give_up_removes_its_own_message_even_after_a_check) {
    startWithLink();
    graceOver();
    type("/CMD");
    replyArr(0);
    m_console->Tick();
    ASSERT_EQ(commit(ui::SCM_HEADER::PACKETS, "02"), 0);
    type("/CMD");
    type("/CMD");
    EXPECT_EQ(verifyCount(), 3);
    // A check removes the oldest entry between the send and the give-up.
    report(1, 0, 0);
    EXPECT_EQ(verifyCount(), 2);
    // The two packets of the last message must go although the check has shortened the list from 3
    // to 2 since they were sent.
    cv().RemoveLastMessage();
    EXPECT_EQ(verifyCount(), 0);
    EXPECT_EQ(fieldOf(ui::VERIFY::UNVERIFIED), 0);
    // The first message's count was kept by its ARR; the two unsent ones came back.
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "1");
}

TEST_F(CommandVerificationTest, clear_takes_the_current_count_as_reference) {
    startWithLink();
    graceOver();
    sent({1, 2});
    report(40, 9, 9);
    ASSERT_EQ(commit(ui::SCM_HEADER::COUNT_A, "300"), 0);
    EXPECT_EQ(commanding().tracking().wrapOffset[1], 256);
    int verify = panel(ui::PanelId::VERIFY);
    ui().fireControlEvent({verify, ui::VERIFY::CLEAR, EventKind::Commit, 0, 0});
    EXPECT_EQ(verifyCount(), 0);
    EXPECT_EQ(fieldOf(ui::VERIFY::VERIFIED_TOTAL), 0);
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "0");
    EXPECT_EQ(commanding().counters().value(0), 0u);
    EXPECT_EQ(commanding().tracking().wrapOffset[1], 0);
    takeLogTexts();
    // The reference has to be 40 here: were it 0, 40 commands against an empty list would give a
    // warning.
    report(40);
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(CommandVerificationTest, refused_partner_scm_gives_its_counts_back) {
    startWithLink();
    graceOver();
    ASSERT_EQ(commit(ui::SCM_HEADER::PACKETS, "03"), 0);
    type("/CMD");
    // The message needs three packets, so these two stay pending, with their sequence counts
    // already taken.
    type("/CMD");
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "2");
    cv().ReturnSequenceCounts();
    EXPECT_EQ(scmField(ui::SCM_HEADER::COUNT_A), "0");
    EXPECT_TRUE(commanding().pending().empty());
}

} // namespace
} // namespace orv::test
