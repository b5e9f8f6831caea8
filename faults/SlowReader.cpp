// slow_reader: two relay clients of the console, one reading everything, one reading 31 KB/s
// through a small receive buffer, while the simulator sends at full rate (--rate 0) and then at
// 1 000 frames/s. The slow one must be dropped once it is the output bound behind ("TCP Write
// Error! -10  OutOfMemory"), the other must go on receiving, and the console's memory must stay
// flat.

#include "FaultKit.h"

#include <algorithm>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace fault;

namespace {

struct Phase {
    const char* rate;
    int seconds; // at most this long
};

int slowClient(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int small = 4096;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

void run(Verdict& v, const Phase& phase) {
    std::string name = std::string("rate ") + phase.rate;
    Mission mission(std::string("slow-") + phase.rate, {});
    int simPort = 0;
    Child sim = startSimulator(mission, {"--rate", phase.rate, "--apids", "600,601,770"}, simPort);
    int relayPort = freePort();
    mission.setLine(2, std::to_string(simPort));
    mission.setLine(7, std::to_string(relayPort));
    Child console = startConsole(mission);
    console.say(":switch tserv on");
    v.check(console.waitFor("TELEMETRY PORT: TCP/IP SERVER", 10000), name + ": relay server on");

    int fast = connectTo(relayPort);
    int slow = slowClient(relayPort);
    v.check(fast >= 0 && slow >= 0, name + ": both relay clients connected");
    if (fast < 0 || slow < 0) return;
    console.waitFor("CONNECTED TO TELEMETRY SERVER", 5000);
    console.waitFor("CONNECTED TO TELEMETRY SERVER", 5000);
    console.say(":switch tlm on");

    std::atomic<bool> stop{false};
    std::atomic<long long> fastBytes{0}, slowBytes{0};
    // The system still delivers what it had taken for the dropped client, so the drop is seen
    // in the event log.
    const std::string dropped = "TCP WRITE ERROR! -10  OUTOFMEMORY";
    double droppedAfter = -1;
    auto start = Clock::now();
    std::thread fastReader([&] {
        std::vector<char> buf(1 << 16);
        while (!stop) {
            ssize_t n = read(fast, buf.data(), buf.size());
            if (n <= 0) break;
            fastBytes += n;
        }
    });
    std::thread slowReader([&] {
        char buf[3100];
        while (!stop) {
            ssize_t n = read(slow, buf, sizeof buf); // 31 KB/s
            if (n <= 0) break;
            slowBytes += n;
            sleepMs(100);
        }
    });

    long baseline = -1, most = 0, last = 0;
    long long fastAtDrop = -1;
    auto deadline = start + std::chrono::seconds(phase.seconds);
    while (Clock::now() < deadline) {
        sleepMs(250);
        console.readAvailable();
        if (droppedAfter < 0 && console.output().find(dropped) != std::string::npos)
            droppedAfter = secondsSince(start);
        long rss = rssKiB(console.pid());
        if (baseline < 0 && fastBytes > 0) baseline = rss;
        most = std::max(most, rss);
        last = rss;
        if (droppedAfter >= 0 && fastAtDrop < 0) {
            fastAtDrop = fastBytes;
            // A few seconds more show that memory stays where it is.
            deadline = std::min(deadline, Clock::now() + std::chrono::seconds(3));
        }
    }
    long long fastAtEnd = fastBytes;
    console.readAvailable();
    bool otherStayed =
        console.output().find(" DISCONNECTED FROM TELEMETRY SERVER") == std::string::npos;
    long peak = peakRssKiB(console.pid());
    stop = true;
    shutdown(fast, SHUT_RDWR);
    shutdown(slow, SHUT_RDWR);
    fastReader.join();
    slowReader.join();
    close(fast);
    close(slow);
    console.finish();

    v.figure(name + ": slow client dropped after " +
             (droppedAfter >= 0 ? std::to_string(droppedAfter).substr(0, 4) + " s"
                                : std::string("never")) +
             ", having read " + std::to_string(slowBytes / 1024) +
             " KiB by the end of the run; the other read " +
             std::to_string(fastAtEnd / (1024 * 1024)) + " MiB");
    v.figure(name + ": console resident memory " + std::to_string(baseline / 1024) +
             " MiB with the stream running, at most " + std::to_string(most / 1024) +
             " MiB, at the end " + std::to_string(last / 1024) + " MiB (peak " +
             std::to_string(peak / 1024) + " MiB)");
    v.check(droppedAfter >= 0,
            name + ": the slow client was dropped with \"TCP Write Error! -10  OutOfMemory\"");
    v.check(otherStayed, name + ": the other client stayed connected");
    v.check(fastAtDrop >= 0 && fastAtEnd > fastAtDrop,
            name + ": the other client went on receiving");
    // The bound is 4 MiB a client; what is left is the console's own working memory.
    v.check(baseline > 0 && most - baseline < 24 * 1024,
            name + ": memory stayed flat (within 24 MiB of its level with the stream running)");
    if (!v.ok()) mission.keep();
}

} // namespace

int main() {
    Verdict v("slow_reader");
    run(v, {"0", 20});
    run(v, {"1000", 90});
    return v.exitStatus();
}
