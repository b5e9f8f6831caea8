#pragma once
// A started console on the sample mission with the grace period over, and APID 512 packets
// built point by point at the offsets the telemetry database gives.

#include "support/ConsoleFixture.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace orv::test {

class HousekeepingFixture : public ConsoleFixture {
  protected:
    using Packet = std::array<std::uint8_t, 272>;

    void SetUp() override {
        start();
        config().graceCount = 0;
        config().persistence = 0;
    }

    Configuration& config() { return m_console->config(); }
    Databases& db() { return m_console->databases(); }
    LimitChecker& limits() { return m_console->limits(); }
    ProcessingUnitPages& pages() { return m_console->housekeeping(); }

    int offsetOf(std::string_view mnemonic) {
        EXPECT_GE(db().LookupTlmPoint(mnemonic), 0) << mnemonic;
        return db().fieldView().byteOffset();
    }
    void setB(Packet& p, std::string_view mnemonic, unsigned v, int plus = 0) {
        p[std::size_t(offsetOf(mnemonic) + plus)] = std::uint8_t(v);
    }
    void setW(Packet& p, std::string_view mnemonic, unsigned v) {
        const int o = offsetOf(mnemonic);
        p[std::size_t(o)] = std::uint8_t(v & 0xFF);
        p[std::size_t(o + 1)] = std::uint8_t(v >> 8);
    }
    // Every unit's interface active, the new flight software, nominal status words.
    Packet nominalPacket() {
        Packet p{};
        setB(p, "InterfaceEnables", 0xFF);
        setB(p, "InterfaceActive", 0x1F);
        setW(p, "ISWEASTEDDig", 0x4012); // AFEPWR on, door closed, collecting
        setW(p, "ISTEUDig", 0x0012);
        setB(p, "ISoftwareVersion", 20);
        setW(p, "ITelemEnables", 0xFFFF);
        setB(p, "ICodePageStatus", 0xE0);
        setB(p, "ICmdSeqRunning", 32);
        // Analog points near the middle of their ranges: 3.3 V, 5 V, 12 V, about 20 C, 100 mA.
        for (auto m : {"ISTEUVCCA", "ISTEUVCC1", "ISWEASTEDVCCA", "ISWEASTEDVCC1"})
            setW(p, m, 2705);
        for (auto m : {"ISTEU5VD", "ISTEU5VA", "ISWEASTED5VD", "ISWEASTE5VA", "ISWEANR5V"})
            setW(p, m, 4098);
        for (auto m : {"ISTEU12V", "ISWEASTE12V"})
            setW(p, m, 3279);
        for (auto m : {"ISTEUDACTemp", "ISWEAMCPTemp", "ISWEADACTemp"})
            setW(p, m, 1620);
        for (auto m : {"ISTEUTemp", "ISTEDTemp"})
            setW(p, m, 2200);
        setW(p, "IMAGTemp", 1200);
        setW(p, "ISTEUCur", 1380);
        setW(p, "ISWEASTEDCur", 1380);
        return p;
    }
    void process(const Packet& p) { pages().ProcessUnitHousekeeping(p.data()); }

    // A second console on a copy of this one's mission, started, with its grace count 0; its
    // event-log lines (without date and time) go to `log`.
    std::unique_ptr<Console> startTwin(std::vector<std::string>& log) {
        namespace fs = std::filesystem;
        const fs::path twinDir = m_dir / "twin";
        for (const char* d : {"log", "cmd", "scm"})
            fs::create_directories(twinDir / d);
        fs::copy(m_dir / "cfg", twinDir / "cfg", fs::copy_options::recursive);
        fs::copy(m_dir / "database", twinDir / "database", fs::copy_options::recursive);
        auto twin = std::make_unique<Console>(
            ConsoleEnvironment{m_dialogs, m_clock, m_resources, twinDir.string(), true, 0});
        twin->eventLog().addListener(
            [&log](Rgb, std::string_view line) { log.emplace_back(line.substr(20)); });
        EXPECT_FALSE(twin->start().has_value());
        log.clear();
        twin->config().graceCount = 0;
        takeLogTexts();
        return twin;
    }
    // Every control of the panels the same on both consoles.
    static void expectSamePanels(Console& a, Console& b, std::initializer_list<ui::PanelId> ids) {
        for (ui::PanelId id : ids) {
            const Panel& mine = a.ui().panel(a.panel(id));
            const Panel& full = b.ui().panel(b.panel(id));
            for (std::size_t c = 0; c < mine.controls.size(); ++c) {
                const Control& x = mine.controls[c];
                const Control& y = full.controls[c];
                ASSERT_EQ(x.text, y.text) << x.name;
                ASSERT_EQ(x.number, y.number) << x.name;
                ASSERT_EQ(x.backColor, y.backColor) << x.name;
            }
        }
    }
    static void expectSameRows(const PointTable& mine, const PointTable& full) {
        for (int r = 0; r < mine.count(); ++r) {
            ASSERT_EQ(mine.entry(r).value(), full.entry(r).value()) << r;
            ASSERT_EQ(mine.entry(r).limitState, full.entry(r).limitState) << r;
        }
    }

    const Control& control(ui::PanelId id, int c) { return ui().control(panel(id), c); }
    Rgb back(ui::PanelId id, int c) { return control(id, c).backColor; }
    const std::string& text(ui::PanelId id, int c) { return control(id, c).text; }
    double number(ui::PanelId id, int c) { return control(id, c).number; }
};

} // namespace orv::test
