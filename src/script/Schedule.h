#pragma once
// The schedule: command lines the supervisor runs at given local times. Entries come from
// schedule files in cmd/ (keyword `schedule`), are kept in file order on the schedule panel, and
// only the first one is ever looked at.

#include "rt/UiEvent.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class Services;

class Schedule {
  public:
    static constexpr std::int64_t kOverdueSeconds = 3600;
    static constexpr std::size_t kTextColumn = 18; // the line to run starts at character 19

    explicit Schedule(Services& services) : m_services(services) {}

    // `schedule NAME`; false when the operator cancelled the file dialog (no report then).
    bool LoadSchedule(std::string_view squeezed, std::string& raw);
    int ClearSchedule(const UiEvent& event);
    // The supervisor's duty: the first entry runs when it is due.
    void duty();

    int entries() const;

    // The local time of an entry line, nullopt when its date and time do not follow the layout
    // "YY MM DD hh:mm:ss".
    static std::optional<std::int64_t> entryTime(std::string_view line);

    // The file `schedule NAME` reads (the squeezed line after "schedule", ".sch" added when the
    // line has no "."), nullopt when there is none.
    static std::optional<std::filesystem::path> scheduleFile(const std::string& workDir,
                                                             std::string_view squeezed);

  private:
    void loadFile(const std::string& path, const std::string& shownName);

    Services& m_services;
};

} // namespace orv
