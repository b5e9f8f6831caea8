// telemetry_garbage: a MOC of this run's own sends random bytes on the telemetry link as fast as
// the console takes them, for 10 s, then true frames. The console's memory must stay flat, its
// event-log file small (the sync-loss lines summed up), and the frames after the flood must be
// received and counted.

#include "FaultKit.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <unistd.h>

using namespace fault;

namespace {
constexpr int kFloodSeconds = 10;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
} // namespace

int main() {
    Verdict v("telemetry_garbage");
    Listener moc;
    Mission mission("garbage", {{2, std::to_string(moc.port())}, {31, "tlm"}});
    Child console = startConsole(mission);
    int link = moc.accept(20000);
    v.check(link >= 0, "the console connected");
    if (link < 0) return v.exitStatus();
    // Past the MOC set-up script's wait: the console is reading.
    console.waitFor("START MOCSET", 10000);
    sleepMs(1500);
    long baseline = rssKiB(console.pid());

    std::vector<char> noise(8 << 20);
    std::mt19937_64 random(20261218);
    for (std::size_t i = 0; i + 8 <= noise.size(); i += 8) {
        std::uint64_t r = random();
        std::copy_n(reinterpret_cast<const char*>(&r), 8, noise.data() + i);
    }
    std::atomic<bool> stop{false};
    std::atomic<long long> sent{0};
    std::thread flood([&] {
        std::uniform_int_distribution<std::size_t> offset(0, noise.size() / 2);
        while (!stop) {
            std::size_t at = offset(random);
            if (!sendAll(link, noise.data() + at, noise.size() / 2)) break;
            sent += std::int64_t(noise.size() / 2);
        }
    });
    long most = baseline;
    auto start = Clock::now();
    while (secondsSince(start) < kFloodSeconds) {
        sleepMs(250);
        console.readAvailable();
        most = std::max(most, rssKiB(console.pid()));
    }
    stop = true;
    flood.join();
    double floodSeconds = secondsSince(start);
    long afterFlood = rssKiB(console.pid());

    // True frames after the flood: the re-sync finds them.
    for (int i = 0; i < 20; ++i) {
        Frame f = numberedFrame(std::uint16_t(i));
        sendAll(link, f.data(), f.size());
    }
    // The summary of the flood's first interval falls due at the next tick.
    sleepMs(1500);
    console.say(":wait-show IDPU_APIDS APID_258 >=19 20000");
    int status = console.finish(30000);
    close(link);

    std::uintmax_t logBytes = mission.bytes(".log");
    std::string logText;
    for (const auto& f : mission.files(".log"))
        logText += readFile(f);
    const std::string sync = "LOST SYNC WITH MOC, ATTEMPTING RE_SYNC YELLOW";
    std::size_t syncLines = count(logText, sync + "\r\n");
    std::size_t summaries = count(logText, sync + " REPEATED ");
    v.figure(std::to_string(sent / (1024 * 1024)) + " MiB of random bytes in " +
             std::to_string(floodSeconds).substr(0, 4) + " s (" + std::to_string(sent / 298) +
             " frames' worth)");
    v.figure("console resident memory " + std::to_string(baseline / 1024) +
             " MiB before, at most " + std::to_string(most / 1024) + " MiB during, " +
             std::to_string(afterFlood / 1024) + " MiB after the flood");
    v.figure("event-log file " + std::to_string(logBytes) + " bytes: " + std::to_string(syncLines) +
             " sync-loss lines, " + std::to_string(summaries) + " summary lines");
    v.check(most - baseline < 16 * 1024, "memory stayed flat (within 16 MiB)");
    v.check(logBytes < 64 * 1024, "the event-log file stayed small (under 64 KiB)");
    v.check(summaries >= 1, "the flood is summed up (\"... REPEATED n TIMES\")");
    v.check(status == 0, "the frames after the flood were received and counted");
    if (!v.ok()) mission.keep();
    return v.exitStatus();
}
