#pragma once
// The real orvalet-mocsim for one test: started on ports the system chooses, which it prints and
// this reads, and stopped when the test is over.

#include <QtCore/QProcess>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orv::test {

class SimulatorProcess {
  public:
    // Options beyond the ports and --quiet (see orvalet-mocsim --help).
    explicit SimulatorProcess(const std::vector<std::string>& options = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    int telemetryPort() const { return m_telemetryPort; }
    int commandPort() const { return m_commandPort; }

    // A fresh copy of the sample mission whose configuration names the simulator's ports, with
    // more configuration lines replaced by their number.
    std::filesystem::path mission(const std::string& name,
                                  const std::map<int, std::string>& lines = {}) const;

    // The lines printed so far that start with `prefix`, as soon as there are `count` of them;
    // those there are when the time is up or the simulator has ended.
    std::vector<std::string> linesStarting(const std::string& prefix, std::size_t count,
                                           int timeoutMs = 10000);

  private:
    std::vector<std::string> printed(const std::string& prefix) const;
    bool readMore(int timeoutMs);

    QProcess m_process;
    std::string m_output;
    int m_telemetryPort = 0;
    int m_commandPort = 0;
};

} // namespace orv::test
