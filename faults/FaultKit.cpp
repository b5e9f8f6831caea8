/*
 * Runs other programs as child processes over pipes and gives fault runs a scratch mission
 * directory, loopback sockets, recognisable frames and a pass/fail tally. Child forks and execs,
 * gathers the program's output in one growing buffer, and waitFor moves a search position through
 * it. startConsole and startSimulator build their command lines from a Mission's directory, so
 * that directory must outlive the programs using it. numberedFrame and frameNumber are a pair: the
 * second rebuilds a frame with the first and compares bytes, so a change of layout reaches both.
 */
#include "FaultKit.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fault {

namespace fs = std::filesystem;

namespace {
// A console writing to a closed relay client or a MOC that has gone must not end the run.
const bool kPipesIgnored = [] {
    // An ignored signal stays ignored across fork and execv, so the programs started by Child
    // inherit this too. In this process a write to a closed pipe then fails with an error, which
    // say() prints.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// Looks for the line starting with the field name and converts what follows; atol skips the
// padding and stops at the unit, so "VmRSS:   5120 kB" gives 5120. The result is -1 when the
// process is gone or has no such line.
long statusField(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
} // namespace

Child::Child(const std::vector<std::string>& argv, const fs::path& workDir) {
    (void)kPipesIgnored;
    int in[2], out[2];
    // On failure m_pid stays -1, which makes killHard, reap and finish do nothing.
    if (pipe(in) != 0 || pipe(out) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        // _exit leaves without flushing the stdio buffers copied from the parent, which would
        // print their text twice. Status 126 means the directory could not be entered, 127 below
        // that execv failed.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent drops the child's ends; while it held out[1] open, reading would never reach end
    // of file.
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
    // Non-blocking reads let readAvailable return as soon as the pipe is empty.
    fcntl(m_out, F_SETFL, fcntl(m_out, F_GETFL) | O_NONBLOCK);
}

Child::~Child() {
    if (m_pid > 0) killHard();
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
}

// The members start from their defaults, so the swap leaves the source with no process and no
// descriptors, and its destructor has nothing to kill or close.
Child::Child(Child&& other) noexcept {
    *this = std::move(other);
}

// Swapping hands this object's former process to the source, whose destructor later ends it.
Child& Child::operator=(Child&& other) noexcept {
    std::swap(m_pid, other.m_pid);
    std::swap(m_in, other.m_in);
    std::swap(m_out, other.m_out);
    std::swap(m_output, other.m_output);
    std::swap(m_scanned, other.m_scanned);
    return *this;
}

bool Child::running() {
    if (m_pid <= 0) return false;
    return waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void Child::say(const std::string& line) {
    std::string l = line + "\n";
    if (m_in >= 0 && write(m_in, l.data(), l.size()) < 0) std::perror("write to child");
}

void Child::readAvailable() {
    char buf[65536];
    for (;;) {
        ssize_t n = read(m_out, buf, sizeof buf);
        // Covers both an empty pipe (an error, as reads do not block) and end of file.
        if (n <= 0) return;
        m_output.append(buf, std::size_t(n));
    }
}

// The search resumes after the previous match, so waiting twice for the same text needs two
// occurrences. A 12-character match at offset 40 sets m_scanned to 52; a timeout leaves it
// unchanged, and text already read is still found with a timeout of 0.
bool Child::waitFor(const std::string& text, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        readAvailable();
        std::size_t at = m_output.find(text, m_scanned);
        if (at != std::string::npos) {
            m_scanned = at + text.size();
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{m_out, POLLIN, 0};
        poll(&p, 1, int(std::min<long>(left.count(), 100)));
    }
}

void Child::reap() {
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void Child::killHard() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    reap();
}

int Child::finish(int timeoutMs) {
    if (m_pid <= 0) return -1;
    say(":quit");
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        // Draining while waiting keeps a talkative child from blocking on a full pipe and never
        // reaching its exit.
        readAvailable();
        if (Clock::now() > deadline) {
            killHard();
            return -1;
        }
        sleepMs(10);
    }
    // Picks up what was printed between the last read and the exit. The process is already reaped,
    // so clearing m_pid keeps the destructor from signalling a number the system may reuse.
    readAvailable();
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Mission::Mission(const std::string& name, const std::map<int, std::string>& lines) {
    // The process id keeps simultaneous runs apart; a leftover directory of the same name is
    // cleared first, so the copy starts fresh.
    m_dir = fs::temp_directory_path() / ("orvalet-fault-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(m_dir);
    fs::copy(ORVALET_MISSION_DIR, m_dir, fs::copy_options::recursive);
    fs::create_directories(m_dir / "log");
    for (auto& [number, value] : lines)
        setLine(number, value);
}

// Rewrites the whole file, padding a short one: with 5 lines and number 7, two filler lines are
// added and index 6 is replaced. The number must be at least 1.
void Mission::setLine(int number, const std::string& value) {
    fs::path cfg = m_dir / "cfg/orvalet.cfg";
    std::vector<std::string> all;
    {
        std::ifstream in(cfg);
        for (std::string l; std::getline(in, l);)
            all.push_back(l);
    }
    while (int(all.size()) < number)
        all.push_back("unused =");
    all[std::size_t(number - 1)] = "line " + std::to_string(number) + " = " + value;
    std::ofstream out(cfg, std::ios::trunc);
    for (const std::string& l : all)
        out << l << "\n";
}

Mission::~Mission() {
    if (m_keep)
        std::printf("  mission kept for a look: %s\n", m_dir.c_str());
    else
        fs::remove_all(m_dir);
}

std::vector<fs::path> Mission::files(const std::string& extension) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(log()))
        if (e.path().extension() == extension) out.push_back(e.path());
    // Directory order is unspecified; sorting lets callers join recordings in name order.
    std::sort(out.begin(), out.end());
    return out;
}

std::uintmax_t Mission::bytes(const std::string& extension) const {
    std::uintmax_t total = 0;
    for (const fs::path& p : files(extension)) {
        // With an error code, a file that vanishes after the listing counts as nothing instead of
        // throwing.
        std::error_code e;
        auto n = fs::file_size(p, e);
        if (!e) total += n;
    }
    return total;
}

Child startConsole(const Mission& mission, int tickMs) {
    Child console({ORVALET_HEADLESS, "--workdir", mission.dir().string(), "--tick-ms",
                   std::to_string(tickMs)});
    // Start-up waits for the first line that is not a dialog answer.
    console.say(":sleep 1");
    return console;
}

Child startSimulator(const Mission& mission, const std::vector<std::string>& options, int& port) {
    std::vector<std::string> argv = {ORVALET_MOCSIM, "--mission", mission.dir().string(),
                                     "--port",       "0",         "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    Child sim(argv);
    port = 0;
    // Waiting for the line end as well ensures the port's digits have all been read before the
    // regex runs. On failure port stays 0, which callers test.
    if (sim.waitFor("listening on", 10000) && sim.waitFor("\n", 1000)) {
        std::smatch m;
        const std::string& text = sim.output();
        if (std::regex_search(text, m, std::regex("listening on [0-9.]+:([0-9]+)")))
            port = std::stoi(m[1]);
    }
    return sim;
}

Listener::Listener() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port field is still zero, so the system picks one, and getsockname below reads it back.
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(m_fd, 8);
    socklen_t n = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
    m_port = ntohs(a.sin_port);
}

Listener::~Listener() {
    if (m_fd >= 0) close(m_fd);
}

// Polling first bounds the wait; the caller owns the returned descriptor and closes it.
int Listener::accept(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return -1;
    return ::accept(m_fd, nullptr, nullptr);
}

int connectTo(int port, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // Each attempt takes a new socket, since one whose connect failed cannot portably be
        // reused.
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
        close(s);
        sleepMs(20);
    }
    return -1;
}

bool sendAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A send may take only part: if 100 of 298 bytes go, the loop continues with the other
        // 198.
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

int freePort() {
    // The listener closes on return, which frees the port for the program to be started on it.
    Listener l;
    return l.port();
}

Frame numberedFrame(std::uint16_t number) {
    Frame f(298, 0);
    f[0] = 0x01, f[1] = 0x2A, f[2] = 0x03, f[3] = 0x40;
    f[4] = std::uint8_t(number >> 8);
    f[5] = std::uint8_t(number);
    f[6] = 0xEA;
    // 600 is 0x258, so byte 26 holds 0x58 and byte 27 holds 0x08 | 0x02 = 0x0A.
    f[26] = 600 & 0xFF;
    f[27] = std::uint8_t(0x08 | (600 >> 8));
    for (int i = 28; i < 297; ++i)
        f[std::size_t(i)] = std::uint8_t(number * 7 + i);
    std::uint8_t sum = 0;
    for (int i = 26; i < 297; ++i)
        sum = std::uint8_t(sum + f[std::size_t(i)]);
    // The negated sum makes bytes 26 to 297 add up to 0 modulo 256: a sum of 0xF3 gives 0x0D.
    f[297] = std::uint8_t(-sum);
    return f;
}

// Needs 298 readable bytes. Bytes 0x01 0x2C give 300, and one differing byte anywhere gives -1, so
// spliced frames are caught.
int frameNumber(const std::uint8_t* frame) {
    int number = frame[4] * 256 + frame[5];
    Frame expected = numberedFrame(std::uint16_t(number));
    return std::memcmp(expected.data(), frame, expected.size()) == 0 ? number : -1;
}

long rssKiB(pid_t pid) {
    return statusField(pid, "VmRSS:");
}
long peakRssKiB(pid_t pid) {
    return statusField(pid, "VmHWM:");
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Verdict::figure(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

void Verdict::check(bool ok, const std::string& what) {
    std::printf("  %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    // One failed check keeps the verdict failed, whatever passes later.
    m_ok = m_ok && ok;
}

int Verdict::exitStatus() const {
    std::printf("%s: %s\n", m_name.c_str(), m_ok ? "passed" : "FAILED");
    return m_ok ? 0 : 1;
}

} // namespace fault
