#pragma once
// A started headless console on a copy of the sample mission, for the page benchmarks: its
// ports are 0, so nothing of a demo running beside the benchmark is ever reached.

#include "console/Console.h"
#include "rt/Clock.h"
#include "rt/Dialogs.h"
#include "ui/EmbeddedResources.h"

#include <filesystem>
#include <memory>

namespace orv::bench {

class BenchConsole {
  public:
    // `name` tells the mission copies of benchmarks running at once apart.
    explicit BenchConsole(const char* name);
    ~BenchConsole();
    // False when start-up failed.
    bool started() const { return m_started; }
    Console& console() { return *m_console; }
    // The mission copy the console runs on (its cmd/ takes a benchmark's scripts).
    const std::filesystem::path& missionDir() const { return m_dir; }

  private:
    std::filesystem::path m_dir;
    SilentDialogs m_dialogs;
    ManualClock m_clock;
    EmbeddedResourceSource m_resources;
    std::unique_ptr<Console> m_console;
    bool m_started = false;
};

} // namespace orv::bench
