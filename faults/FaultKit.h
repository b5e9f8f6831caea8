#pragma once
// What the fault runs share: the real programs started on a fresh copy of the sample mission,
// their memory read from /proc, a MOC of the run's own on a port the system chooses, frames
// that say which they are, and a verdict printed with the run's figures.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fault {

using Clock = std::chrono::steady_clock;
using Frame = std::vector<std::uint8_t>;

// A program of the run, with its standard input and output on pipes.
class Child {
  public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::filesystem::path& workDir = {});
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;

    pid_t pid() const { return m_pid; }
    bool running();
    void say(const std::string& line); // one line on its standard input
    // Reads its output until a line contains `text` (true) or the time is up (false).
    bool waitFor(const std::string& text, int timeoutMs);
    // Everything it has printed so far (what waitFor has read).
    const std::string& output() const { return m_output; }
    void readAvailable();
    void killHard();                   // SIGKILL, then reaped
    int finish(int timeoutMs = 20000); // ":quit", then its exit status (-1 when killed)

  private:
    void reap();
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_output;
    std::size_t m_scanned = 0;
};

// A copy of the sample mission under the system's temporary directory, configuration lines
// replaced by their number from 1; removed when the run is over unless the run failed.
class Mission {
  public:
    Mission(const std::string& name, const std::map<int, std::string>& lines);
    ~Mission();
    const std::filesystem::path& dir() const { return m_dir; }
    std::filesystem::path log() const { return m_dir / "log"; }
    void keep() { m_keep = true; }
    // Replaces configuration line `number` (from 1) with one holding `value`.
    void setLine(int number, const std::string& value);
    // The files of log/ with that extension, by name.
    std::vector<std::filesystem::path> files(const std::string& extension) const;
    std::uintmax_t bytes(const std::string& extension) const;

  private:
    std::filesystem::path m_dir;
    bool m_keep = false;
};

// orvalet-headless on the mission, ticks every `tickMs`.
Child startConsole(const Mission& mission, int tickMs = 100);
// orvalet-mocsim with `options`; its telemetry port is returned through `port`.
Child startSimulator(const Mission& mission, const std::vector<std::string>& options, int& port);

// A listening socket on 127.0.0.1 and a port the system chooses.
class Listener {
  public:
    Listener();
    ~Listener();
    int port() const { return m_port; }
    // The next connection, or -1 when none came in time.
    int accept(int timeoutMs);

  private:
    int m_fd = -1;
    int m_port = 0;
};

int connectTo(int port, int timeoutMs = 5000);
// Writes every byte (blocking); false when the peer has gone.
bool sendAll(int fd, const void* data, std::size_t size);
// A port nothing listens on now.
int freePort();

// A true frame of spacecraft A: its number in bytes 4-5 and through its packet, APID 600, a
// checksum that sums to zero.
Frame numberedFrame(std::uint16_t number);
// The number of a frame this kit built, or -1 when the bytes are not such a frame.
int frameNumber(const std::uint8_t* frame);

// Resident and peak resident memory of a process in KiB (VmRSS, VmHWM).
long rssKiB(pid_t pid);
long peakRssKiB(pid_t pid);

std::string readFile(const std::filesystem::path& path);
void sleepMs(int ms);
double secondsSince(Clock::time_point start);

// Collects the run's checks and figures and prints them; the exit status of main().
class Verdict {
  public:
    explicit Verdict(std::string name) : m_name(std::move(name)) {}
    void figure(const std::string& text);
    void check(bool ok, const std::string& what);
    bool ok() const { return m_ok; }
    int exitStatus() const;

  private:
    std::string m_name;
    bool m_ok = true;
};

} // namespace fault
