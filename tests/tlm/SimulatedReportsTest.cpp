// The simulator's processing unit and the console read the same databases: the dumps, events
// and messages it makes in answer to commands decode on the console's pages as it meant them.

#include "support/ConsoleFixture.h"
#include "tools/mocsim/HousekeepingModel.h"
#include "tools/mocsim/InstrumentReports.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Cmdseq.h"
#include "ui/panels/Orval.h"

#include <memory>

namespace orv::test {
namespace {

class SimulatedReportsTest : public ConsoleFixture {
  protected:
    void SetUp() override {
        start();
        m_model.load(ORVALET_MISSION_DIR);
        m_reports = std::make_unique<sim::InstrumentReports>(m_model, false);
    }
    // The next packet of `apid` the simulator sends, handed to the console's page.
    void deliver(int apid) {
        sim::Frame frame;
        m_model.build(frame, reports().apidFor(apid), 0xEA, ++m_frame, 1401989258);
        const std::uint8_t* packet = frame.data() + sim::kPacketOffset;
        const int sent = (packet[1] & 7) * 256 + packet[0];
        if (sent == 513) m_console->tableDumps().ShowTableDump(packet);
        if (sent == 514) m_console->eventPackets().ShowEventPacket(packet);
        if (sent == 576) m_console->eventPackets().ShowMessagePacket(packet);
    }
    void command(unsigned apid, std::uint8_t function, std::vector<std::uint8_t> parameters) {
        reports().commandExecuted(
            {apid, function, parameters.data(), parameters.size(), std::uint8_t(m_frame)});
    }
    double lastEntry(ControlRef anyField, int table) {
        const int entries = m_console->databases().tableDefinitions().entryCount(table);
        int seen = 0;
        for (const Control& c : ui().panel(ui().panelOf(anyField)).controls)
            if (c.kind == ControlKind::Numeric && ++seen == entries) return c.number;
        return -1;
    }
    sim::InstrumentReports& reports() { return *m_reports; }
    const std::vector<std::string>& lines(ControlRef box) { return ui().control(box).lines; }

    sim::HousekeepingModel m_model{1};
    std::unique_ptr<sim::InstrumentReports> m_reports; // made once the model has its databases
    std::uint64_t m_frame = 0;
};

TEST_F(SimulatedReportsTest, a_dumped_table_chain_has_consistent_checksums) {
    command(0x201, 1, {1});
    deliver(577); // a dump takes any slot but housekeeping's
    EXPECT_EQ(reports().pendingDumps(), 0u);
    for (auto [field, table] : {std::pair{ControlRef(ui::TABLE_PAGE_35::ENTRY_0), 1},
                                {ui::TABLE_PAGE_37::ENTRY_0, 3},
                                {ui::TABLE_PAGE_39::ENTRY_0, 5}}) {
        EXPECT_EQ(lastEntry(field, table), 0) << "table " << table;
        EXPECT_EQ(ui().control(field).backColor, colors::White);
    }
    // The value the unit keeps in entry 2 of SYSTEM, two bytes little-endian.
    const auto& image = reports().tables().image(1);
    EXPECT_EQ(ui().control(ui::TABLE_PAGE_35::ENTRY_2).number, image[2] + 256 * image[3]);
}

TEST_F(SimulatedReportsTest, stored_sequences_come_back_as_command_names) {
    command(0x203, 4, {0});
    deliver(513);
    for (ControlRef box :
         {ControlRef(ui::SEQ_PAGE_1::SEQ_TEXT), ControlRef(ui::SEQ_PAGE_2::SEQ_TEXT)}) {
        ASSERT_FALSE(lines(box).empty());
        for (const std::string& line : lines(box)) {
            EXPECT_EQ(line.find(' '), std::string::npos) << line; // no bytes left unexplained
            EXPECT_GE(m_console->databases().FindCommandRow(line.substr(1)), 0) << line;
        }
    }
    // Sequence 0 is the power warning sequence; its first command is named after it.
    EXPECT_EQ(lines(ui::SEQ_PAGE_1::SEQ_TEXT).size(),
              reports().tables().sequenceCommands(0).size());
}

TEST_F(SimulatedReportsTest, events_follow_commands_and_a_long_sequence_overruns) {
    deliver(576); // the power-on message first: messages take the report slots before events
    reports().commandRejected({0x205, 2, nullptr, 0, 0});
    deliver(514);
    ASSERT_EQ(lines(ui::EVENT_PAGE::EVENT_TEXT).size(), 1u);
    EXPECT_NE(
        lines(ui::EVENT_PAGE::EVENT_TEXT)[0].find("ERR 05 01 02 E001 1 Command checksum error"),
        std::string::npos);

    command(0x203, 1, {1}); // the long safe-hold sequence
    deliver(514);
    const auto& box = lines(ui::EVENT_PAGE::EVENT_TEXT);
    ASSERT_EQ(box.size(), 1u + 2 * 26);
    EXPECT_NE(box[1].find("CMD 01 03 "), std::string::npos);
    EXPECT_NE(box[1].find("IDPUSequence"), std::string::npos);
    EXPECT_EQ(box[2], "Event Packet Overrun");
    EXPECT_EQ(reports().pendingEvents(), 0u);
}

TEST_F(SimulatedReportsTest, messages_tell_of_power_on_and_table_loads) {
    deliver(576); // the power-on message waits for the first slot
    command(0x201, 2, {3, 4, 0x11, 0x22});
    command(0x205, 1, {});
    deliver(513);
    deliver(514);
    deliver(576);
    const auto& box = lines(ui::MESSAGE_PAGE::MSG_TEXT);
    ASSERT_EQ(box.size(), 3u);
    EXPECT_NE(box[0].find("IDPU POWER ON: FLIGHT SOFTWARE 21, BOOT BANK 0"), std::string::npos);
    EXPECT_NE(box[1].find("TABLE 3 LOADED: 2 BYTES AT OFFSET 4, CHECKSUM UPDATED"),
              std::string::npos);
    EXPECT_NE(box[2].find("MAGNETOMETER POWERED ON"), std::string::npos);
    EXPECT_EQ(reports().tables().image(3)[4], 0x11);
}

} // namespace
} // namespace orv::test
