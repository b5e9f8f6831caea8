#pragma once
// The console the fuzz targets feed: started once for the whole run on a copy of the sample
// mission (start-up reads every database, too slow for each input), with a clock that stands
// still and no event-log file, so that a run leaves nothing but its temporary copy behind.

#include "console/Console.h"
#include "rt/Clock.h"
#include "ui/EmbeddedResources.h"

#include <filesystem>
#include <memory>

namespace orv::fuzz {

// Marks the run of one input. A process that ends between inputs skips the destruction of Qt's
// globals, whose host-lookup threads may still be running (they would find their manager gone);
// one that ends inside an input (the console called exit) ends as usual, for the fuzzer to report.
class InputScope {
  public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

class FuzzConsole {
  public:
    // A privileged port on the loopback interface: connections to it are refused at once.
    static constexpr int kRefusingPort = 1;
    static constexpr int kEventListKept = 2000;

    // Ends the process when start-up does not leave the console running.
    explicit FuzzConsole(Dialogs& dialogs);
    Console& operator*() { return *m_console; }
    Console* operator->() { return m_console.get(); }
    // Called after each input: one console serves millions of inputs, more than any run of the
    // console, so the event list is emptied now and then (the leak check scans the whole heap
    // whenever an input leaves more allocated than it found).
    void afterInput();
    // The copy of the sample mission the console runs in.
    const std::filesystem::path& directory() const { return m_directory; }
    // The console's clock, for targets whose inputs need time to pass.
    ManualClock& clock() { return m_clock; }

  private:
    std::filesystem::path m_directory;
    ManualClock m_clock;
    EmbeddedResourceSource m_resources;
    std::unique_ptr<Console> m_console;
};

} // namespace orv::fuzz
