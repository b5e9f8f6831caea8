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

TEST_F(SimulatedTelemetryTest, partner_alarm_flags_set_and_clear_over_the_alarm_cycle) {
    namespace D5 = ui::PDHK_5;
    const struct {
        std::uint64_t until; // frames sent so far; the field order of page 5 is the log's
        Rgb channel, monitor;
        std::vector<std::string> logged;
    } steps[] = {
        {1300,
         colors::Yellow,
         colors::Yellow,
         {"PLIMIT_ALARM_FLAGS SW EXCEEDED SAFING LIMIT FOR AT LEAST 1 POINT.",
          "PANA00_FLAGS ANALOG YELLOW LIMIT FAILURE."}},
        {1550,
         colors::Red,
         colors::Red,
         {"PLIMIT_ALARM_FLAGS RED LIMIT FAILURE DETECTED.",
          "PANA00_FLAGS ANALOG RED LIMIT FAILURE."}},
        {1650, colors::Red, colors::Red, {}},
        {1800, colors::White, colors::White, {}},
    };
    std::uint64_t sent = 0;
    takeLogTexts();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.until);
        send(s.until - sent, sent + 1);
        sent = s.until;
        EXPECT_EQ(field(ui::PanelId::PDHK_5, D5::PANA00_FLAGS).backColor, s.channel);
        EXPECT_EQ(field(ui::PanelId::PDHK_5, D5::PLIMIT_ALARM_FLAGS).backColor, s.monitor);
        EXPECT_EQ(field(ui::PanelId::PDHK_5, D5::PANA01_FLAGS).backColor, colors::White);
        std::vector<std::string> alarms;
        for (const std::string& line : takeLogTexts())
            if (line.find("FAILURE") != std::string::npos ||
                line.find("SAFING") != std::string::npos)
                alarms.push_back(line);
        EXPECT_EQ(alarms, s.logged);
    }
    EXPECT_EQ(field(ui::PanelId::PDHK_1, ui::PDHK_1::PHK_FORMAT_ID).text, "2A");
    EXPECT_EQ(field(ui::PanelId::PDHK_1, ui::PDHK_1::PHV_RAMP_STATUS).text, "2");
    EXPECT_EQ(field(ui::PanelId::PDHK_1, ui::PDHK_1::PHV_ENABLE_STATUS).text, "3");
    EXPECT_NE(field(ui::PanelId::PDHK_5, D5::TIME).text, "");
}

} // namespace
} // namespace orv::test
