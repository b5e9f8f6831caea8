// The processing-unit housekeeping packet on the sample instrument: status words, interface
// latches, the error report, the gates and the command counters, built packet by packet.

#include "tlm/HousekeepingFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Scm.h"
#include "ui/panels/Sep.h"

#include <filesystem>
#include <iterator>
#include <random>

namespace orv::test {
namespace {

using P = ui::PanelId;
namespace S = ui::IDPU_SUMMARY;

// Each test starts from nominalPacket(), overwrites a few points with setB or setW, decodes the
// packet with process(), then reads the panels through text, number and back. Taking the log with
// takeLogTexts also empties it, so an expected list covers just the packets since the last call.
// Decoding keeps state between packets (persistence counts, the gates, the last error and command
// counts), so the order of the process() calls within a test is part of what it checks.
class ProcessingUnitPagesTest : public HousekeepingFixture {};

// With persistence 1 a bad reading is reported on its second packet in a row. The values here are
// 1, 2, 2: if the count ran on through the change, the second packet would already log. The first
// 2 counts as a new start, so the line comes with the third packet and carries the value 2.
TEST_F(ProcessingUnitPagesTest, multi_bit_field_restarts_its_persistence_when_its_value_changes) {
    config().persistence = 1;
    Packet p = nominalPacket();
    // The magnetometer's error counter is judged with code string 1 whenever it is not 0.
    setB(p, "IMagHKP", 0x01);
    process(p);
    setB(p, "IMagHKP", 0x02); // a new value counts from the start again
    process(p);
    EXPECT_TRUE(takeLogTexts().empty());
    process(p);
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{"MAG ERROR COUNTER  2 YEL"});
    EXPECT_EQ(back(P::MAG, ui::MAG::ERROR_COUNTER), colors::Yellow);
    process(p);
    EXPECT_TRUE(takeLogTexts().empty()); // reported once; the colour stays
    EXPECT_EQ(back(P::MAG, ui::MAG::ERROR_COUNTER), colors::Yellow);
}

TEST_F(ProcessingUnitPagesTest,
       door_position_is_judged_with_its_code_string_and_copied_to_the_door_page) {
    // Persistence 1 separates what follows the packet at once from what waits: the text turns
    // ILLEGAL with the first packet, while the log line and the colours are expected after the
    // second.
    config().persistence = 1;
    Packet p = nominalPacket();
    setW(p, "ISTEUDig", 0x0002); // AFEPWR on, door position 00: illegal
    process(p);
    EXPECT_TRUE(takeLogTexts().empty());
    EXPECT_EQ(text(P::DOOR, ui::DOOR::STEU_DOOR), "ILLEGAL");
    process(p);
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{"STEU DOOR ILLEGAL  0 RED"});
    EXPECT_EQ(back(P::STEU_STATUS, ui::STEU_STATUS::DOOR), colors::Red);
    EXPECT_EQ(back(P::DOOR, ui::DOOR::STEU_DOOR), colors::Red);
    // The hexadecimal field of the whole word takes the alarm colour of the field inside it, so an
    // operator who sees just the STEU page still notices the door.
    EXPECT_EQ(back(P::STEU, ui::STEU::ISTEUDIG), colors::Red); // the word's summary
    EXPECT_EQ(text(P::STEU, ui::STEU::ISTEUDIG), "0x0002");

    // 0x0032 keeps the power bit 0x0002 and sets bits 4 and 5, which reads as MOVING. Recovery
    // does not wait for persistence: one good packet turns both the door field and the word's
    // summary white.
    setW(p, "ISTEUDig", 0x0032); // moving
    process(p);
    EXPECT_EQ(text(P::STEU_STATUS, ui::STEU_STATUS::DOOR), "MOVING");
    EXPECT_EQ(back(P::STEU_STATUS, ui::STEU_STATUS::DOOR), colors::White);
    EXPECT_EQ(back(P::STEU, ui::STEU::ISTEUDIG), colors::White);
}

// While AFEPWR is off, the readings behind the unit gate are shown stale instead of being judged.
// The test first makes one of them red with the gate open, so the later stale colour has to
// replace an alarm colour and not just a white field.
TEST_F(ProcessingUnitPagesTest, afe_power_alarm_closes_the_unit_gate) {
    Packet p = nominalPacket();
    setW(p, "ISTEUVCCA", 5000); // 6.10 V: far above its red-high limit
    process(p);
    EXPECT_EQ(back(P::STEU, ui::STEU::ISTEUVCCA), colors::Red);
    EXPECT_TRUE(pages().steuGate());
    // The red-high line of ISTEUVCCA is dropped here, so that the exact comparison after the next
    // packet sees what the power bit alone causes.
    takeLogTexts();

    // Bit 1 is now clear, while bit 4 stays set so that the door position is not the illegal 00
    // and adds no line of its own. ISTEUVCCA still holds 5000 in this packet, yet its field has to
    // go stale.
    setW(p, "ISTEUDig", 0x0010); // AFEPWR off
    process(p);
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{"ISTEUDIG AFEPWR OFF 0 YEL"});
    EXPECT_FALSE(pages().steuGate());
    EXPECT_EQ(back(P::STEU, ui::STEU::ISTEUVCCA), colors::Stale);
    EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::ISTEUTEMP), colors::Stale);
}

// The gate follows a latch that remembers whether a nominal reading was seen during the minute. An
// off-nominal bit colours its field after the usual persistence, but the log line waits until a
// minute has passed without a nominal reading. A minute is recognised by the seconds of
// ISampleTime going back, and the gate is settled on the packet after that.
TEST_F(ProcessingUnitPagesTest, interface_reported_only_after_a_minute_without_a_nominal_reading) {
    config().persistence = 1;
    Packet p = nominalPacket();
    auto at = [&](int seconds, unsigned active) {
        // The seconds go straight into the low six bits of ISampleTime, leaving hours and minutes
        // 0, so values must stay below 60. Minute boundaries come from a smaller number following
        // a larger one.
        setW(p, "ISampleTime", unsigned(seconds));
        setB(p, "InterfaceActive", active);
        process(p);
    };
    // Despite its name this is the handle of the interface-active panel, where BIT_3 stands for
    // the SEP interface. 0x1F has that bit set and 0x17 is the same value with bit 3 cleared.
    const int sep = panel(P::IF_ACTIVE);
    at(10, 0x1F); // all nominal: the SEP gate opens
    EXPECT_TRUE(pages().sepInterfaceGate());
    at(20, 0x17); // SEP off-nominal: counting
    EXPECT_EQ(ui().control(sep, ui::IF_ACTIVE::BIT_3).backColor, colors::White);
    at(30, 0x17); // coloured on the second packet, not reported while the gate is open
    EXPECT_EQ(ui().control(sep, ui::IF_ACTIVE::BIT_3).backColor, colors::Yellow);
    at(5, 0x17);  // seconds went back: a minute boundary for the next packet
    at(15, 0x17); // the gate takes the latch (nominal seen last minute): still open
    EXPECT_TRUE(pages().sepInterfaceGate());
    EXPECT_TRUE(takeLogTexts().empty());
    // Falling from 15 to 2 marks the second boundary. The latch was used up at the first one and
    // no nominal reading has set it since, so the next packet finds it empty and closes the gate.
    at(2, 0x17);
    at(12, 0x17); // a whole minute without a nominal reading
    EXPECT_FALSE(pages().sepInterfaceGate());
    // This is the first line the five-packet outage and its two boundaries produce, although the
    // field has been yellow since the reading at second 30.
    EXPECT_EQ(takeLogTexts(), std::vector<std::string>{"SEP INSTRUMENT INTERFACE  0 YEL"});
    at(22, 0x1F); // one nominal reading opens it again at once
    EXPECT_TRUE(pages().sepInterfaceGate());
    EXPECT_EQ(ui().control(sep, ui::IF_ACTIVE::BIT_3).backColor, colors::White);
}

// The error report is three bytes from IErrorCode on: code, data and count. New errors are the
// difference between this packet's count and the last one, here 7 - 5 = 2. Persistence 0 and 1 log
// such a jump on the packet that brings it, while persistence 2 logs nothing; the page shows the
// error in each case.
TEST_F(ProcessingUnitPagesTest, error_report_logs_by_persistence) {
    struct Case {
        int persistence;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {0,
         {"E005 5 COMMAND REJECTED IN THIS MODE", "IERRORDATA = 9",
          "IERRORCOUNT = 7 NEW ERRORS = 2"}},
        {1,
         {"E005 5 COMMAND REJECTED IN THIS MODE", "IERRORDATA = 9",
          "IERRORCOUNT = 7 NEW ERRORS = 2"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.persistence);
        // Each case begins again from start(), and the settings are made after it. The count left
        // by the case before, 7, would otherwise be what the first packet's 5 is compared with.
        start();
        config().graceCount = 0;
        config().persistence = std::uint8_t(c.persistence);
        Packet p = nominalPacket();
        setB(p, "IErrorCode", 5);    // code
        setB(p, "IErrorCode", 9, 1); // data
        setB(p, "IErrorCode", 5, 2); // count
        process(p);
        // The first packet may log its own error lines. They are dropped, so the comparison below
        // covers just the step from 5 to 7.
        takeLogTexts();
        setB(p, "IErrorCode", 7, 2); // 5 -> 7
        process(p);
        EXPECT_EQ(takeLogTexts(), c.logged);
        // The same packet again has the same count, so the difference is 0 and nothing may be
        // logged, even though the error code is still present.
        process(p); // no new errors
        EXPECT_TRUE(takeLogTexts().empty());
        EXPECT_EQ(text(P::IDPU_SUMMARY, S::IERRORCODE), "E005 5 Command rejected in this mode");
        EXPECT_EQ(number(P::IDPU_SUMMARY, S::IERRORCOUNT), 7);
        // The current value kept for IErrorCode is the code itself. Code 5, data 9 and count 7
        // differ by now, so reading the wrong byte of the three would show.
        EXPECT_EQ(db().GetCurrentValue("IErrorCode"), 5);
    }
}

// A code without a known text is shown with its number. Whether an error is shown at all depends
// on the count: after the count returns to 0 the field is blank and white although the code byte
// still holds 99.
TEST_F(ProcessingUnitPagesTest, unknown_error_code_and_cleared_count) {
    Packet p = nominalPacket();
    setB(p, "IErrorCode", 99);
    setB(p, "IErrorCode", 1, 2);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::IERRORCODE), "Unrecognized error 99");
    setB(p, "IErrorCode", 0, 2);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::IERRORCODE), "");
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::IERRORCODE), colors::White);
}

// The value 32 means that no sequence is running, 33 has no name and is shown as a number, and 3
// is replaced by its name from the sequence database. The white and yellow expected here also need
// the gate for new software to be open; with software version 19 the same field is stale.
TEST_F(ProcessingUnitPagesTest, command_sequence_running_text) {
    Packet p = nominalPacket();
    setB(p, "ICmdSeqRunning", 32);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::ICMDSEQRUNNING), "No Command Sequence Running");
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::ICMDSEQRUNNING), colors::White);
    setB(p, "ICmdSeqRunning", 33);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::ICMDSEQRUNNING), "33");
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::ICMDSEQRUNNING), colors::Yellow); // its yellow-high is 33
    setB(p, "ICmdSeqRunning", 3);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::ICMDSEQRUNNING), db().sequences().SequenceName(3));
}

// Fields that exist from software version 20 on stay stale below it. The two cases sit on either
// side of the boundary and run on the same console, so the second also shows the gate opening
// again and turning stale fields white.
TEST_F(ProcessingUnitPagesTest, software_version_20_opens_the_new_software_gate) {
    struct Case {
        unsigned version;
        Rgb expected;
    };
    for (const Case c : {Case{19, colors::Stale}, Case{20, colors::White}}) {
        SCOPED_TRACE(c.version);
        Packet p = nominalPacket();
        setB(p, "ISoftwareVersion", c.version);
        // 32 keeps the running sequence below its yellow limit. With a value at the limit, the
        // open gate would give yellow instead of the white expected for version 20.
        setB(p, "ICmdSeqRunning", 32);
        process(p);
        EXPECT_EQ(back(P::DOOR, ui::DOOR::ISTEUDOORCOUNT), c.expected);
        EXPECT_EQ(back(P::BURST, ui::BURST::IBURSTMODEID), c.expected);
        EXPECT_EQ(back(P::SWEA, ui::SWEA::IAUTOLUT), c.expected);
        EXPECT_EQ(back(P::LUT, ui::LUT::BIT_7), c.expected);
        EXPECT_EQ(back(P::SWEA, ui::SWEA::ISTEMODEID), c.expected);
        EXPECT_EQ(back(P::IDPU_SUMMARY, S::ICMDSEQRUNNING), c.expected);
        EXPECT_EQ(back(P::IDPU_SUMMARY, S::ICMDSEQMASK), c.expected);
        EXPECT_EQ(back(P::SEQ_MASK, ui::SEQ_MASK::MASK_BIT_0), c.expected);
    }
}

// 0x8A10 opens the gate and 0x8A11, which differs in the lowest bit alone, closes it. The detector
// temperatures then go stale on both pages that show them, while the bias voltage on the same page
// is outside the gate and keeps its colour.
TEST_F(ProcessingUnitPagesTest, ssd_status_gates_the_detector_temperatures) {
    // Partner points are converted with the coefficients of the identified spacecraft and have no
    // value before one is chosen, so this has to come before the packet.
    m_console->recording().switchSpacecraft(Spacecraft::A);
    Packet p = nominalPacket();
    setW(p, "PSSD_STATUS", 0x8A10);
    process(p);
    EXPECT_TRUE(pages().ssdGate());
    EXPECT_EQ(text(P::PARTNER_HK, ui::PARTNER_HK::PSSD_STATUS), "0x8A10 hex");
    // The check excludes stale and no more, because the colour of an open field still depends on
    // the limits and on the count in the nominal packet.
    EXPECT_NE(back(P::PARTNER_HK, ui::PARTNER_HK::PSSD_TC0), colors::Stale);

    setW(p, "PSSD_STATUS", 0x8A11);
    process(p);
    EXPECT_FALSE(pages().ssdGate());
    for (int c : {ui::PARTNER_HK::PSSD_TC0, ui::PARTNER_HK::PSSD_TC1, ui::PARTNER_HK::PSSD_TC2})
        EXPECT_EQ(back(P::PARTNER_HK, c), colors::Stale);
    EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::PSSD_TC0), colors::Stale);
    EXPECT_NE(back(P::PARTNER_HK, ui::PARTNER_HK::PSSD_HV_BIAS), colors::Stale);
}

// The same packet is decoded three times and just the spacecraft changes. Rows with unchanged
// inputs are skipped, so the spacecraft has to count as an input: otherwise the fields would keep
// the dashes, or the first spacecraft's volts.
TEST_F(ProcessingUnitPagesTest, partner_points_take_the_spacecraft_coefficients) {
    Packet p = nominalPacket();
    setW(p, "PLVC_+5V", 2000);
    // A count of 0 removes the gain from the result, which leaves the offset; it is 0.00 for both
    // spacecraft.
    setB(p, "PSB0_TSP", 0);
    process(p);
    EXPECT_EQ(text(P::PARTNER_HK, ui::PARTNER_HK::PLVC_P5V), "----"); // no spacecraft yet

    m_console->recording().switchSpacecraft(Spacecraft::A);
    process(p);
    EXPECT_EQ(text(P::PARTNER_HK, ui::PARTNER_HK::PLVC_P5V), "4.88 V"); // 0.00244141 x 2000
    EXPECT_EQ(text(P::PARTNER_HK, ui::PARTNER_HK::PSB0_TSP), "0.00 C"); // the offset alone

    m_console->recording().switchSpacecraft(Spacecraft::B);
    process(p);
    EXPECT_EQ(text(P::PARTNER_HK, ui::PARTNER_HK::PLVC_P5V), "4.92 V"); // 0.0024707 x 2000 - 0.02
    EXPECT_EQ(text(P::PARTNER_HK, ui::PARTNER_HK::PSB0_TSP), "0.00 C");
    // The stored current value is the rounded one that the page shows. Unrounded it would be
    // 0.0024707 x 2000 - 0.02 = 4.9214, far outside the tolerance.
    EXPECT_NEAR(db().GetCurrentValue("PLVC_+5V"), 4.92, 1e-9);
}

// The identifier is one byte: 133 is 0x85, that is 5 with the top bit set, and the pair stand for
// the hexadecimal APIDs 205 and 305. The name is looked up in the command database, so the test
// adds a row for 0x305 before any packet is decoded.
TEST_F(ProcessingUnitPagesTest, last_command_identifier_names_its_command) {
    // 5 stands for APID 205, 133 for APID 305.
    std::string commands = readFile("database/VANTOR_ctm.prn");
    const std::string anchor = "QLDSSD";
    const std::size_t at = commands.find(anchor);
    ASSERT_NE(at, std::string::npos);
    // The new row goes in front of the line that holds the anchor: one past the newline before it
    // is where that line starts. Were the anchor on the first line, rfind would return npos, and
    // npos + 1 wraps to 0, the start of the text.
    commands.insert(commands.rfind('\n', at) + 1,
                    "QLDAlarm              0x305 ;0  Partner alarms\n");
    db().setCommandDatabase(commands);

    Packet p = nominalPacket();
    setB(p, "ICommandLastID", 5);
    setB(p, "PCommandLastID", 133);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::ICOMMANDLASTID), "IDPUMag");
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::PCOMMANDLASTID), "QLDAlarm");
    EXPECT_EQ(text(P::VERIFY, ui::VERIFY::LAST_CMD_NAME), "IDPUMag"); // line 12 chose the unit
    // 127 is 0x7F, without the top bit, and no command has the matching APID, so the field shows
    // the message in place of a name.
    setB(p, "ICommandLastID", 127);
    process(p);
    EXPECT_EQ(text(P::IDPU_SUMMARY, S::ICOMMANDLASTID), "Can't Find APID!");
}

// The packet carries just the low byte of a sequence count, and the higher part is kept here as a
// multiple of 256. When the byte goes back, the number of commands counted since the last packet
// decides: from 250 to 4 it falls by 246 with 10 commands counted, so it wrapped and 256 is added.
// From 4 to 2 it falls by 2 with 5 counted, which is no wrap, and 256 + 2 = 258.
TEST_F(ProcessingUnitPagesTest, extended_sequence_count_wraps_with_the_commands_counted) {
    // Held by reference, so that the checks below read the tracking as the latest packet or panel
    // event left it.
    const SequenceTracking& t = m_console->commanding().tracking();
    Packet p = nominalPacket();
    setW(p, "ICommandCount", 10);
    setB(p, "ICommandLastSeq", 250);
    process(p);
    EXPECT_EQ(pages().commandReport().extendedSequence, 250);
    EXPECT_EQ(t.referenceCount, 10u);

    setW(p, "ICommandCount", 20); // ten commands later the byte reads 4: it wrapped
    setB(p, "ICommandLastSeq", 4);
    process(p);
    EXPECT_EQ(pages().commandReport().extendedSequence, 260);
    EXPECT_EQ(number(P::VERIFY, ui::VERIFY::EXT_SEQ_COUNT), 260);
    EXPECT_EQ(number(P::IDPU_SUMMARY, S::ICOMMANDLASTSEQ), 260);

    setW(p, "ICommandCount", 25); // going back by fewer than counted is no wrap
    setB(p, "ICommandLastSeq", 2);
    process(p);
    EXPECT_EQ(pages().commandReport().extendedSequence, 258);

    // Counter A (the stream before any command) set into the last 256 of the 14-bit count.
    int scm = m_console->panel(P::SCM_HEADER);
    // Writing the control changes just the panel; the Commit event fired next hands the number to
    // the tracking.
    ui().SetCtrlVal(scm, ui::SCM_HEADER::COUNT_A, "16200");
    ui().fireControlEvent({scm, ui::SCM_HEADER::COUNT_A, EventKind::Commit, 0, 0});
    // 16200 / 256 is 63 whole blocks, and 63 x 256 = 16128. The remaining 72 is left to the byte
    // that telemetry reports.
    ASSERT_EQ(t.wrapOffset[std::size_t(t.currentStream)], 16128);
    // This packet brings the byte close to its end, 16128 + 248 = 16376. The next one falls by 246
    // with 10 commands counted, so the offset would become 16384, which is outside 14 bits and
    // returns to 0.
    setW(p, "ICommandCount", 35);
    setB(p, "ICommandLastSeq", 248);
    process(p);
    setW(p, "ICommandCount", 45);
    setB(p, "ICommandLastSeq", 2);
    process(p);
    EXPECT_EQ(pages().commandReport().extendedSequence, 2); // 16384 returns to 0
}

// Value displays start stale, are coloured by the first packet and go stale again when no packet
// comes for sixty ticks.
TEST_F(ProcessingUnitPagesTest, displays_are_stale_at_start_and_after_a_silent_minute) {
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::IHARDWAREVERSION), colors::Stale);
    EXPECT_EQ(back(P::PARTNER_HK, ui::PARTNER_HK::PLVC_P5V), colors::Stale);
    EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::ISTEUTEMP), colors::Stale);
    process(nominalPacket());
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::IHARDWAREVERSION), colors::White);
    EXPECT_EQ(back(P::IF_ENABLE, ui::IF_ENABLE::BIT_7), colors::White);

    ui().SetCtrlVal(ui::STATUS::TLM_SWITCH, 1.0);
    // The ticks are called directly, so the silent minute takes no real time.
    for (int i = 0; i < 60; ++i)
        m_console->Tick();
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::IHARDWAREVERSION), colors::Stale);
    EXPECT_EQ(back(P::IF_ENABLE, ui::IF_ENABLE::BIT_7), colors::Stale);
    // This packet has the same bytes as the one before the silence. The colours must still come
    // back, so going stale has to make unchanged rows be decoded again.
    process(nominalPacket());
    EXPECT_EQ(back(P::IDPU_SUMMARY, S::IHARDWAREVERSION), colors::White);
}

// Each case gives the raw numbers put into the packet and the exact texts expected for them, so
// padding, digit counts and rounding are fixed along with the values.
TEST_F(ProcessingUnitPagesTest, times_and_masks_are_written_as_the_operators_read_them) {
    struct Case {
        long timeOffset;
        unsigned seconds, fraction, sample, mask, lut;
        const char *utc, *sampleText, *maskText, *lutText;
    };
    const Case cases[] = {
        // 10 June 2014 17:27:00 UTC and a half; 1:02:03 packed as 4 + 6 + 6 bits.
        {0, 1402421220u, 32768, (1u << 12) | (2u << 6) | 3u, 0x0000A5F0u, 0x0Cu,
         "2014 JUN 10 17:27:00.50", "01:02:03", "0x0000A5F0", "0x000C"},
        // The offset moves the time; the day is padded with a blank.
        {-86400L * 9, 1402421220u, 0, 0, 0xFFFFFFFFu, 0xFFu, "2014 JUN  1 17:27:00.00", "00:00:00",
         "0xFFFFFFFF", "0x00FF"},
        // A fraction that rounds to a whole second shows only its digits after the point.
        {0, 0u, 65535, (15u << 12) | (59u << 6) | 59u, 1u, 0u, "1970 JAN  1 00:00:00.00",
         "15:59:59", "0x00000001", "0x0000"},
    };
    for (const Case& c : cases) {
        // The offset is set before the packet is decoded. In the second case nine days back turn
        // 10 June into 1 June while the time of day stays the same.
        config().timeOffset = c.timeOffset;
        Packet p = nominalPacket();
        const int t = offsetOf("UTCs");
        // The seconds are two 16-bit words, the high word first, and each word has its low byte
        // first. 1402421220 is 0x53973FE4, so the bytes in the packet are 97 53 E4 3F.
        p[std::size_t(t)] = std::uint8_t(c.seconds >> 16),
        p[std::size_t(t + 1)] = std::uint8_t(c.seconds >> 24);
        p[std::size_t(t + 2)] = std::uint8_t(c.seconds),
                          p[std::size_t(t + 3)] = std::uint8_t(c.seconds >> 8);
        setW(p, "UTCf", c.fraction);
        setW(p, "ISampleTime", c.sample);
        // Unlike the seconds, the mask is stored with its lowest byte first throughout: 0x0000A5F0
        // becomes F0 A5 00 00.
        const int m = offsetOf("ICmdSeqMask");
        for (int k = 0; k < 4; ++k)
            p[std::size_t(m + k)] = std::uint8_t(c.mask >> (8 * k));
        setB(p, "IAutoLUT", c.lut);
        process(p);
        EXPECT_EQ(text(P::IDPU_SUMMARY, S::UTCS), c.utc);
        EXPECT_EQ(text(P::IDPU_SUMMARY, S::ISAMPLETIME), c.sampleText);
        EXPECT_EQ(text(P::IDPU_SUMMARY, S::ICMDSEQMASK), c.maskText);
        EXPECT_EQ(text(P::SWEA, ui::SWEA::IAUTOLUT), c.lutText);
    }
}

// A row whose point cannot be found is reported on both packets, not just the first, and does not
// stop the decoding of other rows.
TEST_F(ProcessingUnitPagesTest, missing_point_is_reported_every_packet_and_the_rest_decoded) {
    std::string tlm = readFile("database/VANTOR_tlm.txt");
    // The tab makes the search match the whole mnemonic at the end of its column. The replacement
    // below leaves the tab in place, so the columns after it do not shift.
    const std::size_t at = tlm.find("IHardwareVersion\t");
    ASSERT_NE(at, std::string::npos);
    tlm.replace(at, std::string_view("IHardwareVersion").size(),
                "IGoneHardware"); // rows keep their places
    db().setTelemetryDatabase(tlm);
    Packet p = nominalPacket();
    setB(p, "ISoftwareVersion", 21);
    process(p);
    process(p);
    std::vector<std::string> missing;
    // Other points may log as well, so the lines about missing points are picked out before they
    // are counted.
    for (const std::string& line : takeLogTexts())
        if (line.find("NOT IN DATABASE") != std::string::npos) missing.push_back(line);
    EXPECT_EQ(missing, (std::vector<std::string>{"IHARDWAREVERSION NOT IN DATABASE",
                                                 "IHARDWAREVERSION NOT IN DATABASE"}));
    EXPECT_EQ(number(P::IDPU_SUMMARY, S::ISOFTWAREVERSION), 21);
}

// Random bytes reach field values that no nominal packet has. Nothing is compared: the test passes
// if decoding comes back from each packet. The fixed seed gives the same packets on each run, so a
// failure can be repeated.
TEST_F(ProcessingUnitPagesTest, any_packet_content_decodes) {
    std::mt19937 random(12345);
    // With a spacecraft identified the partner rows go through their conversions too, instead of
    // stopping at the dashes.
    m_console->recording().switchSpacecraft(Spacecraft::B);
    config().persistence = 1;
    for (int i = 0; i < 300; ++i) {
        Packet p;
        for (auto& b : p)
            b = std::uint8_t(random());
        process(p);
    }
    // A database row cut short reads its missing columns as empty.
    db().setTelemetryDatabase("Mnemonic\nISTEU12V\tUW\t89\nIMAGTemp\n");
    Packet p;
    // All ones gives each field its largest raw count, here together with a table that holds just
    // two incomplete rows.
    p.fill(0xFF);
    process(p);
    SUCCEED();
}

// A row whose inputs did not change is skipped; a console that decodes every packet in full must
// end every packet with the same pages, current values, limit states, log and alert body.
TEST_F(ProcessingUnitPagesTest, skipping_unchanged_rows_changes_nothing_an_operator_sees) {
    // The twin receives the same packets and events as the fixture's console and writes its log to
    // twinLog. The difference is that it forgets its inputs before each packet, so it cannot skip
    // a row.
    std::vector<std::string> twinLog;
    std::unique_ptr<Console> twinConsole = startTwin(twinLog);
    Console& twin = *twinConsole;

    const int offsets[] = {
        offsetOf("ISTEUVCCA"),       offsetOf("ISTEUDig"),        offsetOf("ISWEASTEDDig"),
        offsetOf("InterfaceActive"), offsetOf("IMagHKP"),         offsetOf("PLVC_+5V"),
        offsetOf("PSSD_STATUS"),     offsetOf("ICodePageStatus"), offsetOf("ITelemEnables"),
        offsetOf("IErrorCode"),      offsetOf("ICmdSeqMask"),     offsetOf("PTelemEnables"),
        offsetOf("IAutoLUT"),        offsetOf("ISoftwareVersion")};
    for (const int persistence : {0, 1, 3}) {
        SCOPED_TRACE(persistence);
        config().persistence = persistence;
        twin.config().persistence = persistence;
        // One seed for each persistence value: the runs differ from one another, but each repeats
        // exactly, and the traces name the run and the packet that failed.
        std::mt19937 random(unsigned(77 + persistence));
        Packet p = nominalPacket();
        int seconds = 0;
        for (int i = 0; i < 400; ++i) {
            SCOPED_TRACE(i);
            // Mostly the packet before; now and then a byte of a status word or an analog
            // point moves and stays, the minute turns, the pages go stale or the spacecraft
            // changes.
            const unsigned roll = random() % 100;
            // Of a hundred rolls, 30 change a watched point, 4 a byte anywhere, 2 restore the
            // nominal packet, 1 marks the pages stale and 1 picks a spacecraft. The other 62 leave
            // the packet as it was, which is the case where rows can be skipped.
            if (roll < 30) {
                // Gate and code boundaries (software version 19/20, sequence 32/33, single
                // bits) as often as any byte.
                static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x10, 0x12, 0x13,
                                                          0x14, 0x20, 0x21, 0xFF};
                // The extra 0 or 1 reaches either byte of a two-byte point. The change stays in p
                // for the packets that follow, so persistence counts have time to run out.
                p[std::size_t(offsets[random() % std::size(offsets)] + int(random() % 2))] =
                    random() % 2 ? std::uint8_t(random()) : kEdges[random() % std::size(kEdges)];
            } else if (roll < 34) {
                p[random() % p.size()] = std::uint8_t(random());
            } else if (roll < 36) {
                p = nominalPacket();
            } else if (roll < 37) {
                // Events that do not come through the packet must reach both consoles, or the
                // comparison would fail for a reason that has nothing to do with skipping.
                pages().markStale();
                twin.housekeeping().markStale();
            } else if (roll < 38) {
                const Spacecraft sc = random() % 2 ? Spacecraft::A : Spacecraft::B;
                m_console->recording().switchSpacecraft(sc);
                twin.recording().switchSpacecraft(sc);
            }
            if (roll % 7 == 0) seconds = (seconds + 13) % 60;
            // Written after the changes above, so that a random byte or the nominal packet cannot
            // replace the seconds. Steps of 13 pass a minute boundary after four or five moves.
            setW(p, "ISampleTime", unsigned(seconds));
            process(p);
            // This has to come before each packet of the twin: decoding stores the inputs again,
            // and the next unchanged row would otherwise be skipped there too.
            twin.housekeeping().forgetInputs();
            twin.housekeeping().ProcessUnitHousekeeping(p.data());

            expectSamePanels(*m_console, twin,
                             {P::IDPU_SUMMARY, P::IF_ENABLE, P::IF_ACTIVE, P::TLM_ENABLE,
                              P::PTLM_ENABLE, P::SC_STATUS, P::CODE_PAGE, P::SEQ_MASK, P::BURST,
                              P::DOOR, P::STEU, P::STEU_STATUS, P::SWEA, P::SWEA_STATUS, P::LUT,
                              P::MAG, P::PARTNER_HK, P::TEMPERATURES, P::VERIFY});
            expectSameRows(db().telemetryRows(), twin.databases().telemetryRows());
            // A fatal failure inside a helper returns from that helper alone. Without this check
            // the loop would go on and repeat the same difference for the remaining packets.
            if (HasFatalFailure()) return;
            ASSERT_EQ(takeLogTexts(), twinLog);
            // takeLogTexts empties the fixture's log, so the twin's has to be emptied as well for
            // both to cover one packet.
            twinLog.clear();
            ASSERT_EQ(limits().alerts().body(), twin.limits().alerts().body());
        }
    }
}

} // namespace
} // namespace orv::test
