// The partner unit's alarm packet (APID 787) on the five partner digital housekeeping pages of
// the sample mission: every field found by its label, its display and stored texts, the colours
// of the partner interface, the alarm flags of page 5 and their messages.

#include "tlm/PartnerAlarmPage.h"
#include "tlm/HousekeepingFixture.h"
#include "tlm/PartnerRows.h"
#include "ui/panels/Pdhk.h"

#include <map>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using P = ui::PanelId;
namespace D1 = ui::PDHK_1;
namespace D5 = ui::PDHK_5;

// Decodes partner alarm packets built by mnemonic and checks the five pages they fill. Helpers
// look a point up in the partner database to find where to write its bytes or to read its stored
// text; the page under test then decodes the packet in one call. Field colours depend on the
// partner interface, which a processing-unit packet must first report as active, whereas alarm
// flags are coloured and logged without it. Reported flags are remembered from one packet to the
// next, so the sequence of packets is part of what is tested.
class PartnerAlarmPageTest : public HousekeepingFixture {
  protected:
    void SetUp() override {
        HousekeepingFixture::SetUp();
        // With no offset, the packet time appears on the pages exactly as it was put into the
        // packet.
        config().timeOffset = 0;
    }
    PartnerAlarmPage& page() { return m_console->partnerAlarms(); }

    // The lookup selects the row that queldarView() then reads, so the two calls belong together
    // and in this order.
    int queldarOffset(std::string_view mnemonic) {
        EXPECT_GE(db().FindQueldarPoint(mnemonic), 0) << mnemonic;
        return db().queldarView().byteOffset();
    }
    // Writes the low byte first: 0xBEEF goes in as EF, then BE. The point's byte is overwritten
    // whole, including any other field that shares it.
    void set(Packet& p, std::string_view mnemonic, unsigned v, int bytes = 1) {
        const int o = queldarOffset(mnemonic);
        for (int i = 0; i < bytes; ++i)
            p[std::size_t(o + i)] = std::uint8_t(v >> (8 * i));
    }
    // Reads the text kept in the point's table row, which can differ from the text on the page.
    std::string stored(std::string_view mnemonic) {
        db().FindQueldarPoint(mnemonic);
        return std::string(db().queldarRows().entry(db().queldarRow()).value());
    }
    void decode(const Packet& p) { page().ProcessPartnerAlarmPacket(p.data()); }
    // The partner interface active, as the processing unit's housekeeping reports it.
    void partnerInterfaceActive() { process(nominalPacket()); }
};

TEST_F(PartnerAlarmPageTest, every_field_is_a_value_display_labelled_with_its_point) {
    std::map<P, int> perPage;
    // The rows are the page's own declaration, so a new row is checked here without further code,
    // but the totals per page below have to be adjusted.
    for (const PageRow& row : partnerRows()) {
        SCOPED_TRACE(std::string(row.mnemonic));
        const PointHit hit = db().queldarPointHit(row.mnemonic);
        ASSERT_TRUE(hit);
        // Comparing the found row's name guards against a lookup that lands on another point's
        // row.
        EXPECT_EQ(db().queldarRows().view(hit.row).column(0), row.mnemonic) << "its own row";
        for (int k = 0; k < row.fields.n; ++k) {
            const FieldRef f = row.fields.f[k];
            const Control& c = ui().control(panel(f.panel), f.control);
            EXPECT_EQ(c.kind, ControlKind::String);
            // The time fields say what they show; every other label is its point's mnemonic.
            if (row.mnemonic == "CCSDS_PKT_TIME")
                EXPECT_NE(c.label.find("CCSDS_PKT_TIME"), std::string::npos);
            else
                EXPECT_EQ(c.label, row.mnemonic);
            // Counts fields, not rows: the packet time has one row but adds to both page 1 and
            // page 5.
            ++perPage[f.panel];
        }
    }
    // The time field on pages 1 and 5 and their value fields.
    EXPECT_EQ(
        perPage,
        (std::map<P, int>{
            {P::PDHK_1, 18}, {P::PDHK_2, 43}, {P::PDHK_3, 33}, {P::PDHK_4, 33}, {P::PDHK_5, 51}}));
}

TEST_F(PartnerAlarmPageTest, fields_show_their_kind_of_text_and_store_theirs) {
    // Opens the gate first; without it the fields would be stale and the check for white would
    // fail.
    partnerInterfaceActive();
    Packet p{};
    set(p, "PHK_FORMAT_ID", 0x0A);
    set(p, "PQUELDARSW_STATUS1", 0x00B2, 2);
    set(p, "PHV_RAMP_STATUS", 0x3C); // high nibble 3, enable status (low nibble) C
    set(p, "PHV_LIMIT_STATUS", 0x21);
    set(p, "PLAST_CMD_ID", 0x7F);
    set(p, "PSAMPLE_TIME", (11u << 12) | (27u << 6) | 5u, 2);
    set(p, "PTABLE_CHECKSUM", 0xBEEF, 2);
    set(p, "PDHK3_B07", 0x05);
    set(p, "PPAC_SAFE_CNT", 200);
    // One byte can feed two fields: 0x3C gives ramp status 3 and enable status C, 0x21 gives limit
    // status 2 and mode 1. The sample time packs hours from bit 12, minutes from bit 6 and seconds
    // below: 11 x 4096 + 27 x 64 + 5 = 46789, which is stored as that number but shown as
    // 11:27:05.
    decode(p);
    const struct {
        P page;
        int control;
        const char* mnemonic;
        const char* shown;
        const char* stored;
    } cases[] = {
        {P::PDHK_1, D1::PHK_FORMAT_ID, "PHK_FORMAT_ID", "A", "A"},
        {P::PDHK_1, D1::PQUELDARSW_STATUS1, "PQUELDARSW_STATUS1", "00B2", "00B2"},
        {P::PDHK_1, D1::PQUELDARSW_STATUS2, "PQUELDARSW_STATUS2", "0000", "0000"},
        {P::PDHK_1, D1::PHV_RAMP_STATUS, "PHV_RAMP_STATUS", "3", "3"},
        {P::PDHK_1, D1::PHV_ENABLE_STATUS, "PHV_ENABLE_STATUS", "C", "C"},
        {P::PDHK_1, D1::PHV_LIMIT_STATUS, "PHV_LIMIT_STATUS", "2", "2"},
        {P::PDHK_1, D1::PMODE_STATUS, "PMODE_STATUS", "1", "1"},
        {P::PDHK_1, D1::PLAST_CMD_ID, "PLAST_CMD_ID", "7F", "127"},
        {P::PDHK_1, D1::PSAMPLE_TIME, "PSAMPLE_TIME", "11:27:05", "46789"},
        {P::PDHK_1, D1::PSAFING_STATE, "PSAFING_STATE", "00", "0"},
        {P::PDHK_1, D1::PTABLE_CHECKSUM, "PTABLE_CHECKSUM", "BEEF", "BEEF"},
        {P::PDHK_3, ui::PDHK_3::PDHK3_B07, "PDHK3_B07", "05", "5"},
        {P::PDHK_5, D5::PPAC_SAFE_CNT, "PPAC_SAFE_CNT", "C8", "200"},
    };
    // Shown and stored texts differ by kind: a byte such as 0x7F is shown in hex and stored as
    // 127, while the checksum BEEF is hex in both. Fields that were not set prove that zeros keep
    // their width, as in 0000 and 00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        EXPECT_EQ(text(c.page, c.control), c.shown);
        EXPECT_EQ(stored(c.mnemonic), c.stored);
        EXPECT_EQ(back(c.page, c.control), colors::White);
    }
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(PartnerAlarmPageTest, packet_time_shows_on_pages_one_and_five) {
    Packet p{};
    const int o = queldarOffset("CCSDS_PKT_TIME");
    // The seconds travel as two 16-bit words, high word first, with the low byte first within each
    // word. The fraction follows in the same byte order, so 0x80 in its second byte is 32768 of
    // 65536.
    const std::uint32_t seconds = 1402421220; // 2014-06-10 17:27:00
    p[std::size_t(o)] = std::uint8_t(seconds >> 16),
    p[std::size_t(o + 1)] = std::uint8_t(seconds >> 24);
    p[std::size_t(o + 2)] = std::uint8_t(seconds),
                      p[std::size_t(o + 3)] = std::uint8_t(seconds >> 8);
    p[std::size_t(o + 5)] = 0x80; // fraction 32768: 0.50
    decode(p);
    EXPECT_EQ(text(P::PDHK_1, D1::TIME), "2014 JUN 10 17:27:00.50");
    EXPECT_EQ(text(P::PDHK_5, D5::TIME), "2014 JUN 10 17:27:00.50");
    // The stored text is the whole seconds, without the fraction.
    EXPECT_EQ(stored("CCSDS_PKT_TIME"), "1402421220");
}

TEST_F(PartnerAlarmPageTest, alarm_flags_colour_their_field_and_report_once_per_setting) {
    struct Step {
        const char* mnemonic;
        int control;
        std::uint8_t flags;
        Rgb colour;
        std::vector<std::string> logged;
    };
    // Each flag bit has its own memory. Going from 0x08 to 0x18 on PLIMIT_ALARM_FLAGS logs only
    // the red message, because the yellow bit was reported before. A bit must be seen clear before
    // it is reported again, and red wins the colour when both are set.
    const std::vector<Step> steps = {
        // An analog channel's red and yellow flags: red, both messages once.
        {"PANA03_FLAGS",
         D5::PANA03_FLAGS,
         0x18,
         colors::Red,
         {"PANA03_FLAGS ANALOG RED LIMIT FAILURE.", "PANA03_FLAGS ANALOG YELLOW LIMIT FAILURE."}},
        {"PANA03_FLAGS", D5::PANA03_FLAGS, 0x18, colors::Red, {}},
        // Yellow alone stays reported; red comes back and is reported again.
        {"PANA03_FLAGS", D5::PANA03_FLAGS, 0x08, colors::Yellow, {}},
        {"PANA03_FLAGS", D5::PANA03_FLAGS, 0x00, colors::White, {}},
        {"PANA03_FLAGS",
         D5::PANA03_FLAGS,
         0x10,
         colors::Red,
         {"PANA03_FLAGS ANALOG RED LIMIT FAILURE."}},
        {"PANA03_FLAGS", D5::PANA03_FLAGS, 0x00, colors::White, {}},
        {"PANA03_FLAGS",
         D5::PANA03_FLAGS,
         0x10,
         colors::Red,
         {"PANA03_FLAGS ANALOG RED LIMIT FAILURE."}},
        // Field 6: bit 08 alone is yellow.
        {"PLIMIT_ALARM_FLAGS",
         D5::PLIMIT_ALARM_FLAGS,
         0x08,
         colors::Yellow,
         {"PLIMIT_ALARM_FLAGS SW EXCEEDED SAFING LIMIT FOR AT LEAST 1 POINT."}},
        {"PLIMIT_ALARM_FLAGS",
         D5::PLIMIT_ALARM_FLAGS,
         0x18,
         colors::Red,
         {"PLIMIT_ALARM_FLAGS RED LIMIT FAILURE DETECTED."}},
        // Field 1: its yellow bit is 04; 08 means nothing there.
        {"PPAC_ALARM_FLAGS", D5::PPAC_ALARM_FLAGS, 0x08, colors::White, {}},
        {"PPAC_ALARM_FLAGS",
         D5::PPAC_ALARM_FLAGS,
         0x14,
         colors::Red,
         {"PPAC_ALARM_FLAGS PAC DISCHARGE DETECTED.",
          "PPAC_ALARM_FLAGS NUMBER OF PAC SAFING/RECOVERY SEQUENCES EXCEEDED."}},
    };
    partnerInterfaceActive();
    // Discards what the housekeeping packet may have logged, so the first step starts with an
    // empty log.
    takeLogTexts();
    // One packet is kept through all steps, so PANA03_FLAGS is still 0x10 while the later fields
    // are tested. That it adds no line to their logs is part of the check.
    Packet p{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        set(p, s.mnemonic, s.flags);
        decode(p);
        EXPECT_EQ(back(P::PDHK_5, s.control), s.colour);
        EXPECT_EQ(takeLogTexts(), s.logged);
    }
    // The last flags, 0x14, are shown in hex and stored as decimal 20.
    EXPECT_EQ(text(P::PDHK_5, D5::PPAC_ALARM_FLAGS), "14");
    EXPECT_EQ(stored("PPAC_ALARM_FLAGS"), "20");
}

TEST_F(PartnerAlarmPageTest, alarms_are_reported_whatever_the_gate_grace_and_suppression) {
    // No processing-unit packet yet: the partner interface gate is closed.
    config().graceCount = 255;
    // Both settings would silence a partner limit check: the grace count of 255 never runs out,
    // and the suppression stops log and mail. Alarm flags must come through regardless.
    config().silencePartnerLimits = 1;
    limits().alerts().selection().enabled = true;
    Packet p{};
    set(p, "PANA07_FLAGS", 0x10);
    decode(p);
    EXPECT_EQ(back(P::PDHK_5, D5::PANA07_FLAGS), colors::Red);
    // The value next to the flags does obey the gate, so it stays stale while the flag field turns
    // red.
    EXPECT_EQ(back(P::PDHK_5, D5::PANA07_VALUE), colors::Stale);
    // An alarm field with no flag set is white even with the gate closed.
    EXPECT_EQ(back(P::PDHK_5, D5::PANA08_FLAGS), colors::White);
    EXPECT_EQ(back(P::PDHK_1, D1::PHK_FORMAT_ID), colors::Stale);
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"PANA07_FLAGS ANALOG RED LIMIT FAILURE."}));
    EXPECT_NE(limits().alerts().body().find("PANA07_FLAGS ANALOG RED LIMIT FAILURE."),
              std::string_view::npos);
}

TEST_F(PartnerAlarmPageTest, a_point_missing_from_the_database_is_reported_on_every_packet) {
    std::string content = readFile("database/QUELDAR_dhk.txt");
    // The new names are as long as the old ones, so the rest of the text keeps its place. If a
    // name were not in the file, find would give npos and replace would throw, so the test cannot
    // pass without the change.
    content.replace(content.find("CCSDS_PKT_TIME"), 14, "CCSDS_PKT_TIMX");
    content.replace(content.find("PDHK4_B30"), 9, "PDHK4_X30");
    db().setQueldarDatabase(content);
    Packet p{};
    set(p, "PDHK4_B31", 0x31);
    decode(p);
    const std::vector<std::string> missing = {"CCSDS_PKT_TIME NOT IN DATABASE",
                                              "PDHK4_B30 NOT IN DATABASE"};
    // The order is that of the rows, with the time first. The second decode gives the same two
    // lines, so nothing remembers that a point was already reported missing.
    EXPECT_EQ(takeLogTexts(), missing);
    decode(p);
    EXPECT_EQ(takeLogTexts(), missing);
    // The rest of the packet is decoded; the time fields keep their text.
    EXPECT_EQ(text(P::PDHK_4, ui::PDHK_4::PDHK4_B31), "31");
    EXPECT_EQ(text(P::PDHK_1, D1::TIME), "");
}

TEST_F(PartnerAlarmPageTest, stale_marking_turns_the_pages_light_blue_until_the_next_packet) {
    partnerInterfaceActive();
    Packet p{};
    set(p, "PANA00_FLAGS", 0x08);
    decode(p);
    takeLogTexts();
    // Changes the colours but not the memory of reported flags; decoding the same packet again
    // restores yellow and white without a new message.
    page().markStale();
    EXPECT_EQ(back(P::PDHK_5, D5::PANA00_FLAGS), colors::Stale);
    EXPECT_EQ(back(P::PDHK_2, ui::PDHK_2::PDHK2_B00), colors::Stale);
    decode(p);
    EXPECT_EQ(back(P::PDHK_5, D5::PANA00_FLAGS), colors::Yellow);
    EXPECT_EQ(back(P::PDHK_2, ui::PDHK_2::PDHK2_B00), colors::White);
    // The flag stayed set: it is not reported again.
    EXPECT_TRUE(takeLogTexts().empty());
}

} // namespace
} // namespace orv::test
