// The simulated MOC's judgement of SCMs and its instrument's command handling.

#include "tools/mocsim/InstrumentCommands.h"
#include "tools/mocsim/ScmCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace orv::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes add up to 0x100, so the low byte of the sum is 0; 0x26 is the checksum that balances
// it. The length 0001 stands for two data bytes, less one, and the last byte is the function code.
const Bytes kPacket{0x12, 0x00, 0xC0, 0x05, 0x00, 0x01, 0x26, 0x02}; // IDPUClearErrors, count 5

// Builds the 133-byte header and appends the packet the given number of times. Length 127 and
// packet count 01 are fixed text, so a caller that asks for two packets has to set byte 28 itself.
Bytes scm(int packets = 1, const Bytes& packet = kPacket) {
    std::string h = "SCM-000127000100000VANTOREA01" + std::string(13, '0') + std::string(13, '-') +
                    std::string(5, '-');
    h.resize(132, ' ');
    Bytes m(h.begin(), h.end());
    m.push_back(0x0C);
    for (int i = 0; i < packets; ++i)
        m.insert(m.end(), packet.begin(), packet.end());
    return m;
}

TEST(SimulatedMoc, judges_each_fault_with_its_own_status) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        int status;
    } cases[] = {
        {"good", [](Bytes&) {}, 0},
        {"type", [](Bytes& m) { m[0] = 'X'; }, 1},
        {"end marker", [](Bytes& m) { m[132] = ' '; }, 13},
        {"format version", [](Bytes& m) { m[15] = '1'; }, 5},
        {"facility", [](Bytes& m) { std::memcpy(&m[19], "NOBODY", 6); }, 8},
        {"spacecraft", [](Bytes& m) { m[26] = 'C'; }, 10},
        {"packet count", [](Bytes& m) { m[28] = '2'; }, 3},
        {"short packet", [](Bytes& m) { m.resize(m.size() - 5); }, 17},
        {"truncated data", [](Bytes& m) { m[138] = 9; }, 18},
        {"extra packet", [](Bytes& m) { m.insert(m.end(), kPacket.begin(), kPacket.end()); }, 15},
    };
    for (const Case& c : cases) {
        // A fresh good message per case keeps the faults apart. Cutting 5 bytes leaves 3, too few
        // for a six-byte packet header: status 17. A length byte of 9 at 133 + 5 promises 16 bytes
        // where 8 are present: status 18.
        Bytes m = scm();
        c.spoil(m);
        EXPECT_EQ(checkScm(m.data(), m.size()).status, c.status) << c.what;
    }
    Bytes two = scm(2);
    two[28] = '2';
    EXPECT_EQ(checkScm(two.data(), two.size()).packets.size(), 2u);
    // The size is read from the first 14 bytes, so it is still 14 + 127 although two packets
    // follow. A letter among the length digits gives 0.
    EXPECT_EQ(announcedScmSize(two.data()), 14u + 127u);
    EXPECT_EQ(announcedScmSize(reinterpret_cast<const std::uint8_t*>("SCM-00x1270001")), 0u);
}

TEST(SimulatedInstrument, counts_good_commands_rejects_bad_checksums_and_shows_effects) {
    InstrumentCommands unit;
    unit.execute(kPacket.data(), kPacket.size());
    EXPECT_EQ(unit.commandCount(), 1);
    EXPECT_EQ(unit.lastId(), 0);
    EXPECT_EQ(unit.lastSequence(), 5);
    Bytes bad = kPacket;
    // 0x26 becomes 0x27 and the sum 0x101, whose low byte is no longer 0.
    bad[6] ^= 1;
    unit.execute(bad.data(), bad.size());
    EXPECT_EQ(unit.commandCount(), 1);
    EXPECT_EQ(unit.rejected(), 1u);

    auto command = [&](std::uint8_t apidLow, std::uint8_t fc, std::uint8_t parameter) {
        Bytes p{0x12, apidLow, 0xC0, 0x09, 0x00, 0x02, 0x00, fc, parameter};
        unsigned sum = 0;
        for (auto b : p)
            sum += b;
        // Byte 6 is 0 while the sum is taken. For the magnetometer command the sum is 0xE4, so the
        // checksum is 0x1C; a low byte of 0 gives 0x100, which the cast turns into 0.
        p[6] = std::uint8_t(0x100 - sum % 256);
        unit.execute(p.data(), p.size());
    };
    command(0x05, 2, 0); // magnetometer off
    EXPECT_EQ(*unit.rawFor("InterfaceActive"), 0xFE);
    EXPECT_EQ(*unit.rawFor("ICommandLastID"), 5);
    command(0x03, 1, 4); // start sequence 4
    EXPECT_EQ(*unit.rawFor("ICmdSeqRunning"), 4);
    struct Told : CommandListener {
        std::vector<unsigned> executed, rejected;
        void commandExecuted(const ExecutedCommand& c) override {
            // APID and function share one number: 0x201 and 1 become 0x20101.
            executed.push_back(c.apid << 8 | c.function);
        }
        void commandRejected(const ExecutedCommand& c) override { rejected.push_back(c.apid); }
    } told;
    unit.listener = &told;
    command(0x01, 1, 3); // dump table 3
    unit.execute(bad.data(), bad.size());
    EXPECT_EQ(told.executed, (std::vector<unsigned>{0x20101}));
    EXPECT_EQ(told.rejected, (std::vector<unsigned>{0x200}));
    // The first packet and the three built ones make 4; the two with a wrong checksum are not
    // counted.
    EXPECT_EQ(*unit.rawFor("ICommandCount"), 4);
    EXPECT_FALSE(unit.rawFor("ISTEU12V"));
}

} // namespace
} // namespace orv::sim
