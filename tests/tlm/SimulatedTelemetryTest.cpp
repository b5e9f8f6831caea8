// The simulator's packets, built by its instrument model from the sample databases, through a
// console's frame road on the same sample mission: nominal telemetry stays inside every limit,
// and the pages the simulator feeds show what it sends.

#include "link/TestFrames.h"
#include "support/ConsoleFixture.h"
#include "tools/mocsim/HousekeepingModel.h"
#include "tools/mocsim/PacketOrder.h"
#include "ui/panels/Pdhk.h"
#include "ui/panels/Spc.h"

#include <regex>
#include <string>
#include <vector>

namespace orv::test {
namespace {

class SimulatedTelemetryTest : public ConsoleFixture {
  protected:
    void SetUp() override {
        start();
        m_console->config().graceCount = 0;
        m_console->config().persistence = 0;
        ASSERT_TRUE(m_model.load(m_dir));
    }
    // `frames` frames of the simulator's mix, from frame number `first` on.
    void send(std::uint64_t frames, std::uint64_t first = 1) {
        std::string bytes;
        for (std::uint64_t n = first; n < first + frames; ++n) {
            const int apid = sim::kDefaultMix[(n - 1) % std::size(sim::kDefaultMix)];
            sim::Frame f;
            m_model.build(f, apid, 0xEA, n, 1'402'421'220 + std::int64_t(n / 10));
            sim::toWireOrder(f, apid, m_console->config().packetByteOrder != 0);
            sim::seal(f);
            bytes.append(f.begin(), f.end());
            if (bytes.size() > 100 * 298) {
                m_link.add(bytes);
                m_console->frames().dataReady(m_link);
                bytes.clear();
            }
        }
        m_link.add(bytes);
        m_console->frames().dataReady(m_link);
    }
    const Control& field(ui::PanelId id, int control) { return ui().control(panel(id), control); }

    sim::HousekeepingModel m_model{7};
    FedBytes m_link;
};

TEST_F(SimulatedTelemetryTest, nominal_telemetry_stays_inside_every_limit) {
    m_model.excursions = false;
    // Ten minutes of the demo's stream.
    send(6000);
    // What a limit check or a missing point writes; the status words' deliberate codes and the
    // partner unit's alarm flags are the simulator's to show.
    const std::regex limitLine(" (YL|YH|RL|RH) =|; (RL|YL|RH|YH) =| NOT IN DATABASE");
    for (const std::string& line : takeLogTexts())
        EXPECT_FALSE(std::regex_search(line, limitLine)) << line;
}

TEST_F(SimulatedTelemetryTest, every_labelled_spacecraft_point_is_shown) {
    send(400);
    const SpacecraftTable& table = m_console->databases().spacecraft();
    const auto& labels = m_console->databases().spacecraftLabels();
    const auto fields = spacecraftFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        bool hasRow = false;
        for (int s = 0; s < SpacecraftPage::kSuffixes; ++s)
            hasRow |= bool(
                table.LookupSpacecraftPoint(labels[k] + std::string(SpacecraftPage::suffix(s))));
        const Control& c = field(fields[k].panel, fields[k].control);
        EXPECT_EQ(c.label, labels[k]);
        EXPECT_EQ(!c.text.empty(), hasRow) << labels[k];
        EXPECT_NE(c.backColor, colors::Stale) << labels[k];
        if (labels[k].find("_TT_IDPU") != std::string::npos) {
            EXPECT_EQ(c.text, "ON");
        }
        if (labels[k].find("_STAT") != std::string::npos) {
            EXPECT_TRUE(c.text == "OK" || c.text == "NO_RESPONSE") << labels[k] << " " << c.text;
        }
    }
}

} // namespace
} // namespace orv::test
