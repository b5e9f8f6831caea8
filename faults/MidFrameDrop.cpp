// mid_frame_drop: a MOC of this run's own sends ten numbered frames and then part of the next
// one, closes the link, and does it again on each reconnection with another cut (1, 3, 100,
// 150, 297 bytes); the console reconnects at its next tick. The recording must hold exactly
// the whole frames sent, each true and in order, and the console must say once per drop how
// many bytes of a frame it dropped.

#include "FaultKit.h"

#include <unistd.h>

using namespace fault;

int main() {
    Verdict v("mid_frame_drop");
    Listener moc;
    Mission mission("drop", {{2, std::to_string(moc.port())}, {26, "1"}, {31, "tlm"}});
    Child console = startConsole(mission);

    const int cuts[] = {100, 1, 3, 150, 297};
    std::vector<int> sent;
    int number = 0;
    for (int cut : cuts) {
        int link = moc.accept(20000);
        v.check(link >= 0, "the console connected (cut of " + std::to_string(cut) + ")");
        if (link < 0) break;
        for (int i = 0; i < 10; ++i, ++number) {
            Frame f = numberedFrame(std::uint16_t(number));
            sendAll(link, f.data(), f.size());
            sent.push_back(number);
        }
        Frame part = numberedFrame(std::uint16_t(number++));
        sendAll(link, part.data(), std::size_t(cut));
        close(link);
        v.check(console.waitFor("TELEMETRY LINK CLOSED IN THE MIDDLE OF A FRAME: " +
                                    std::to_string(cut) + " BYTES DISCARDED",
                                10000),
                "the console dropped the " + std::to_string(cut) + "-byte part-frame and said so");
    }
    // A last connection brings ten more frames, the first of which must arrive whole.
    int link = moc.accept(20000);
    for (int i = 0; i < 10 && link >= 0; ++i, ++number) {
        Frame f = numberedFrame(std::uint16_t(number));
        sendAll(link, f.data(), f.size());
        sent.push_back(number);
    }
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && mission.bytes(".tlm") < sent.size() * 298)
        sleepMs(20);
    int status = console.finish();
    if (link >= 0) close(link);
    v.check(status == 0, "the console closed in order");

    std::string recorded;
    for (const auto& f : mission.files(".tlm"))
        recorded += readFile(f);
    std::vector<int> got;
    int untrue = 0;
    for (std::size_t at = 0; at + 298 <= recorded.size(); at += 298) {
        int n = frameNumber(reinterpret_cast<const std::uint8_t*>(recorded.data() + at));
        if (n < 0)
            ++untrue;
        else
            got.push_back(n);
    }
    const std::string& transcript = console.output();
    v.figure(std::to_string(std::size(cuts)) + " drops; " + std::to_string(sent.size()) +
             " whole frames sent, " + std::to_string(recorded.size() / 298) + " recorded (" +
             std::to_string(recorded.size()) + " bytes)");
    v.check(recorded.size() % 298 == 0, "the recording is a whole number of frames");
    v.check(untrue == 0, "every recorded frame is one that was sent whole (" +
                             std::to_string(untrue) + " are not)");
    v.check(got == sent, "the recording holds exactly the whole frames sent, in order");
    v.check(transcript.find("CHECKSUM") == std::string::npos,
            "no frame with a bad checksum (no spliced frame)");
    v.check(transcript.find("LOST SYNC") == std::string::npos,
            "no sync lost: each connection's first frame began clean");
    if (!v.ok()) {
        mission.keep();
        std::printf("%s", transcript.c_str());
    }
    return v.exitStatus();
}
