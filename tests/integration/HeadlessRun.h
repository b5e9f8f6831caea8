#pragma once
// Runs the real orvalet-headless program on an operator script and collects what it prints.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orv::test {

struct HeadlessResult {
    int exitStatus = -1;
    std::vector<std::string> lines; // standard output, one entry per line
    std::string errors;             // standard error

    bool has(const std::string& line) const;
    // The lines that start with `prefix`.
    std::vector<std::string> starting(const std::string& prefix) const;
    // How many event-log lines of that colour ("RRGGBB"; empty: any) contain `text`.
    std::size_t logCount(const std::string& colour, const std::string& text) const;
    bool logged(const std::string& colour, const std::string& text) const {
        return logCount(colour, text) > 0;
    }
};

// A fresh copy of the sample mission directory, its ports all 0.
std::filesystem::path copyMission(const std::string& name);
// Replaces lines of the mission's configuration file, by their number from 1.
void setConfigLines(const std::filesystem::path& mission, const std::map<int, std::string>& lines);
// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

HeadlessResult runHeadless(const std::filesystem::path& workDir, const std::string& script,
                           const std::vector<std::string>& options = {"--manual-ticks"});

} // namespace orv::test
