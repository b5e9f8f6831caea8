#pragma once
// The real orvalet-headless driven line by line while other programs talk to it: a test says a
// line, then waits for what the console prints.

#include <QtCore/QDeadlineTimer>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace orv::test {

class LiveConsole {
  public:
    explicit LiveConsole(const std::filesystem::path& dir,
                         const QStringList& options = {"--tick-ms", "10"}) {
        m_process.start(ORVALET_HEADLESS,
                        QStringList{"--workdir", QString::fromStdString(dir.string())} + options);
    }
    ~LiveConsole() {
        m_process.closeWriteChannel(); // the end of the script closes the console
        if (m_process.waitForFinished(5000)) return;
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    void say(const std::string& line) { m_process.write((line + "\n").c_str()); }
    // The first printed line that matches, waiting for it; the lines before it are passed.
    std::smatch next(const std::string& pattern, int timeoutMs = 10000) {
        const std::regex re(pattern);
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            for (std::size_t end; (end = m_output.find('\n')) != std::string::npos;) {
                m_lines.push_back(m_output.substr(0, end));
                m_output.erase(0, end + 1);
                std::smatch m;
                if (std::regex_search(m_lines.back(), m, re)) return m;
            }
            if (!m_process.waitForReadyRead(int(deadline.remainingTime()))) return {};
            m_output += m_process.readAllStandardOutput().toStdString();
        }
    }
    // Every line printed and passed so far.
    const std::vector<std::string>& lines() const { return m_lines; }

  private:
    QProcess m_process;
    std::string m_output;
    std::vector<std::string> m_lines;
};

} // namespace orv::test
