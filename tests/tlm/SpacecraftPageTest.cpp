// The spacecraft packets on the three spacecraft panels, with a small point table and label file:
// which field a packet feeds, how each kind of point is worded and coloured, and the check with
// its own persistence counters and alarm lines.

#include "tlm/SpacecraftPage.h"
#include "tlm/HousekeepingFixture.h"
#include "ui/panels/Spc.h"

#include <string>
#include <vector>

namespace orv::test {
namespace {

using P = ui::PanelId;
namespace S1 = ui::SPACECRAFT_1;

// Fields 1 to 8 of the first panel are labelled; the rest of the label file is empty.
constexpr const char* kLabels = "T_GAIN1\nT_HALF\nT_STAT\nT_CUR_A\nT_TT_X\nT_ST_IDPU_X\nT_MODE\n"
                                "T_CUR_B\n";
// Offset, start bit, bit count, offset, gain, then yellow-low, yellow-high, red-low, red-high.
constexpr const char* kPoints = "T_GAIN1_00B\tgain one\t12\t0\t8\t0\t1\n"
                                "T_HALF_00B\tgain a half\t12\t0\t8\t0\t0.5\n"
                                "T_STAT_00B\tstatus\t13\t0\t8\t0\t1\n"
                                "T_CUR_A_00B\tcurrent\t14\t0\t8\t0\t0.1\t0.3\t1.2\t0.2\t1.5\n"
                                "T_CUR_A_00C\tthe same from 12\t20\t0\t8\t0\t1\n"
                                "T_TT_X_00B\ttell-tale\t15\t0\t1\t0\t1\n"
                                "T_ST_IDPU_X_00B\tpower request\t15\t1\t1\t0\t1\n"
                                "T_MODE_00D\tmode\t16\t0\t8\t0\t1\n"
                                "T_CUR_B_00B\tcurrent\t17\t0\t8\t0\t1\t2\t8\t1\t9\n"
                                "T_MODE_00C\tbeyond the packet\t271\t0\t16\t0\t1\n";

class SpacecraftPageTest : public HousekeepingFixture {
  protected:
    void SetUp() override {
        HousekeepingFixture::SetUp();
        db().setSpacecraftDatabase(kPoints);
        db().setSpacecraftLabels(kLabels);
        page().labelFields();
        takeLogTexts();
        m_packet[17] = 5; // T_CUR_B within its limits
    }
    SpacecraftPage& page() { return m_console->spacecraftPage(); }
    void show(int apid, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
        for (const auto& [at, v] : bytes)
            m_packet[std::size_t(at)] = v;
        page().ShowSpacecraftTelemetry(m_packet.data(),
                                       SpacecraftPage::suffix(SpacecraftPage::suffixIndex(apid)));
    }
    const std::string& shown(int control) { return text(P::SPACECRAFT_1, control); }
    Rgb colour(int control) { return back(P::SPACECRAFT_1, control); }
    Packet m_packet{};
};

TEST_F(SpacecraftPageTest, each_kind_of_point_is_worded_and_coloured_by_its_mnemonic) {
    const struct {
        std::uint8_t statusByte, tellTaleByte;
        const char* status;
        const char* tellTale;
        const char* request;
    } cases[] = {
        {0, 0x00, "OK", "OFF", "NO REQUEST"},
        {4, 0x80, "NO_RESPONSE", "ON", "NO REQUEST"},
        {8, 0xC0, "A_D_ERROR", "ON", "REQUEST PWR ON"},
        {13, 0x40, "INVALID", "OFF", "REQUEST PWR ON"},
        {20, 0x00, "20", "OFF", "NO REQUEST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        show(11, {{12, 25}, {13, c.statusByte}, {14, 8}, {15, c.tellTaleByte}});
        EXPECT_EQ(shown(S1::POINT_1), "25");
        EXPECT_EQ(shown(S1::POINT_2), "12.500");
        EXPECT_EQ(shown(S1::POINT_3), c.status);
        EXPECT_EQ(shown(S1::POINT_4), "0.800 A");
        EXPECT_EQ(shown(S1::POINT_5), c.tellTale);
        EXPECT_EQ(shown(S1::POINT_6), c.request);
        for (const int f : {S1::POINT_3, S1::POINT_4, S1::POINT_5, S1::POINT_6})
            EXPECT_EQ(colour(f), colors::White) << f;
    }
    EXPECT_EQ(page().valueText(2), "20");
    EXPECT_EQ(page().valueText(3), "0.800");
    // A field whose label has no row for the packet's suffix is left alone.
    EXPECT_EQ(shown(S1::POINT_7), "");
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(SpacecraftPageTest, a_field_shows_whichever_of_its_packets_came_last) {
    show(11, {{14, 8}});
    EXPECT_EQ(shown(S1::POINT_4), "0.800 A");
    show(12, {{20, 7}});
    EXPECT_EQ(shown(S1::POINT_4), "7 A");
    show(13, {{16, 3}});
    EXPECT_EQ(shown(S1::POINT_4), "7 A");
    EXPECT_EQ(shown(S1::POINT_7), "3");
    // A row whose bits end beyond the packet is reported on each packet and not read.
    takeLogTexts();
    show(12, {});
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"T_MODE_00C LIES OUTSIDE THE PACKET"}));
    EXPECT_EQ(shown(S1::POINT_7), "3");
    show(11, {});
    EXPECT_EQ(shown(S1::POINT_4), "0.800 A");
}

TEST_F(SpacecraftPageTest, a_value_past_a_limit_is_coloured_and_reported_after_the_persistence) {
    config().persistence = 2;
    const struct {
        std::uint8_t raw;
        Rgb colour;
        std::vector<std::string> logged;
    } steps[] = {
        // 0.1 is below the red-low 0.2: counting, the start-up colour kept.
        {1, colors::Stale, {}},
        {1, colors::Stale, {}},
        {1, colors::Red, {"T_CUR_A_00B = 0.100 A; RL =0.2"}},
        {1, colors::Red, {}},
        {8, colors::White, {}}, // back inside: counters cleared
        {1, colors::White, {}},
        {1, colors::White, {}},
        {1, colors::Red, {"T_CUR_A_00B = 0.100 A; RL =0.2"}},
        {13, colors::Red, {}}, // 1.3 is above the yellow-high 1.2: counting anew
        {13, colors::Red, {}},
        {13, colors::Yellow, {"T_CUR_A_00B = 1.300 A; YH = 1.2"}},
        {20, colors::Yellow, {}},
        {20, colors::Yellow, {}},
        {20, colors::Red, {"T_CUR_A_00B = 2.000 A; RH = 1.5"}},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        show(11, {{14, s.raw}});
        EXPECT_EQ(colour(S1::POINT_4), s.colour);
        EXPECT_EQ(takeLogTexts(), s.logged);
    }
}

TEST_F(SpacecraftPageTest, limits_wait_for_the_grace_and_tell_tales_are_never_checked) {
    config().graceCount = 255;
    show(11, {{14, 20}, {17, 0}});
    EXPECT_TRUE(takeLogTexts().empty());
    config().graceCount = 0;
    show(11, {});
    EXPECT_EQ(takeLogTexts(), (std::vector<std::string>{"T_CUR_A_00B = 2.000 A; RH = 1.5",
                                                        "T_CUR_B_00B = 0 A; RL =1"}));
    EXPECT_EQ(colour(S1::POINT_8), colors::Red);
}

TEST_F(SpacecraftPageTest, stale_fields_take_their_colours_again_with_the_next_packet) {
    show(11, {{13, 4}, {14, 8}});
    show(13, {{16, 3}});
    page().markStale();
    for (const int f : {S1::POINT_3, S1::POINT_4, S1::POINT_7, S1::POINT_17})
        EXPECT_EQ(colour(f), colors::Stale) << f;
    show(11, {});
    show(13, {});
    EXPECT_EQ(colour(S1::POINT_3), colors::White);  // a status word
    EXPECT_EQ(colour(S1::POINT_4), colors::White);  // checked, within its limits
    EXPECT_EQ(colour(S1::POINT_7), colors::White);  // never checked
    EXPECT_EQ(colour(S1::POINT_17), colors::Stale); // no point
}

TEST_F(SpacecraftPageTest, the_label_file_labels_the_fields_in_processing_order) {
    db().setSpacecraftLabels("A\nB\n" + std::string(15, '\n') + "THIRD_1\n" +
                             std::string(12, '\n') + "SECOND_1\n");
    page().labelFields();
    EXPECT_EQ(ui().control(panel(P::SPACECRAFT_1), S1::POINT_1).label, "A");
    EXPECT_EQ(ui().control(panel(P::SPACECRAFT_3), ui::SPACECRAFT_3::POINT_1).label, "THIRD_1");
    EXPECT_EQ(ui().control(panel(P::SPACECRAFT_2), ui::SPACECRAFT_2::POINT_1).label, "SECOND_1");
    // An empty label finds nothing, though every row holds the suffix.
    show(11, {{12, 9}});
    EXPECT_EQ(ui().control(panel(P::SPACECRAFT_1), S1::POINT_3).text, "");
}

} // namespace
} // namespace orv::test
