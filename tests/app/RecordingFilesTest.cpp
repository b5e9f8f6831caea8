/*
 * Follows the event log, ARR and telemetry files from their opening through renaming, change of
 * spacecraft, midnight and failure. File names are made of a spacecraft letter, if one is known,
 * and the time the file was begun, so tests set or advance m_clock before the step that opens a
 * file and then compare the folder's contents. The console tests go through RecordingFiles and the
 * recording switch, while the last two use RecordingFile directly to check buffering and write
 * errors.
 */
#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace orv::test {
namespace {

class RecordingFilesTest : public ConsoleFixture {
  protected:
    std::string recordingField() { return ui().GetCtrlString(ui::STATUS::REC_FILE); }
    // The event carries no switch value, so the control has to be set before the Commit is fired.
    void setRecordingSwitch(bool on) {
        int status = panel(ui::PanelId::STATUS);
        ui().SetCtrlVal(status, ui::STATUS::REC_SWITCH, on ? 1.0 : 0.0);
        ui().fireControlEvent({status, ui::STATUS::REC_SWITCH, EventKind::Commit, 0, 0});
    }
};

TEST_F(RecordingFilesTest, names_carry_letter_date_and_time) {
    LocalTime t = localTimeOf(epochOf(2014, 6, 10, 17, 27));
    EXPECT_EQ(RecordingFiles::fileName(Spacecraft::A, t, ".tlm"), "log/A1406101727.tlm");
    EXPECT_EQ(RecordingFiles::fileName(Spacecraft::None, t, ".log"), "log/1406101727.log");
    // The tag holds the year, the day of the year in three digits and then the time: 1 February is
    // day 032, followed by 03, 04 and 05.
    EXPECT_EQ(RecordingFiles::timeTag(localTimeOf(epochOf(2014, 2, 1, 3, 4, 5))), "2014032030405");
}

TEST_F(RecordingFilesTest, first_spacecraft_renames_the_files_and_the_other_one_opens_new_ones) {
    Console& c = start();
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"1406101727.arr", "1406101727.log"}));
    c.LogEvent("before identification", colors::Black);

    // The files opened without a letter are renamed and keep their starting time, so lines from
    // before and after the identification end up in one log.
    c.recording().switchSpacecraft(Spacecraft::A);
    c.LogEvent("after identification", colors::Black);
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"A1406101727.arr", "A1406101727.log"}));
    std::string a = readFile("log/A1406101727.log");
    EXPECT_NE(a.find("BEFORE IDENTIFICATION"), std::string::npos);
    EXPECT_NE(a.find("AFTER IDENTIFICATION"), std::string::npos);
    EXPECT_EQ(ui().panel(panel(ui::PanelId::CMDPANEL)).title, "Event Log VANTOR_A");
    EXPECT_EQ(ui().panel(panel(ui::PanelId::CMDPANEL)).backColor, 0x00CC00u);

    // Three minutes take the clock to 17:30, which shows in B's names; the files of A keep 17:27.
    m_clock.advance(180);
    c.recording().switchSpacecraft(Spacecraft::B);
    c.LogEvent("on b", colors::Black);
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"A1406101727.arr", "A1406101727.log",
                                                    "B1406101730.arr", "B1406101730.log"}));
    EXPECT_EQ(readFile("log/A1406101727.log").find("ON B"), std::string::npos);
    EXPECT_EQ(ui().panel(panel(ui::PanelId::CMDPANEL)).backColor, 0x5577FFu);
}

TEST_F(RecordingFilesTest, a_link_that_comes_back_keeps_the_names_of_its_spacecraft) {
    Console& c = start();
    c.recording().switchSpacecraft(Spacecraft::A);
    for (int cycle = 0; cycle < 2; ++cycle) {
        m_clock.advance(60);
        // Forgetting the spacecraft and finding the same one again must neither open new files nor
        // rename the old ones, although the clock has moved on a minute each time.
        c.recording().forgetSpacecraft();
        c.recording().switchSpacecraft(Spacecraft::A);
        EXPECT_EQ(logFiles(), (std::vector<std::string>{"A1406101727.arr", "A1406101727.log"}));
        EXPECT_EQ(c.recording().logFileName(), "log/A1406101727.log");
    }
    c.LogEvent("still a", colors::Black);
    EXPECT_NE(readFile("log/A1406101727.log").find("STILL A"), std::string::npos);

    // The link comes back on the other spacecraft: its files are new, A's stay whole.
    c.recording().forgetSpacecraft();
    // Two rounds of 60 seconds have passed since 17:27, so B's files are named 17:29.
    c.recording().switchSpacecraft(Spacecraft::B);
    c.LogEvent("now b", colors::Black);
    EXPECT_EQ(logFiles(), (std::vector<std::string>{"A1406101727.arr", "A1406101727.log",
                                                    "B1406101729.arr", "B1406101729.log"}));
    EXPECT_EQ(readFile("log/A1406101727.log").find("NOW B"), std::string::npos);
    EXPECT_NE(readFile("log/B1406101729.log").find("NOW B"), std::string::npos);
}

TEST_F(RecordingFilesTest, recording_waits_for_a_spacecraft_then_writes_frames_as_received) {
    Console& c = start();
    setRecordingSwitch(true);
    EXPECT_EQ(recordingField(), "Wait for telemetry");
    EXPECT_EQ(c.recording().waitingState(), 1);

    c.recording().switchSpacecraft(Spacecraft::A);
    // Committed again now that the spacecraft is known; the field changes from the waiting text to
    // the name of the file.
    setRecordingSwitch(true);
    EXPECT_EQ(recordingField(), "A1406101727.tlm");
    unsigned char frame[298];
    // The cast wraps after 255, so every byte value occurs in the frame, line ends and zero among
    // them. A conversion of text on the way to the file would change the size or the bytes.
    for (int i = 0; i < 298; ++i)
        frame[i] = static_cast<unsigned char>(i);
    c.recording().recordFrame(frame);
    c.recording().recordFrame(frame);
    setRecordingSwitch(false);
    EXPECT_EQ(recordingField(), "Not Recording");
    std::string tlm = readFile("log/A1406101727.tlm");
    ASSERT_EQ(tlm.size(), 596u);
    EXPECT_EQ(tlm.substr(298), std::string(reinterpret_cast<char*>(frame), 298));
    // With the switch off a frame is dropped, and the file stays at two frames, 2 * 298 = 596
    // bytes.
    c.recording().recordFrame(frame);
    EXPECT_EQ(readFile("log/A1406101727.tlm").size(), 596u);
}

TEST_F(RecordingFilesTest, midnight_starts_a_new_event_log_and_telemetry_file_but_not_arr) {
    // Set before the start, because the files take their names from the time they are opened.
    m_clock.set(epochOf(2014, 6, 10, 23, 59, 59));
    Console& c = start();
    c.recording().switchSpacecraft(Spacecraft::A);
    setRecordingSwitch(true);
    c.LogEvent("late", colors::Black);
    int cmd = panel(ui::PanelId::CMDPANEL);
    ASSERT_GT(ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG), 0);

    // Two seconds lead from 23:59:59 to 00:00:01 on the next day. The tick notices the new date,
    // empties the list and opens the log and telemetry files named 1406110000.
    m_clock.advance(2);
    c.Tick();
    EXPECT_EQ(ui().GetNumListItems(cmd, ui::CMDPANEL::EVENT_LOG), 0);
    EXPECT_EQ(logFiles(),
              (std::vector<std::string>{"A1406102359.arr", "A1406102359.log", "A1406102359.tlm",
                                        "A1406110000.log", "A1406110000.tlm"}));
    EXPECT_EQ(recordingField(), "A1406110000.tlm");
    // A second tick on the same day must not start another set of files.
    c.Tick();
    EXPECT_EQ(logFiles().size(), 5u);
}

TEST_F(RecordingFilesTest, a_missing_log_folder_is_said_once_and_the_console_runs) {
    // Removed before the start, so that opening both the log and the ARR file fails. The messages
    // can still be captured, as they do not depend on the file.
    std::filesystem::remove_all(m_dir / "log");
    start();
    std::vector<std::string> reds;
    for (auto& l : m_logged)
        if (l.color == colors::Red) reds.push_back(l.line.substr(20));
    // The exact comparison also proves that each failure is reported once.
    EXPECT_EQ(reds, (std::vector<std::string>{
                        "CAN'T OPEN LOG/1406101727.LOG: THE EVENT LOG IS NOT BEING RECORDED",
                        "CAN'T OPEN LOG/1406101727.ARR: ARRS ARE NOT BEING RECORDED"}));
}

TEST_F(RecordingFilesTest, a_telemetry_file_ending_in_part_of_a_frame_is_cut_before_appending) {
    std::filesystem::create_directories(m_dir / "log");
    std::string earlier(298 * 2, 'a');
    // The file already has the name the console will choose. It holds two whole frames and 102
    // bytes of a third, so 698 % 298 = 102 bytes have to go; otherwise each appended frame would
    // start at the wrong offset.
    std::ofstream(m_dir / "log/A1406101727.tlm", std::ios::binary)
        << earlier + std::string(102, 'p');
    Console& c = start();
    c.recording().switchSpacecraft(Spacecraft::A);
    setRecordingSwitch(true);
    std::vector<std::string> yellows;
    for (auto& l : m_logged)
        if (l.color == colors::Yellow) yellows.push_back(l.line.substr(20));
    EXPECT_EQ(yellows, (std::vector<std::string>{"CUT 102 BYTES OF A PARTIAL FRAME FROM THE END OF "
                                                 "LOG/A1406101727.TLM BEFORE APPENDING"}));
    unsigned char frame[298] = {1, 2, 3};
    c.recording().recordFrame(frame);
    setRecordingSwitch(false);
    EXPECT_EQ(readFile("log/A1406101727.tlm"),
              earlier + std::string(reinterpret_cast<char*>(frame), 298));
    // A whole file is appended to as it is, without a word.
    m_logged.clear();
    // The file now holds three whole frames, 894 bytes, with no remainder to cut.
    setRecordingSwitch(true);
    setRecordingSwitch(false);
    EXPECT_TRUE(takeLogTexts().empty());
}

TEST_F(RecordingFilesTest, a_flood_of_one_arr_is_summed_up_in_the_arr_file) {
    Console& c = start();
    // Builds an ARR ending in a carriage return. Day 161 of 2014 is 10 June, and the seconds and
    // the three status characters are the parts that vary.
    auto arr = [](int second, const char* status) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "20141611727%02d", second);
        return std::string("ARR-000055VANT") + tag + status + std::string(32, 'h') +
               "^000102030405\r";
    };
    // The seconds run through 60 values, yet all 300 count as one message: the time tag is left
    // out of the comparison, while a different status makes a different message.
    for (int i = 0; i < 300; ++i)
        c.recording().recordArr(arr(i % 60, "019"));
    c.recording().recordArr(arr(0, "008")); // another reply is written as it comes
    m_clock.advance(10);
    c.Tick();
    std::string file = readFile("log/1406101727.arr");
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += arr(i, "019");
    // The other reply stands before the summary, because it was written at once and the summary
    // had to wait for the tick.
    expected += arr(0, "008");
    // The summary repeats the first ARR, with second 00, and not the last, whose second is 299 %
    // 60 = 59. Its addition goes in front of the carriage return, so the record still ends as the
    // others do.
    std::string first = arr(0, "019");
    expected += first.substr(0, first.size() - 1) + " REPEATED 290 TIMES\r";
    EXPECT_EQ(file, expected);
}

TEST(RecordingFile, frames_reach_the_disk_only_whole) {
    auto path = std::filesystem::temp_directory_path() / "orvalet-whole-frames.tlm";
    // A file left by an earlier run would add its length to the sizes measured below.
    std::filesystem::remove(path);
    RecordingFile f(298);
    ASSERT_TRUE(f.open(path.string()));
    std::string frame(298, 'f');
    std::set<std::uintmax_t> sizes;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(f.write(frame));
        // The size is sampled after each write to catch every state another reader could see. A
        // set is enough, as the size stays the same while frames wait in the buffer.
        sizes.insert(std::filesystem::file_size(path));
    }
    ASSERT_TRUE(f.flush());
    sizes.insert(std::filesystem::file_size(path));
    EXPECT_GT(sizes.size(), 3u); // written along the way, not only at the end
    // A remainder would mean that part of a frame had reached the disk, which a crash at that
    // moment would leave behind.
    for (std::uintmax_t size : sizes)
        EXPECT_EQ(size % 298, 0u) << size;
    EXPECT_EQ(*sizes.rbegin(), 298u * 1000);
    f.close();
    std::filesystem::remove(path);
}

TEST(RecordingFile, a_full_disk_is_noticed_once) {
    RecordingFile f;
    // On Linux this device opens normally but refuses every write as if the disk were full.
    ASSERT_TRUE(f.open("/dev/full"));
    std::string frame(298, 'x');
    bool allWritten = true;
    for (int i = 0; i < 100; ++i)
        allWritten = f.write(frame) && allWritten;
    allWritten = f.flush() && allWritten;
    EXPECT_FALSE(allWritten);
    EXPECT_TRUE(f.takeFailure());
    // Asking for the failure clears it, so a caller that reports it does so once and not for every
    // frame.
    EXPECT_FALSE(f.takeFailure());
}

} // namespace
} // namespace orv::test
