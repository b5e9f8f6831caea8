// Sequence recording: the worked examples of the generated load script.

#include "ScriptFixture.h"

#include <sstream>

namespace orv::test {
namespace {

// Records commands between startsequence and endsequence and compares the generated load script
// line by line. The load address is the configured base, read as hexadecimal, plus 0x80 for each
// sequence number, and it moves on by the bytes already loaded. The configuration must be changed
// before startScripts, which each test calls itself, and a script file can be read back once
// endsequence has been handled.
class SequenceRecordingTest : public ScriptFixture {
  protected:
    // The indexes are places in the default list of ConsoleFixture: 19 is EEPROM 0 and 24 is
    // Sequences.
    void SetUp() override {
        m_configLines[19] = "EEPROM 0 = 0x40";
        m_configLines[24] = "Sequences = 1000";
    }
    std::vector<std::string> lines(const std::string& file) {
        std::istringstream in(readFile(file));
        std::vector<std::string> v;
        for (std::string l; std::getline(in, l);)
            v.push_back(l);
        return v;
    }
};

TEST_F(SequenceRecordingTest, each_command_becomes_a_remark_and_a_load_line) {
    startScripts();
    // Sequence 3 starts at 0x1000 + 3 * 0x80 = 0x1180.
    type("startsequence EEPROM0 3 seq3");
    EXPECT_TRUE(m_console->encoder().scriptFlags().sequenceRecording);
    EXPECT_TRUE(loggedText("RECORD COMMAND SEQUENCE ON!"));
    EXPECT_EQ(ui().control(ui::CMDPANEL::SEQ_LAMP).onColor, colors::Yellow);
    unsigned countBefore = m_console->commanding().counters().value(0);
    type("/MAGX 0");
    type("/THREE");
    type("endsequence");
    EXPECT_TRUE(m_link.written.empty()) << "nothing is sent while recording";
    // The counter advances for recorded commands too, although nothing goes out on the link.
    EXPECT_EQ(m_console->commanding().counters().value(0), countBefore + 2);
    EXPECT_FALSE(m_console->encoder().scriptFlags().sequenceRecording);
    EXPECT_EQ(ui().control(ui::CMDPANEL::SEQ_LAMP).onColor, colors::PanelGray);
    auto file = lines("cmd/seq3.cmd");
    // Two heading lines, two lines for each of two commands and the closing load make seven.
    ASSERT_EQ(file.size(), 7u);
    EXPECT_EQ(file[0].rfind("REM cmd/seq3.cmd generated ", 0), 0u) << file[0];
    EXPECT_EQ(file[1], "REM Destination is EEPROM0 sequence 3");
    EXPECT_EQ(file[2], "REM /MAGX 0");
    EXPECT_EQ(file[3], "/IDPUEEPROMLoad 0x40 0x1180 0x05 0x02 0x07 0x00");
    EXPECT_EQ(file[4], "REM /THREE");
    // The first load held four bytes, so this one starts at 0x1184; its own six bytes put the
    // closing zeros at 0x118A.
    EXPECT_EQ(file[5], "/IDPUEEPROMLoad 0x40 0x1184 0x05 0x03 0x08 0x01 0x02 0xFF");
    EXPECT_EQ(file[6], "/IDPUEEPROMLoad 0x40 0x118A 0x00 0x00");
}

TEST_F(SequenceRecordingTest, a_byte_counter_past_a_page_moves_the_load_address_on) {
    m_configLines[24] = "Sequences = 4100";
    startScripts();
    type("startsequence eeprom0 0 page");
    type("endsequence");
    auto file = lines("cmd/page.cmd");
    ASSERT_EQ(file.size(), 3u);
    // 0x4100 is one page of 0x4000 and 0x100 more, so the first value rises from 0x40 to 0x41 and
    // the offset starts again at 0x100.
    EXPECT_EQ(file[2], "/IDPUEEPROMLoad 0x41 0x100 0x00 0x00");
}

TEST_F(SequenceRecordingTest, ram_uses_the_memory_load_command_and_a_script_names_itself) {
    startScripts();
    writeFile("cmd/maker.cmd", "startsequence RAM 1 ramseq.txt\n/MAGX 0\nendsequence\n");
    type("start maker");
    runToEnd();
    auto file = lines("cmd/ramseq.txt");
    ASSERT_EQ(file.size(), 5u);
    EXPECT_NE(file[0].find(" from maker.cmd"), std::string::npos) << file[0];
    // 0x8000 is the RAM line of the default configuration, and sequence 1 gives 0x1000 + 0x80 =
    // 0x1080.
    EXPECT_EQ(file[3], "/IDPUMemoryLoad 0x8000 0x1080 0x05 0x02 0x07 0x00");
}

TEST_F(SequenceRecordingTest, a_bad_destination_or_file_keeps_recording_off) {
    startScripts();
    type("startsequence eeprom9 1 x");
    EXPECT_TRUE(loggedText("STARTSEQUENCE EEPROM9 1 X: THE DESTINATION MUST BE EEPROM0, EEPROM1, "
                           "EEPROM2, EEPROM3 OR RAM, FOLLOWED BY THE SEQUENCE NUMBER AND THE FILE "
                           "NAME; SEQUENCE RECORDING IS OFF"));
    // The folder nodir does not exist, so the file cannot be created.
    type("startsequence ram 1 nodir/x");
    EXPECT_TRUE(loggedText("CAN'T CREATE CMD/NODIR/X.CMD: SEQUENCE RECORDING IS OFF"));
    EXPECT_FALSE(m_console->encoder().scriptFlags().sequenceRecording);
    // The command reaches the link, which it would not do while recording.
    type("/CMD");
    EXPECT_EQ(m_link.written.size(), 1u);
}

} // namespace
} // namespace orv::test
