#pragma once
// Runs the real orvalet-headless program on an operator script and collects what it prints.

#include <filesystem>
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
};

// A fresh copy of the sample mission directory.
std::filesystem::path copyMission(const std::string& name);

HeadlessResult runHeadless(const std::filesystem::path& workDir, const std::string& script,
                           const std::vector<std::string>& options = {"--manual-ticks"});

} // namespace orv::test
