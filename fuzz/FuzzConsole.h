#pragma once
// The console the fuzz targets feed: started once for the whole run on a copy of the sample
// mission (start-up reads every database, too slow for each input), with a clock that stands
// still and no event-log file, so that a run leaves nothing but its temporary copy behind.

#include "console/Console.h"
#include "rt/Clock.h"
#include "ui/EmbeddedResources.h"

#include <memory>

namespace orv::fuzz {

class FuzzConsole {
  public:
    // Ends the process when start-up does not leave the console running.
    explicit FuzzConsole(Dialogs& dialogs);
    Console& operator*() { return *m_console; }
    Console* operator->() { return m_console.get(); }

  private:
    ManualClock m_clock;
    EmbeddedResourceSource m_resources;
    std::unique_ptr<Console> m_console;
};

} // namespace orv::fuzz
