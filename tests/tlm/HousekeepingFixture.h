#pragma once
// A started console on the sample mission with the grace period over, and APID 512 packets
// built point by point at the offsets the telemetry database gives.

#include "support/ConsoleFixture.h"

#include <array>
#include <cstdint>
#include <string_view>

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

    const Control& control(ui::PanelId id, int c) { return ui().control(panel(id), c); }
    Rgb back(ui::PanelId id, int c) { return control(id, c).backColor; }
    const std::string& text(ui::PanelId id, int c) { return control(id, c).text; }
    double number(ui::PanelId id, int c) { return control(id, c).number; }
};

} // namespace orv::test
