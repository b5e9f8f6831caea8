// The SEP pages of APID 577 on the sample mission: the readings and conversions the page fixes,
// the telescopes' status bytes and their alarms, the flag words, the LET leakage block, the SIT
// conversions of both spacecraft, the gate, the stale colours, missing and misplaced points.

#include "tlm/SepPages.h"
#include "tlm/HousekeepingFixture.h"
#include "tools/mocsim/SepModel.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using P = ui::PanelId;
namespace M = ui::SEP_PAGE_11;
namespace SEPT = ui::SEP_PAGE_12;
namespace HET = ui::SEP_PAGE_13;
namespace LET = ui::SEP_PAGE_14;
namespace SIT = ui::SEP_PAGE_15;
namespace NS = ui::SEP_PAGE_16;
namespace LEAK = ui::SEP_PAGE_19;
using Lines = std::vector<std::string>;
// Background of a telescope status bit that raises no alarm. It is not the white used for value
// fields, so the two cannot be exchanged in the expectations.
constexpr Rgb kQuietBit = 0xD8D0C8;

// Two kinds of packet meet in these tests. process() decodes the processing unit's housekeeping,
// which decides whether the SEP gate is open, and show() decodes a SEP packet, whose limits and
// colours depend on that gate. Most tests open the gate, build on quietPacket(), show it and then
// read pages and log; a test that leaves openGate() out does so to see the closed gate or a value
// that does not depend on it.
class SepPagesTest : public HousekeepingFixture {
  protected:
    SepPages& sep() { return m_console->sep(); }
    // The lookup leaves the field it found in fieldView(), so the offset has to be read straight
    // after it. EXPECT is used because the method returns a value, and the ASSERT macros need a
    // void function.
    int sepOffset(std::string_view mnemonic) {
        EXPECT_GE(db().LookupSepPoint(mnemonic), 0) << mnemonic;
        return db().fieldView().byteOffset();
    }
    // Bytes from the point's offset on, in packet order.
    void put(Packet& p, std::string_view mnemonic, std::initializer_list<unsigned> bytes) {
        // The offset comes from the SEP table installed at the moment of the call, so a test that
        // changes the table must do that first. The bytes run on from the point's first byte and
        // have to fit inside the packet.
        std::size_t o = std::size_t(sepOffset(mnemonic));
        for (unsigned b : bytes)
            p[o++] = std::uint8_t(b);
    }
    // The processing unit's housekeeping reports the SEP interface active; a first packet of
    // zeros has reported what it leaves out of limits.
    void openGate() {
        // The order matters: the gate must be open before settle() shows its packet, because a
        // closed gate checks no limits and would leave the alarms for zero counts to turn up later
        // in the test.
        process(nominalPacket());
        ASSERT_TRUE(pages().sepInterfaceGate());
        settle();
    }
    // A point is reported when it goes out of limits, not again while it stays there. Zero counts
    // put some points out, such as SEP_P26DMon at 0 V, so one packet is shown and its lines are
    // dropped.
    void settle() {
        show(quietPacket());
        takeLogTexts();
    }
    // This takes the whole log and returns the matching lines, so lines that do not match are gone
    // afterwards.
    Lines linesWith(std::string_view needle) {
        Lines out;
        for (const std::string& l : takeLogTexts())
            if (l.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }
    void show(const Packet& p) { sep().ShowSepHousekeeping(p.data()); }
    // Telescope status bytes with their watched bits set, so that a packet raises no alarm.
    Packet quietPacket() {
        // The status bits are alarms when they are 0, so a packet of zeros alone would raise them
        // for both telescopes.
        Packet p{};
        put(p, "SEPTNS_STATUS", {0xFF});
        put(p, "SEPTE_STATUS", {0xFF});
        return p;
    }
    // The sample SEP table with one row's line changed (or dropped, for an empty replacement).
    void installSepWith(const std::string& mnemonic, const std::string& line) {
        // The sample file is read afresh on each call, so a second call starts from the unchanged
        // table and brings back the row that the first one replaced.
        std::istringstream in(readFile("database/sep_hkg.txt"));
        std::string out;
        for (std::string l; std::getline(in, l);) {
            // The tab after the name keeps a mnemonic from matching a longer one that begins the
            // same way.
            if (l.rfind(mnemonic + "\t", 0) == 0) {
                if (!line.empty()) out += line + "\n";
                continue;
            }
            out += l + "\n";
        }
        db().setSepDatabase(out);
    }
};

// The points differ in byte order, so the same bytes give different numbers: 01 02 03 is 0x010203
// = 66051 with the first byte high and 0x030201 = 197121 with the first byte low. The other points
// fix the conversions, the number of decimals and how a value without units is written.
TEST_F(SepPagesTest, readings_and_conversions_the_page_fixes) {
    openGate();
    Packet p = quietPacket();
    put(p, "SEPTNS_SinglesCtr", {0x01, 0x02, 0x03}); // first high
    put(p, "HET_Table_chksum", {0x01, 0x02, 0x03});  // first low
    put(p, "HET_Mjrfrm_num", {0x34, 0x12});          // second high
    put(p, "SIT_MJR_FRM#", {0x12, 0x34});            // first high
    put(p, "HET_Temp1", {116});                      // gain 1, offset 0: v = 116
    put(p, "SEPTNS_Temp", {120});                    // 0.5 x 120 - 40
    put(p, "SEP_P13AMon", {127});                    // 0.10196 x 127
    put(p, "SIT_Cal_Fset", {0x00, 0x64});            // 100, no units
    show(p);
    struct Case {
        P panel;
        int control;
        const char* shown;
        const char* point;
        double stored;
    };
    // The stored values are compared exactly because they are the rounded ones on the page:
    // 0.10196 x 127 is 12.94892 and is stored as 12.95. HET_Temp1 appears twice since the
    // temperatures page shows a copy.
    const Case cases[] = {
        {P::SEP_PAGE_13, HET::HET_TABLE_CHKSUM, "197121 ", "HET_Table_chksum", 197121},
        {P::SEP_PAGE_13, HET::HET_MJRFRM_NUM, "4660 ", "HET_Mjrfrm_num", 4660},
        {P::SEP_PAGE_15, SIT::SIT_MJR_FRM_NO, "4660", "SIT_MJR_FRM#", 4660},
        {P::SEP_PAGE_13, HET::HET_TEMP1, "10.00 C", "HET_Temp1", 10},
        {P::TEMPERATURES, ui::TEMPERATURES::HET_TEMP1, "10.00 C", "HET_Temp1", 10},
        {P::SEP_PAGE_12, SEPT::SEPTNS_TEMP, "20.00 C", "SEPTNS_Temp", 20},
        {P::SEP_PAGE_11, M::SEP_P13AMON, "12.95 V", "SEP_P13AMon", 12.95},
        {P::SEP_PAGE_15, SIT::SIT_CAL_FSET, "100.00", "SIT_Cal_Fset", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(text(c.panel, c.control), c.shown);
        EXPECT_EQ(db().GetCurrentValue(c.point), c.stored);
        EXPECT_EQ(back(c.panel, c.control), colors::White);
    }
    // A numeric field shows the count itself.
    EXPECT_EQ(number(P::SEP_PAGE_12, SEPT::SEPTNS_SINGLESCTR), 66051);
    EXPECT_EQ(db().GetCurrentValue("SEPTNS_SinglesCtr"), 66051);
    EXPECT_EQ(text(P::SEP_PAGE_11, M::SEP_CMDTABLE), "CLICK ARROW");
    EXPECT_EQ(text(P::SEP_PAGE_14, LET::LET_CMDTABLE), "CLICK ARROW");
    // Spare fields have no telemetry behind them and keep the panel's grey, so they must not be
    // coloured along with the values.
    for (const auto c : {M::SPARE_1, M::SPARE_2, M::SPARE_3})
        EXPECT_EQ(back(P::SEP_PAGE_11, c), colors::PanelGray);
    EXPECT_EQ(back(P::SEP_PAGE_15, SIT::SIT_SPARE), colors::PanelGray);
    // The points that are out of limits at zero counts were reported when the gate was opened.
    // They are still out here, and nothing may be logged a second time.
    EXPECT_EQ(takeLogTexts(), Lines{});
}

// With the gate closed the value is still converted and shown, 0.5 x 180 - 40 = 50 C, but its
// field is stale and no limit is checked. The same packet shown again with the gate open has to
// raise the alarms, so the first showing must not have counted as a report.
TEST_F(SepPagesTest, limits_are_checked_while_the_sep_interface_is_active) {
    Packet p = quietPacket();
    put(p, "SEPTNS_Temp", {180}); // 50 C: above the red high limit 45
    // 0xF6 is 1111 0110: bit 0 and bit 3 are 0, which gives one yellow and one red alarm.
    put(p, "SEPTNS_STATUS", {0xF6});
    show(p); // no processing-unit packet yet: the gate is closed
    EXPECT_EQ(text(P::SEP_PAGE_12, SEPT::SEPTNS_TEMP), "50.00 C");
    EXPECT_EQ(back(P::SEP_PAGE_12, SEPT::SEPTNS_TEMP), colors::Stale);
    EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::SEPTNS_TEMP), colors::Stale);
    EXPECT_EQ(back(P::SEP_PAGE_12, SEPT::SEPTNS_STATUS), colors::Stale);
    EXPECT_EQ(back(P::SEP_PAGE_16, NS::BIT_0), colors::Stale);
    EXPECT_EQ(back(P::SEP_PAGE_14, LET::LET_CMDTABLE), colors::Stale);
    EXPECT_EQ(takeLogTexts(), Lines{});
    openGate();
    show(p);
    EXPECT_EQ(back(P::SEP_PAGE_12, SEPT::SEPTNS_TEMP), colors::Red);
    EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::SEPTNS_TEMP), colors::Red);
    EXPECT_EQ(back(P::SEP_PAGE_14, LET::LET_CMDTABLE), colors::White);
    EXPECT_EQ(takeLogTexts(), (Lines{"SEPTNS_TEMP = 50.00 RH = 45.00",
                                     "SEPTNS_STATUS A-SIDE HOUSEKEEPING VALID  0 YEL",
                                     "SEPTNS_STATUS DATE RESPONSE VALID  0 RED"}));
}

// The cases form one sequence, and each expected log depends on the byte before it. A bit is
// reported on going from 1 to 0 and again only after it has returned to 1. The hexadecimal field
// and the severity take the worst watched bit: 0 for none, 1 for yellow, 2 for red.
TEST_F(SepPagesTest, a_watched_status_bit_is_reported_once_each_time_it_goes_to_zero) {
    openGate();
    struct Case {
        unsigned byte;
        const char* hex;
        Rgb hexColour, bit0, bit1, bit3;
        Lines logged;
        int severity;
    };
    const char* a = "SEPTNS_STATUS A-SIDE HOUSEKEEPING VALID  0 YEL";
    const char* b = "SEPTNS_STATUS B-SIDE HOUSEKEEPING VALID  0 YEL";
    const char* date = "SEPTNS_STATUS DATE RESPONSE VALID  0 RED";
    // 0xFE logs once and stays silent when repeated; after 0xFF it logs again. 0xF6 keeps bit 0
    // down, so just bit 3 is new. 0xFD brings both back and drops bit 1. 0x0B is 0000 1011: bits
    // 0, 1 and 3 are set, so there is no alarm although the other five bits are 0.
    const Case cases[] = {
        {0xFE, "0xFE", colors::Yellow, colors::Yellow, kQuietBit, kQuietBit, {a}, 1},
        {0xFE, "0xFE", colors::Yellow, colors::Yellow, kQuietBit, kQuietBit, {}, 1},
        {0xFF, "0xFF", colors::White, kQuietBit, kQuietBit, kQuietBit, {}, 0},
        {0xFE, "0xFE", colors::Yellow, colors::Yellow, kQuietBit, kQuietBit, {a}, 1},
        {0xF6, "0xF6", colors::Red, colors::Yellow, kQuietBit, colors::Red, {date}, 2},
        {0xFD, "0xFD", colors::Yellow, kQuietBit, colors::Yellow, kQuietBit, {b}, 1},
        {0x0B, "0x0B", colors::White, kQuietBit, kQuietBit, kQuietBit, {}, 0},
        {0x00, "0x00", colors::Red, colors::Yellow, colors::Yellow, colors::Red, {a, b, date}, 2},
    };
    const int status = panel(P::SEP_PAGE_16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        Packet p = quietPacket();
        put(p, "SEPTNS_STATUS", {c.byte});
        show(p);
        EXPECT_EQ(text(P::SEP_PAGE_12, SEPT::SEPTNS_STATUS), c.hex);
        EXPECT_EQ(back(P::SEP_PAGE_12, SEPT::SEPTNS_STATUS), c.hexColour);
        EXPECT_EQ(ui().control(status, NS::BIT_0).backColor, c.bit0);
        EXPECT_EQ(ui().control(status, NS::BIT_1).backColor, c.bit1);
        EXPECT_EQ(ui().control(status, NS::BIT_3).backColor, c.bit3);
        // Bit 2 is not watched: it keeps its quiet colour in the cases 0x0B and 0x00 too, where it
        // is 0.
        EXPECT_EQ(ui().control(status, NS::BIT_2).backColor, kQuietBit);
        EXPECT_EQ(ui().control(status, NS::BIT_0).text, (c.byte & 1) ? "1" : "0");
        EXPECT_EQ(takeLogTexts(), c.logged);
        EXPECT_EQ(sep().severity(false), c.severity);
        EXPECT_EQ(db().GetCurrentValue("SEPTNS_STATUS"), double(c.byte));
    }
    // The other telescope has its own state. Its byte stayed 0xFF in each packet, so the alarms
    // above must not have reached it.
    EXPECT_EQ(sep().severity(true), 0);
}

// Four ten-bit values fill five bytes, high bits first, and the 54 values take 14 such groups. The
// upper five bits of a value are hi and the lower five lo, and the current is 1e-6 x (hi - A) +
// 3.906e-11 x (lo - B) with A and B chosen by layer: 1 and 0 for layer 2, 0 and 18 for layer 1, 2
// and 23 for layer 3. The panel shows microamperes.
TEST_F(SepPagesTest, leakage_block_unpacks_ten_bit_values_by_layer) {
    openGate();
    Packet p = quietPacket();
    // Group 0: value 0 all ones (LET_L2A0, layer 2); group 3: its first value hi 1, lo 18
    // (LET_L1A0a, layer 1) and its fourth all ones from its fourth and fifth bytes (LET_L1A1a).
    const int block = sepOffset("LET_L2A0_Ileakage");
    // Positions count from the start of the block, so group g begins at 5 x g and group 3 at byte
    // 15. There 0C 80 is 00001 10010 followed by zeros, which is hi 1 and lo 18. The low two bits
    // of byte 18 and the whole of byte 19 make the fourth value.
    auto fill = [&](Packet& packet, std::initializer_list<std::pair<int, unsigned>> bytes) {
        for (const auto& [at, v] : bytes)
            packet[std::size_t(block + at)] = std::uint8_t(v);
    };
    fill(p, {{0, 0xFF}, {1, 0xC0}, {15, 0x0C}, {16, 0x80}, {18, 0x03}, {19, 0xFF}});
    show(p);
    struct Case {
        int control;
        double micro;
    };
    const Case cases[] = {
        {LEAK::LET_L2A0_ILEAKAGE, 30.00121086},  // 1e-6 x (31 - 1) + 3.906e-11 x (31 - 0)
        {LEAK::LET_L2A1_ILEAKAGE, -1.0},         // hi 0 - A 1, lo 0 - B 0
        {LEAK::LET_L1A0A_ILEAKAGE, 1.0},         // 1e-6 x (1 - 0) + 3.906e-11 x (18 - 18)
        {LEAK::LET_L1A1A_ILEAKAGE, 31.00050778}, // 1e-6 x 31 + 3.906e-11 x (31 - 18)
        {LEAK::LET_L3AI_ILEAKAGE, -2.00089838},  // layer 3: hi 0 - 2, lo 0 - 23
        {LEAK::LET_L3BO_ILEAKAGE, -2.00089838},  // the 54th value, in the 14th group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_NEAR(number(P::SEP_PAGE_19, c.control), c.micro, 1e-8);
    }
    // The stored value is rounded, while the numeric field on the panel keeps 30.00121086.
    EXPECT_EQ(db().GetCurrentValue("LET_L2A0_Ileakage"), 30.0);
    // 30 and 31 microamperes are above the red limit 20: red, and the summary with them.
    EXPECT_EQ(back(P::SEP_PAGE_19, LEAK::LET_L2A0_ILEAKAGE), colors::Red);
    // Zero bits give a small negative current in this layer, which is within limits and stays
    // white.
    EXPECT_EQ(back(P::SEP_PAGE_19, LEAK::LET_L2A1_ILEAKAGE), colors::White);
    EXPECT_EQ(back(P::SEP_PAGE_14, LET::LEAKAGE_SUMMARY), colors::Red);
    EXPECT_EQ(takeLogTexts(), (Lines{"LET_L2A0_ILEAKAGE = 30.00 RH = 20.00",
                                     "LET_L1A1A_ILEAKAGE = 31.00 RH = 20.00"}));
    // 15 microamperes: yellow, and so the summary.
    Packet yellow = quietPacket();
    // 0x80 begins with 10000, so hi is 16 and lo is 0: 16 - 1 = 15 microamperes, below the red
    // limit of 20.
    fill(yellow, {{0, 0x80}});
    show(yellow);
    EXPECT_EQ(back(P::SEP_PAGE_14, LET::LEAKAGE_SUMMARY), colors::Yellow);
    // The summary is worked out again from each packet and does not hold on to an earlier alarm.
    show(quietPacket());
    EXPECT_EQ(back(P::SEP_PAGE_14, LET::LEAKAGE_SUMMARY), colors::White);
}

TEST_F(SepPagesTest, a_closed_gate_colours_the_leakage_panel_stale_and_raises_no_alarm) {
    Packet p = quietPacket();
    // The first five bits are ones, so hi is 31 and the current about 30 microamperes. With the
    // gate open this would be red and logged, which is what makes the stale colour and the empty
    // log worth checking.
    p[std::size_t(sepOffset("LET_L2A0_Ileakage"))] = 0xFF;
    show(p);
    for (const int c : {LEAK::LET_L2A0_ILEAKAGE.index, LEAK::LET_L1B2C_ILEAKAGE.index,
                        LEAK::LET_L3BO_ILEAKAGE.index})
        EXPECT_EQ(back(P::SEP_PAGE_19, c), colors::Stale);
    EXPECT_EQ(back(P::SEP_PAGE_14, LET::LEAKAGE_SUMMARY), colors::Stale);
    EXPECT_EQ(takeLogTexts(), Lines{});
}

// Until a spacecraft is identified the points show dashes and are not checked. The temperature is
// also corrected for the supply: the count of SIT_P6Mon minus a reference, times 0.05, is taken
// off the temperature count before gain and offset. For spacecraft B that is 100 - 0.05 x (232 -
// 231) = 99.95, and -40.5 + 0.62 x 99.95 = 21.47.
TEST_F(SepPagesTest, sit_points_take_the_coefficients_of_the_spacecraft_identified) {
    openGate();
    Packet p = quietPacket();
    put(p, "SIT_P6Mon", {232}); // the supply count
    put(p, "SIT_HVMon", {200});
    put(p, "SIT_DTOF_Temp", {100});
    show(p); // spacecraft not identified: no value, no check
    EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_P6MON), "----");
    EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_DTOF_TEMP), "----");
    EXPECT_EQ(back(P::SEP_PAGE_15, SIT::SIT_P6MON), colors::Stale); // as start-up left it
    // The raw supply count is kept even without a spacecraft, although the voltage made from it
    // cannot be shown yet.
    EXPECT_EQ(sep().sitSupplyCount(), 232);
    struct Case {
        Spacecraft sc;
        const char *p6, *hv, *dtof;
    };
    // Rows: P6Mon 0 0.0258 | 0 0.0259; HVMon 0 0.0314 | 0 0.0318; DTOF -40 0.62 | -40.5 0.62;
    // supply pair 232 0.05 | 231 0.05.
    const Case cases[] = {
        {Spacecraft::A, "5.99 V", "6.28 kV", "22.00 C"}, // -40 + 0.62 x (100 - 0.05 x 0)
        {Spacecraft::B, "6.01 V", "6.36 kV", "21.47 C"}, // -40.5 + 0.62 x (100 - 0.05 x 1)
    };
    for (const Case& c : cases) {
        m_console->recording().switchSpacecraft(c.sc);
        // The packet does not change between the cases, so the new spacecraft alone must cause the
        // rows to be converted again.
        show(p);
        EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_P6MON), c.p6);
        EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_HVMON), c.hv);
        EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_DTOF_TEMP), c.dtof);
        EXPECT_EQ(text(P::TEMPERATURES, ui::TEMPERATURES::SIT_DTOF_TEMP), c.dtof);
        EXPECT_EQ(back(P::SEP_PAGE_15, SIT::SIT_P6MON), colors::White);
    }
}

// A flag word appears twice, as a hexadecimal text on its instrument's page and bit by bit on a
// panel of its own, where flag k is bit k counted from the lowest. 0x8005 therefore sets flags 0,
// 2 and 15.
TEST_F(SepPagesTest, flag_words_show_their_bits_and_hexadecimal_value) {
    openGate();
    Packet p = quietPacket();
    put(p, "HET_Error_Flags", {0x05, 0x80}); // 0x8005
    put(p, "SIT_ErrFlags", {0x81});
    put(p, "SIT_SoftErrorFlags", {0x02});
    show(p);
    EXPECT_EQ(text(P::SEP_PAGE_13, HET::HET_ERROR_FLAGS), "0x8005");
    EXPECT_EQ(db().GetCurrentValue("HET_Error_Flags"), 0x8005);
    EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_ERRFLAGS), "0x81");
    EXPECT_EQ(text(P::SEP_PAGE_15, SIT::SIT_SOFTERRORFLAGS), "0x02");
    namespace HF = ui::SEP_PAGE_18;
    const int het = panel(P::SEP_PAGE_18);
    const int expected[16] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // The controls are listed one by one, so the test does not rely on their numbers being
    // consecutive.
    const int flags[16] = {HF::FLAG_0,  HF::FLAG_1,  HF::FLAG_2,  HF::FLAG_3,
                           HF::FLAG_4,  HF::FLAG_5,  HF::FLAG_6,  HF::FLAG_7,
                           HF::FLAG_8,  HF::FLAG_9,  HF::FLAG_10, HF::FLAG_11,
                           HF::FLAG_12, HF::FLAG_13, HF::FLAG_14, HF::FLAG_15};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(ui().control(het, flags[k]).number, expected[k]) << k;
        EXPECT_EQ(ui().control(het, flags[k]).backColor, colors::White) << k;
    }
    // 0x02 sets bit 1 of the soft error flags, and 0x81 sets bit 7 of the error flags checked on
    // the next line. The two words have separate panels, so swapping them would show.
    EXPECT_EQ(ui().control(panel(P::SEP_PAGE_1), ui::SEP_PAGE_1::FLAG_1).number, 1);
    EXPECT_EQ(ui().control(panel(P::SEP_PAGE_20), ui::SEP_PAGE_20::FLAG_7).number, 1);
}

// The gate is not opened here: the packet time is not checked against limits and turns white with
// the gate closed. Its fraction is a single byte in steps of 1/256 of a second, not the 16-bit
// fraction of the processing unit's packet.
TEST_F(SepPagesTest, packet_time_is_the_calendar_time_with_its_fraction) {
    config().timeOffset = 0;
    Packet p = quietPacket();
    put(p, "UTCf", {136}); // 0.00390625 x 136 = 0.53
    show(p);
    EXPECT_EQ(text(P::SEP_PAGE_11, M::TIME), "1970 JAN  1 00:00:00.53");
    EXPECT_EQ(back(P::SEP_PAGE_11, M::TIME), colors::White);
    // 2014-06-05 17:27:38 in words, each second byte high.
    const unsigned t = 1401989258u;
    // 1401989258 is 0x5390A88A. The high word comes first and each word has its low byte first, so
    // the packet holds 90 53 8A A8.
    put(p, "UTCs", {(t >> 16) & 0xFF, t >> 24, t & 0xFF, (t >> 8) & 0xFF});
    show(p);
    EXPECT_EQ(text(P::SEP_PAGE_11, M::TIME), "2014 JUN  5 17:27:38.53");
    // The telemetry rows hold the processing unit's UTCs and UTCf too: the SEP rows' own values.
    auto stored = [&](std::string_view m) {
        // The lookup sets lastLookupRow(), which the next line uses to reach the row in the SEP
        // table. Asking for the current value by name would not tell the two tables' UTCs and UTCf
        // apart.
        db().LookupSepPoint(m);
        return std::string(db().sepRows().entry(db().lastLookupRow()).value());
    };
    EXPECT_EQ(stored("UTCs"), "1401989258");
    EXPECT_EQ(stored("UTCf"), "0.53");
}

// The empty replacement drops the row from the table. Its point is then reported on each packet,
// while its neighbour HET_PHA1_Preamp is still decoded.
TEST_F(SepPagesTest, a_point_missing_from_the_table_is_reported_on_every_packet) {
    openGate();
    installSepWith("HET_PHA0_Preamp", "");
    Packet p = quietPacket();
    put(p, "HET_PHA1_Preamp", {100});
    show(p);
    // The first packet's lines are dropped, so that each pass of the loop compares the lines of a
    // single packet.
    takeLogTexts();
    for (int packet = 0; packet < 2; ++packet) {
        show(p);
        EXPECT_EQ(takeLogTexts(), Lines{"HET_PHA0_PREAMP NOT IN DATABASE"});
        EXPECT_EQ(text(P::SEP_PAGE_13, HET::HET_PHA1_PREAMP), "2.00 V");
    }
}

TEST_F(SepPagesTest, database_rows_the_page_cannot_read_as_written) {
    openGate();
    Packet p = quietPacket();
    // Gain 0 is taken as 1.
    installSepWith("SEP_P26DMon",
                   "SEP_P26DMon\tUB\t170\t8\tLIN\t0\t0\tV\t\t\t\t\tx\tSEP\t\t\tHK577\t-");
    // Filled in after the table is installed, because the offset is looked up in the new row,
    // which puts the point at byte 170. With gain 1 and offset 0 the count 3 is shown as 3.00 V.
    put(p, "SEP_P26DMon", {3});
    show(p);
    EXPECT_EQ(text(P::SEP_PAGE_11, M::SEP_P26DMON), "3.00 V");
    // A point placed beyond the packet is reported, not read; the block that would run past
    // its end is not decoded.
    installSepWith("HET_DAC_BITS",
                   "HET_DAC_BITS\tUB\t300\t8\tLIN\t1\t0\t\t\t\t\t\tx\tSEP\t\t\tHK577\t-");
    show(p);
    // The sample table is back apart from this one row, and other points may log their limits, so
    // the expected line is picked out by a word from its text.
    EXPECT_EQ(linesWith("OUTSIDE"), Lines{"HET_DAC_BITS LIES OUTSIDE THE PACKET"});
    installSepWith("LET_L2A0_Ileakage",
                   "LET_L2A0_Ileakage\tBLK\t240\t10\tLEAK\t1\t0\tuA\t\t\t10\t20"
                   "\tx\tSEP\t\t\tHK577\t-");
    // From byte 240 on, the 14 groups of five bytes would reach byte 309. The block is refused as
    // a whole and gives one line under the name of its first value, not one for each of the 54.
    show(p);
    EXPECT_EQ(linesWith("OUTSIDE"), Lines{"LET_L2A0_ILEAKAGE LIES OUTSIDE THE PACKET"});
}

// The silence that counts is that of the processing unit, and it makes the SEP pages stale as
// well. One SEP packet then brings the colours back.
TEST_F(SepPagesTest, stale_after_a_silent_minute_and_coloured_again_by_the_next_packet) {
    // Start-up leaves every value display stale until its telemetry arrives.
    EXPECT_EQ(back(P::SEP_PAGE_13, HET::HET_TEMP2), colors::Stale);
    EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::LET_TEMP1), colors::Stale);
    EXPECT_EQ(back(P::SEP_PAGE_11, M::SPARE_2), colors::PanelGray);
    openGate();
    Packet p = quietPacket();
    EXPECT_EQ(back(P::SEP_PAGE_11, M::SEP_P26DMON), colors::Red); // 0 V is below red low
    // Sixty ticks without processing-unit telemetry.
    ui().SetCtrlVal(ui::STATUS::TLM_SWITCH, 1.0);
    for (int i = 0; i < 60; ++i)
        m_console->Tick();
    EXPECT_EQ(linesWith("IDPU"), Lines{"NO IDPU TELEMETRY FOR 60 SECS!"});
    for (const auto& [id, c] : {std::pair{P::SEP_PAGE_11, M::SEP_P26DMON.index},
                                {P::SEP_PAGE_12, SEPT::SEPTE_STATUS.index},
                                {P::SEP_PAGE_19, LEAK::LET_L2B3_ILEAKAGE.index},
                                {P::TEMPERATURES, ui::TEMPERATURES::SEP_LBTEMP.index}})
        EXPECT_EQ(back(id, c), colors::Stale);
    EXPECT_EQ(back(P::SEP_PAGE_11, M::SPARE_1), colors::PanelGray);
    // The packet is the same as before the silence, so being marked stale must make its rows be
    // decoded again. Red instead of stale also shows that the silent minute did not close the SEP
    // gate.
    show(p);
    EXPECT_EQ(back(P::SEP_PAGE_11, M::SEP_P26DMON), colors::Red);
    EXPECT_EQ(back(P::SEP_PAGE_12, SEPT::SEPTE_STATUS), colors::White);
}

// Each button on an instrument's page toggles one panel when it is committed. Other events, such
// as a left click, return 0 and leave the panel as it was.
TEST_F(SepPagesTest, sep_tables_buttons_show_and_hide_their_panels) {
    struct Case {
        P page;
        int button;
        P shown;
    };
    const Case cases[] = {
        {P::SEP_PAGE_11, M::CMD_TABLE, P::SEP_PAGE_2},
        {P::SEP_PAGE_13, HET::ERROR_FLAGS, P::SEP_PAGE_18},
        {P::SEP_PAGE_14, LET::CMD_TABLE, P::SEP_PAGE_3},
        {P::SEP_PAGE_14, LET::LEAKAGE, P::SEP_PAGE_19},
        {P::SEP_PAGE_15, SIT::ERR_FLAGS, P::SEP_PAGE_20},
        {P::SEP_PAGE_15, SIT::SOFT_ERR_FLAGS, P::SEP_PAGE_1},
        {P::SEP_PAGE_15, SIT::AUX, P::SEP_PAGE_4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const int shown = panel(c.shown);
        ASSERT_FALSE(ui().panel(shown).visible);
        EXPECT_EQ(sep().SepTables({panel(c.page), c.button, EventKind::LeftClick}), 0);
        EXPECT_FALSE(ui().panel(shown).visible);
        sep().SepTables({panel(c.page), c.button, EventKind::Commit});
        EXPECT_TRUE(ui().panel(shown).visible);
        sep().SepTables({panel(c.page), c.button, EventKind::Commit});
        EXPECT_FALSE(ui().panel(shown).visible);
    }
}

// Rows whose inputs did not change are skipped; a console that decodes every packet in full must
// end every packet with the same pages, current values, limit states, log and alert body.
TEST_F(SepPagesTest, skipping_unchanged_rows_changes_nothing_an_operator_sees) {
    std::vector<std::string> twinLog;
    std::unique_ptr<Console> twinConsole = startTwin(twinLog);
    Console& twin = *twinConsole;
    // The leakage block is touched in three places: its first byte, the first byte of group 4, and
    // byte 66 in the last group, which holds the upper bits of the 54th value.
    const int offsets[] = {sepOffset("SEPTNS_STATUS"),
                           sepOffset("SEPTE_STATUS"),
                           sepOffset("LET_L2A0_Ileakage"),
                           sepOffset("LET_L2A0_Ileakage") + 20,
                           sepOffset("LET_L2A0_Ileakage") + 66,
                           sepOffset("SIT_P6Mon"),
                           sepOffset("SIT_DTOF_Temp"),
                           sepOffset("HET_Error_Flags"),
                           sepOffset("SEPTNS_Temp"),
                           sepOffset("SEP_P26DMon")};
    sim::SepModel model(db(), 11);
    // The seconds run on through the three persistence values, so the packet time does not go back
    // when a new run starts.
    std::int64_t seconds = 1'400'000'000;
    for (const int persistence : {0, 1, 3}) {
        SCOPED_TRACE(persistence);
        config().persistence = persistence;
        twin.config().persistence = persistence;
        std::mt19937 random(unsigned(31 + persistence));
        Packet unit = nominalPacket();
        int unitSeconds = 0;
        Packet p{};
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE(i);
            // The simulator's next packet or, half the time, the packet before again; now and
            // then a watched byte at an edge, a random byte, the SEP interface going quiet over
            // minute boundaries, the pages going stale or the spacecraft changing.
            if (random() % 2) {
                // The packet is cleared first, so that bytes changed at random in earlier rounds
                // do not remain wherever the model writes nothing.
                p.fill(0);
                model.fill(p.data(), {577, 0, seconds++, 0xEA});
            }
            const unsigned roll = random() % 100;
            if (roll < 30) {
                // Chosen around the watched status bits: 0xFE clears bit 0, 0xF6 bits 0 and 3, and
                // 0x01 and 0x03 leave some of the watched bits set and others clear.
                static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x03, 0xF6, 0xFE, 0xFF};
                p[std::size_t(offsets[random() % std::size(offsets)])] =
                    random() % 2 ? std::uint8_t(random()) : kEdges[random() % std::size(kEdges)];
            } else if (roll < 34) {
                p[random() % p.size()] = std::uint8_t(random());
            } else if (roll < 36) {
                m_console->sep().markStale();
                twin.sep().markStale();
            } else if (roll < 38) {
                const Spacecraft sc = random() % 2 ? Spacecraft::A : Spacecraft::B;
                m_console->recording().switchSpacecraft(sc);
                twin.recording().switchSpacecraft(sc);
            }
            if (roll % 5 == 0) {
                // The processing unit's packet: seconds stepping over minute boundaries, the SEP
                // interface active or not, so that the gate opens and closes.
                unitSeconds = (unitSeconds + 17) % 60;
                setW(unit, "ISampleTime", unsigned(unitSeconds));
                // The interface is active for 60 packets and inactive for the next 60. The long
                // spells let whole minutes pass without a nominal reading, which is what it takes
                // to close the gate.
                setB(unit, "InterfaceActive", (i / 60) % 2 ? 0x17 : 0x1F);
                // Both consoles get the unit's packet before the SEP packet, so their gates agree
                // when limits are checked.
                process(unit);
                twin.housekeeping().ProcessUnitHousekeeping(unit.data());
            }
            show(p);
            // Only the SEP side of the twin is made to forget; its pages are the ones compared
            // below. It has to happen before each packet, since decoding remembers the inputs
            // anew.
            twin.sep().forgetInputs();
            twin.sep().ShowSepHousekeeping(p.data());

            expectSamePanels(*m_console, twin,
                             {P::SEP_PAGE_11, P::SEP_PAGE_12, P::SEP_PAGE_13, P::SEP_PAGE_14,
                              P::SEP_PAGE_15, P::SEP_PAGE_16, P::SEP_PAGE_17, P::SEP_PAGE_18,
                              P::SEP_PAGE_19, P::SEP_PAGE_20, P::SEP_PAGE_1, P::TEMPERATURES});
            expectSameRows(db().sepRows(), twin.databases().sepRows());
            if (HasFatalFailure()) return;
            ASSERT_EQ(takeLogTexts(), twinLog);
            twinLog.clear();
            // The alert text is built from the limit reports, so a skipped row that lost or
            // repeated a report would show here as well as in the log.
            ASSERT_EQ(limits().alerts().body(), twin.limits().alerts().body());
        }
    }
}

} // namespace
} // namespace orv::test
