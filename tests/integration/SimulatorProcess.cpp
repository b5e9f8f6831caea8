/*
 * Runs the simulator as a child process and gathers its output in one growing text that the other
 * methods search. The constructor reads until the command port has been printed, so the ports are
 * known before mission() writes them into a configuration. Later output is fetched only when
 * linesStarting() is called.
 */
#include "SimulatorProcess.h"

#include "HeadlessRun.h"

#include <QtCore/QDeadlineTimer>
#include <regex>
#include <sstream>

namespace orv::test {

SimulatorProcess::SimulatorProcess(const std::vector<std::string>& options) {
    QStringList args = {"--port", "0", "--quiet"};
    for (const std::string& o : options)
        args << QString::fromStdString(o);
    m_process.start(ORVALET_MOCSIM, args);
    // The telemetry port is printed first, the command port right after it.
    const std::regex telemetry("MOCSIM listening on [0-9.]+:([0-9]+)");
    const std::regex command("MOCSIM command port listening on [0-9.]+:([0-9]+)");
    QDeadlineTimer deadline(10000);
    // Ends with the command port, after ten seconds, or when nothing more can be read; a port not
    // found stays 0.
    while (m_commandPort == 0 && readMore(int(deadline.remainingTime()))) {
        std::smatch m;
        if (std::regex_search(m_output, m, telemetry)) m_telemetryPort = std::stoi(m[1]);
        if (std::regex_search(m_output, m, command)) m_commandPort = std::stoi(m[1]);
    }
}

SimulatorProcess::~SimulatorProcess() {
    m_process.kill();
    m_process.waitForFinished(3000);
}

std::filesystem::path SimulatorProcess::mission(const std::string& name,
                                                const std::map<int, std::string>& lines) const {
    auto dir = copyMission(name);
    std::map<int, std::string> all = lines;
    // Set after the caller's lines were copied, so the simulator's ports win over entries 2 and 3
    // given there.
    all[2] = "MOC telemetry port = " + std::to_string(m_telemetryPort);
    all[3] = "MOC command port = " + std::to_string(m_commandPort);
    setConfigLines(dir, all);
    return dir;
}

bool SimulatorProcess::readMore(int timeoutMs) {
    if (timeoutMs <= 0 || !m_process.waitForReadyRead(timeoutMs)) return false;
    m_output += m_process.readAllStandardOutput().toStdString();
    return true;
}

std::vector<std::string> SimulatorProcess::printed(const std::string& prefix) const {
    std::vector<std::string> lines;
    // Only whole lines: the last one may still be on its way.
    std::istringstream in(m_output.substr(0, m_output.rfind('\n') + 1));
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) lines.push_back(l);
    return lines;
}

std::vector<std::string> SimulatorProcess::linesStarting(const std::string& prefix,
                                                         std::size_t count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Output that Qt has already taken in is fetched first, because waitForReadyRead() reports
    // only new data.
    m_output += m_process.readAllStandardOutput().toStdString();
    while (printed(prefix).size() < count && readMore(int(deadline.remainingTime()))) {
    }
    return printed(prefix);
}

} // namespace orv::test
