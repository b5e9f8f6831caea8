// A measured run of the real programs: orvalet-mocsim sends frames as fast as the link takes them
// to orvalet-headless, which receives, validates, counts, records and relays every frame to the
// relay clients of this program. Reports frames per second while the frames come in (from the
// first frame to the last one the console has received and recorded; draining the relay
// clients' backlog afterwards is reported apart), the console's CPU time per frame and its peak
// resident memory.
//
//   telemetry_relay_bench [FRAMES] [CLIENTS] [STALLED] [APIDS] [popup | partner]
//
// APIDS (comma-separated) are the packets sent; the default 600,601,770 are counted and
// recorded but decoded by no page, so the run measures the road itself.
//
// STALLED of the clients connect but never read. With `popup` the console holds a dialog open
// from just after the telemetry link is up until the run is over. With `partner` an
// orvalet-partnersim sends the console 1 000 SCMs a minute meanwhile, which it forwards to the
// simulator's command port and whose ARRs it passes back.

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Binding with port 0 lets the kernel pick an unused loopback port, which getsockname reads back.
// The socket is closed again so that the console can listen there itself.
int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// Retries while the other program is still coming up: 200 attempts 20 ms apart wait about 4 s in
// all. Each attempt takes a new socket, as one whose connect failed can't portably be used again.
// The caller owns the returned descriptor; -1 means no attempt succeeded.
int connectTo(int port) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
        close(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// Starts argv[0], a path since execv does no search, with its stdin and stdout on pipes. The
// caller owns the ends it asks for; for a null pointer the parent's end is closed, so the child
// finds end of file on stdin or no reader for its stdout.
pid_t spawn(const std::vector<std::string>& argv, int* stdinFd, int* stdoutFd) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv failed; _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    close(in[0]);
    // The parent must give up its copy of the write end, or reading the child's output would never
    // reach end of file.
    close(out[1]);
    if (stdinFd)
        *stdinFd = in[1];
    else
        close(in[1]);
    if (stdoutFd)
        *stdoutFd = out[0];
    else
        close(out[0]);
    return pid;
}

// User plus system time used so far, from /proc, in seconds: at 100 ticks a second, 150 + 50 ticks
// give 2.0.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The program name in field 2 is in parentheses and may itself hold spaces or a ')', so
    // counting starts after the last one, at field 3.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void say(int fd, const std::string& line) {
    std::string l = line + "\n";
    if (write(fd, l.data(), l.size()) < 0) std::perror("write");
}

} // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::atol(argv[1]) : 300000;
    int clients = argc > 2 ? std::atoi(argv[2]) : 20;
    int stalled = argc > 3 ? std::atoi(argv[3]) : 0;
    std::string apids = argc > 4 ? argv[4] : "600,601,770";
    const bool popup = argc > 5 && std::string(argv[5]) == "popup";
    const bool partner = argc > 5 && std::string(argv[5]) == "partner";
    // A write to a console that has ended then returns an error, which say prints, where the
    // signal would end the benchmark.
    signal(SIGPIPE, SIG_IGN);

    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("orvalet-bench-" + std::to_string(getpid()));
    // The run edits the settings and adds up the .tlm files, so it works on a fresh copy of the
    // mission; recordings left under the same name would be counted too.
    fs::remove_all(dir);
    fs::copy(ORVALET_MISSION_DIR, dir, fs::copy_options::recursive);

    int simOut = -1;
    pid_t sim = spawn({ORVALET_MOCSIM, "--mission", dir.string(), "--port", "0", "--rate", "0",
                       "--frames", std::to_string(frames), "--apids", apids, "--quiet",
                       "--command-port", "0", "--heartbeat-ms", "0"},
                      nullptr, &simOut);
    std::string text;
    std::smatch m, c;
    char buf[4096];
    // The lines may arrive in pieces, so both patterns are tried again after each read. m and c
    // point into text, which append may move; the loop ends only once both have matched the final
    // text.
    while (!std::regex_search(text, m, std::regex("MOCSIM listening on [0-9.]+:([0-9]+)")) ||
           !std::regex_search(text, c, std::regex("command port listening on [0-9.]+:([0-9]+)"))) {
        ssize_t n = read(simOut, buf, sizeof buf);
        if (n <= 0) return std::fprintf(stderr, "simulator did not start\n"), 1;
        text.append(buf, std::size_t(n));
    }
    int simPort = std::stoi(m[1]);
    int commandPort = std::stoi(c[1]);
    int relayPort = freePort();
    int scmPort = freePort();
    {
        std::ifstream in(dir / "cfg/orvalet.cfg");
        std::ostringstream out;
        int line = 0;
        // Settings are found by line number alone: 2, 3, 7 and 10 are replaced, the others copied
        // as they are. The new text is complete in out before the file is truncated.
        for (std::string l; std::getline(in, l);) {
            ++line;
            if (line == 2) l = "MOC telemetry port = " + std::to_string(simPort);
            if (line == 7) l = "Relay port = " + std::to_string(relayPort);
            // Nothing of a demo running beside the benchmark is reached.
            if (line == 3) l = "MOC command port = " + std::to_string(partner ? commandPort : 0);
            if (line == 10) l = "SCM server port = " + std::to_string(partner ? scmPort : 0);
            out << l << "\n";
        }
        std::ofstream(dir / "cfg/orvalet.cfg", std::ios::trunc) << out.str();
    }

    int consoleIn = -1;
    pid_t console = spawn({ORVALET_HEADLESS, "--workdir", dir.string(), "--tick-ms", "100"},
                          &consoleIn, nullptr);
    // Recording and relay go on, and the clients connect, before the telemetry link does, so that
    // they are in place for the first frame.
    say(consoleIn, ":switch rec on");
    say(consoleIn, ":switch tserv on");
    if (partner) {
        say(consoleIn, ":switch cmd on");
        say(consoleIn, ":switch sserv on");
    }
    std::vector<int> sockets;
    for (int i = 0; i < clients; ++i)
        sockets.push_back(connectTo(relayPort));
    // connect succeeds once the kernel has queued the connection; the pause gives the console time
    // to accept them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    say(consoleIn, ":switch tlm on");
    int partnerOut = -1;
    pid_t partnerSim = -1;
    // 10 000 repeats at 1 000 a minute last ten minutes, well beyond the 120 s deadline, so the
    // SCMs don't run out during the run.
    if (partner)
        partnerSim = spawn({ORVALET_PARTNERSIM, "--mission", dir.string(), "--port",
                            std::to_string(scmPort), "--command", "IDPUClearErrors", "--repeat",
                            "10000", "--per-minute", "1000", "--quiet"},
                           nullptr, &partnerOut);
    if (popup) {
        // The MOCSET file selection, held open until the next line (":quit") arrives.
        say(consoleIn, ":hold");
        say(consoleIn, ":click STATUS MOCSET_FILE");
    }

    // The recording and each reading client are measured against 298 bytes per frame: 300 000
    // frames make 89 400 000 bytes.
    const long long expected = frames * 298LL;
    std::vector<long long> got(std::size_t(clients), 0);
    std::vector<pollfd> fds;
    // The stalled clients come first and are not polled, so fds[k] belongs to client stalled + k:
    // with 2 stalled, fds[0] is client 2.
    for (int i = stalled; i < clients; ++i)
        fds.push_back({sockets[std::size_t(i)], POLLIN, 0});
    Clock::time_point first{}, last{}, inputEnd{};
    double cpuFirst = 0, cpuInput = 0;
    bool started = false, inputOver = false;
    auto deadline = Clock::now() + std::chrono::seconds(120);
    static char data[1 << 16];
    auto recordedBytes = [&] {
        long long size = 0;
        for (auto& e : fs::directory_iterator(dir / "log"))
            if (e.path().extension() == ".tlm") size += std::int64_t(fs::file_size(e.path()));
        return size;
    };
    // Whichever shows first, recorded bytes or bytes at a client, starts the clock and the CPU
    // reading; later calls change nothing.
    auto start = [&] {
        if (started) return;
        started = true;
        first = Clock::now();
        cpuFirst = cpuSeconds(console);
    };
    while (Clock::now() < deadline) {
        // The recording says when the console has received every frame: the input is over.
        if (!inputOver) {
            long long size = recordedBytes();
            if (size > 0) start();
            if (size >= expected) {
                inputOver = true;
                // last is set too, so that the drain time is 0 when the clients were done by now;
                // later reads move it on.
                inputEnd = last = Clock::now();
                cpuInput = cpuSeconds(console);
            }
        }
        bool done = inputOver;
        for (int i = stalled; i < clients; ++i)
            done = done && got[std::size_t(i)] >= expected;
        if (done) break;
        if (fds.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The 5 ms limit keeps the recording's size checked while no client has data.
        if (poll(fds.data(), fds.size(), 5) <= 0) continue;
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & POLLIN)) continue;
            ssize_t n = read(fds[k].fd, data, sizeof data);
            if (n <= 0) continue;
            start();
            got[std::size_t(stalled) + k] += n;
            last = Clock::now();
        }
    }
    // Read before ":quit", as the VmHWM line goes away with the process's memory.
    long peakKiB = 0;
    {
        std::ifstream status("/proc/" + std::to_string(console) + "/status");
        for (std::string l; std::getline(status, l);)
            if (l.rfind("VmHWM:", 0) == 0) peakKiB = std::atol(l.c_str() + 6);
    }
    double cpu = cpuInput - cpuFirst;
    double seconds = std::chrono::duration<double>(inputEnd - first).count();
    double drain = std::chrono::duration<double>(last - inputEnd).count();
    // Starts at the expected size, so the test holds when there is no reading client.
    long long least = expected;
    for (int i = stalled; i < clients; ++i)
        least = std::min(least, got[std::size_t(i)]);
    long answered = 0;
    if (partner) {
        // Ending the partner closes its stdout, so the loop below takes what is left in the pipe
        // and stops at end of file.
        kill(partnerSim, SIGTERM);
        std::string replies;
        for (ssize_t n; (n = read(partnerOut, buf, sizeof buf)) > 0;)
            replies.append(buf, std::size_t(n));
        for (std::size_t at = 0; (at = replies.find("REPLY 000", at)) != std::string::npos; ++at)
            ++answered;
        waitpid(partnerSim, nullptr, 0);
    }
    say(consoleIn, ":quit");
    int status = 0;
    waitpid(console, &status, 0);
    kill(sim, SIGTERM);
    waitpid(sim, &status, 0);
    // Measured again once the console has exited and the files are final; the exit status needs an
    // exact match here, where the loop took any size from expected up.
    long long recorded = 0;
    for (auto& e : fs::directory_iterator(dir / "log"))
        if (e.path().extension() == ".tlm") recorded += std::int64_t(fs::file_size(e.path()));
    fs::remove_all(dir);

    std::printf("frames %ld, relay clients %d (%d never reading)%s\n", frames, clients, stalled,
                popup ? ", a popup open" : "");
    std::printf("every reading client got every frame: %s (least %lld of %lld bytes)\n",
                least >= expected ? "yes" : "NO", least, expected);
    std::printf("recorded: %lld bytes (%s)\n", recorded,
                recorded == expected ? "every frame" : "NOT every frame");
    std::printf("throughput: %.0f frames/s over %.2f s while the frames came in\n",
                double(frames) / seconds, seconds);
    std::printf("relay clients done %.2f s after the last frame came in\n", drain);
    if (partner)
        std::printf("partner SCMs forwarded and answered: %ld (sent at 1 000 a minute)\n",
                    answered);
    std::printf("console CPU: %.2f s, %.2f us per frame\n", cpu, cpu / double(frames) * 1e6);
    std::printf("console peak resident memory: %.1f MiB\n", double(peakKiB) / 1024);
    return least >= expected && recorded == expected ? 0 : 1;
}
