// The simulator's particle-suite packets decoded by the console's own SEP pages: inside their
// limits until its first deliberate excursion, and over a long pass every kind of event the
// pages know, with nothing missing from the table and nothing outside the packet.

#include "tlm/HousekeepingFixture.h"
#include "tools/mocsim/SepModel.h"
#include "ui/panels/Sep.h"

#include <set>
#include <string>

namespace orv::test {
namespace {

class SepSimulatorTest : public HousekeepingFixture {
  protected:
    // The simulator's packets, as the frame path hands them to the page (the body-word swap of
    // the link and of the validation cancel out).
    void showPackets(sim::SepModel& model, int count, std::int64_t& seconds) {
        for (int k = 0; k < count; ++k) {
            Packet p{};
            model.fill(p.data(), {577, 0, seconds++, 0xEB});
            m_console->sep().ShowSepHousekeeping(p.data());
        }
    }
};

TEST_F(SepSimulatorTest, simulated_points_stay_inside_their_limits_but_for_its_excursions) {
    process(nominalPacket()); // the SEP interface active: every check runs
    takeLogTexts();
    m_console->recording().switchSpacecraft(Spacecraft::B);
    takeLogTexts();
    sim::SepModel model(db(), 3);
    std::int64_t seconds = 1'400'000'000;
    // Before the first excursion every point decodes inside its limits.
    showPackets(model, 55, seconds);
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{});
    EXPECT_EQ(text(ui::PanelId::SEP_PAGE_15, ui::SEP_PAGE_15::SIT_P6MON).substr(0, 2), "6.");

    std::set<std::string> flags;
    int limitLines = 0, statusLines = 0;
    for (int k = 0; k < 2000; ++k) {
        showPackets(model, 1, seconds);
        flags.insert(text(ui::PanelId::SEP_PAGE_13, ui::SEP_PAGE_13::HET_ERROR_FLAGS));
        for (const std::string& line : takeLogTexts()) {
            EXPECT_EQ(line.find("NOT IN DATABASE"), std::string::npos) << line;
            EXPECT_EQ(line.find("OUTSIDE"), std::string::npos) << line;
            if (line.find("_STATUS ") != std::string::npos)
                ++statusLines;
            else
                ++limitLines;
        }
    }
    // Excursions every 150 to 400 packets, each reported on the way out (and the back in is
    // silent); a status bit lost every few minutes; flags that set and clear.
    EXPECT_GE(limitLines, 4);
    EXPECT_LE(limitLines, 2 * 2000 / 150);
    EXPECT_GE(statusLines, 4);
    EXPECT_GE(flags.size(), 3u);
}

} // namespace
} // namespace orv::test
