// The telemetry road end to end: the real orvalet-mocsim serves frames over loopback to the real
// orvalet-headless, which receives, re-aligns, counts and records them.

#include "HeadlessRun.h"
#include "LiveConsole.h"
#include "SimulatorProcess.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QProcess>
#include <QtNetwork/QTcpSocket>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace orv::test {
namespace {

std::string recordedFrames(const std::filesystem::path& dir) {
    std::string frames;
    for (auto& e : std::filesystem::directory_iterator(dir / "log"))
        if (e.path().extension() == ".tlm") frames = readFile(e.path());
    return frames;
}

// The frame view on the status panel, set running, shows bytes 4 and 5 of each frame, the
// simulator's frame number: the script waits until the fortieth frame is shown. The length goes
// first, so that the offset fits the frame.
const char* kUntilFrame40 = ":click STATUS START_STOP\n"
                            ":set STATUS RAW_LENGTH 2\n:set STATUS RAW_OFFSET 4\n"
                            ":switch tlm on\n:wait-show STATUS RAW_VIEW[0] \"  4: 00 28 \"\n";

TEST(TelemetryRoad, a_replayed_recording_is_recorded_again_byte_for_byte) {
    // Frames of the simulator itself, recorded once by a first console run.
    SimulatorProcess sim({"--rate", "200", "--frames", "40", "--random-start", "7"});
    auto dir = sim.mission("telemetry");
    auto r = runHeadless(dir, std::string(":switch rec on\n") + kUntilFrame40 + ":tick 1\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    std::string frames = recordedFrames(dir);
    ASSERT_EQ(frames.size(), 40u * 298);
    std::ofstream(dir.parent_path() / "sent.tlm", std::ios::binary) << frames;
    // Replayed into a second console, the recording is the same bytes again.
    SimulatorProcess replay(
        {"--rate", "300", "--replay", (dir.parent_path() / "sent.tlm").string()});
    auto dir2 = replay.mission("telemetry");
    auto r2 = runHeadless(dir2, std::string(":switch rec on\n:show STATUS REC_FILE\n") +
                                    kUntilFrame40 + ":tick 1\n:show STATUS REC_FILE\n:quit\n");
    ASSERT_EQ(r2.exitStatus, 0) << r2.errors;
    EXPECT_FALSE(r2.starting("SHOW STATUS REC_FILE \"Wait for telemetry\"").empty());
    EXPECT_TRUE(recordedFrames(dir2) == frames);
}

TEST(TelemetryRoad, a_frame_written_in_pieces_of_100_100_and_98_bytes_is_processed_once) {
    SimulatorProcess sim({"--frames", "1", "--apids", "600", "--read-sizes", "100,100,98",
                          "--chunk-delay-ms", "50"});
    auto dir = sim.mission("telemetry");
    auto r = runHeadless(dir, ":switch tlm on\n:wait-show IDPU_APIDS APID_258 1\n"
                              ":show IDPU_APIDS APID_258\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_FALSE(r.starting("SHOW IDPU_APIDS APID_258 1 ").empty());
    EXPECT_EQ(r.logCount("", "RE_SYNC YELLOW"), 0u);
}

TEST(TelemetryRoad, stray_bytes_before_a_frame_give_the_two_resync_lines_and_the_frame) {
    SimulatorProcess sim(
        {"--frames", "1", "--apids", "600", "--stray-every", "1", "--stray-count", "5"});
    auto dir = sim.mission("telemetry");
    auto r = runHeadless(dir, ":switch tlm on\n:wait-show IDPU_APIDS APID_258 1\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_EQ(r.logCount("", "LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW"), 1u);
    EXPECT_EQ(r.logCount("", "RE-SYNC OK YELLOW"), 1u);
}

TEST(TelemetryRoad, a_closed_link_is_reported_and_reconnected_at_the_next_tick) {
    SimulatorProcess sim({"--rate", "100", "--close-after", "3", "--apids", "600"});
    auto dir = sim.mission("telemetry");
    // The MOC set-up script connects a closed link again itself (set MOC); here only the
    // supervisor may.
    std::ofstream(dir / "cmd/mocset.cmd") << "rem no MOC set-up\n";
    auto r = runHeadless(dir, ":switch tlm on\n:wait-log \"SERVER HAS CLOSED TLM PORT!\"\n"
                              ":tick 1\n:wait-log \"SERVER HAS CLOSED TLM PORT!\"\n"
                              ":show IDPU_APIDS APID_258\n:quit\n");
    ASSERT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_EQ(r.logCount("", "SERVER HAS CLOSED TLM PORT! -14  CONNECTIONCLOSED"), 2u);
    EXPECT_EQ(r.logCount("", "RECONNECTED TO TELEMETRY SERVER"), 1u);
    EXPECT_FALSE(r.starting("SHOW IDPU_APIDS APID_258 6 ").empty());
}

TEST(TelemetryRoad, frames_are_relayed_and_counted_while_a_dialog_is_held_open) {
    // Three seconds of frames: the link's set-up waits one, the rest comes with the dialog open.
    constexpr qint64 kFrames = 600;
    SimulatorProcess sim({"--rate", "200", "--frames", std::to_string(kFrames), "--apids", "600"});
    auto dir = sim.mission("telemetry", {{7, "Telemetry relay port = 0"}});
    LiveConsole console(dir);
    console.say(":switch tserv on");
    auto server = console.next("TCP/IP SERVER ([0-9]+)");
    ASSERT_FALSE(server.empty());
    QTcpSocket relayed;
    relayed.connectToHost("127.0.0.1", quint16(std::stoi(server[1])));
    ASSERT_TRUE(relayed.waitForConnected(5000));
    ASSERT_FALSE(console.next("CONNECTED TO TELEMETRY SERVER").empty());

    console.say(":switch tlm on");
    console.say(":hold");
    console.say(":click STATUS MOCSET_FILE");
    ASSERT_FALSE(console.next("^HELD file").empty());
    relayed.waitForReadyRead(0);
    const qint64 beforeHeld = relayed.bytesAvailable();
    ASSERT_LT(beforeHeld, kFrames * 298) << "the stream was over before the dialog opened";
    // The rest of the stream reaches the relay client while the dialog is still open.
    QDeadlineTimer deadline(10000);
    while (relayed.bytesAvailable() < kFrames * 298 &&
           relayed.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    EXPECT_EQ(relayed.bytesAvailable(), kFrames * 298);
    console.say(":show IDPU_APIDS APID_258");
    EXPECT_FALSE(console.next("^DIALOG file").empty());
    EXPECT_FALSE(
        console.next("^SHOW IDPU_APIDS APID_258 " + std::to_string(kFrames) + " ").empty());
}

} // namespace
} // namespace orv::test
