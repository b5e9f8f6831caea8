// kill_recording: the console records the simulator's stream at full rate (--rate 0) and is
// killed with SIGKILL 30 times, each time after a random 150-650 ms of recording, and started
// again at once, so most restarts fall in the same minute and append to the file the kill left.
// Every file must hold whole, true frames (marker, spacecraft byte, checksum), after each kill
// and in the end; a restart that found part of a frame says so in yellow.

#include "FaultKit.h"

#include <cstdio>
#include <fstream>
#include <random>

using namespace fault;

namespace {

constexpr int kKills = 30;

struct Scan {
    std::uint64_t frames = 0, bad = 0, partialBytes = 0;
};

// Every 298-byte record of the file: a true frame of the simulator?
Scan scanFile(const std::filesystem::path& path) {
    Scan s;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> frame(298);
    for (;;) {
        in.read(reinterpret_cast<char*>(frame.data()), 298);
        std::streamsize n = in.gcount();
        if (n < 298) {
            s.partialBytes = std::uint64_t(n);
            break;
        }
        std::uint8_t sum = 0;
        for (int i = 26; i < 298; ++i)
            sum = std::uint8_t(sum + frame[std::size_t(i)]);
        bool marker = frame[0] == 0x01 && frame[1] == 0x2A && frame[2] == 0x03 && frame[3] == 0x40;
        ++s.frames;
        if (!marker || frame[6] != 0xEA || sum != 0) ++s.bad;
    }
    return s;
}

} // namespace

int main() {
    Verdict v("kill_recording");
    // Recording from the first frame, the telemetry link on at start-up.
    Mission mission("kill", {{26, "1"}, {31, "tlm"}});
    int simPort = 0;
    Child sim = startSimulator(mission, {"--rate", "0", "--apids", "600,601,770"}, simPort);
    v.check(simPort > 0, "simulator listening");
    if (simPort == 0) return v.exitStatus();
    // The console reaches the simulator through configuration line 2.
    mission.setLine(2, std::to_string(simPort));

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> recordFor(150, 650);
    int partialAtKill = 0, cutsLogged = 0, restartsAppending = 0;
    std::uint64_t partialBytesAtKill = 0;
    auto started = Clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        std::size_t filesBefore = mission.files(".tlm").size();
        std::uintmax_t bytesBefore = mission.bytes(".tlm");
        Child console = startConsole(mission);
        // Recording has begun when the files grow.
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && mission.bytes(".tlm") <= bytesBefore)
            sleepMs(5);
        if (kill > 0 && mission.files(".tlm").size() == filesBefore) ++restartsAppending;
        sleepMs(recordFor(random));
        console.readAvailable();
        if (console.output().find("BYTES OF A PARTIAL FRAME FROM THE END OF") != std::string::npos)
            ++cutsLogged;
        console.killHard();
        for (const auto& f : mission.files(".tlm")) {
            Scan s = scanFile(f);
            if (s.partialBytes > 0) {
                ++partialAtKill;
                partialBytesAtKill += s.partialBytes;
            }
        }
    }
    // A last start appends, cuts whatever the last kill left and closes in order.
    Child last = startConsole(mission);
    std::uintmax_t before = mission.bytes(".tlm");
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && mission.bytes(".tlm") <= before)
        sleepMs(5);
    sleepMs(200);
    int status = last.finish();
    v.check(status == 0, "the last console closed in order");

    Scan total;
    auto files = mission.files(".tlm");
    for (const auto& f : files) {
        Scan s = scanFile(f);
        total.frames += s.frames;
        total.bad += s.bad;
        total.partialBytes += s.partialBytes;
        if (s.partialBytes > 0)
            v.figure(f.filename().string() + " ends in " + std::to_string(s.partialBytes) +
                     " bytes of a frame");
    }
    v.figure(std::to_string(kKills) + " kills in " + std::to_string(int(secondsSince(started))) +
             " s; " + std::to_string(files.size()) + " .tlm files, " +
             std::to_string(total.frames) + " frames (" +
             std::to_string(total.frames * 298 / (1024 * 1024)) + " MiB)");
    v.figure("files holding part of a frame right after a kill: " + std::to_string(partialAtKill) +
             " of " + std::to_string(kKills) + " (" + std::to_string(partialBytesAtKill) +
             " bytes)");
    v.figure("restarts that appended to the file a kill left: " +
             std::to_string(restartsAppending) + " of " + std::to_string(kKills - 1) +
             "; that cut a partial frame first: " + std::to_string(cutsLogged));
    v.check(total.partialBytes == 0, "every file is a whole number of frames");
    v.check(total.bad == 0,
            "every recorded frame is a true frame (marker, spacecraft, checksum): " +
                std::to_string(total.bad) + " are not");
    v.check(total.frames > 0, "frames were recorded");
    if (!v.ok()) mission.keep();
    return v.exitStatus();
}
