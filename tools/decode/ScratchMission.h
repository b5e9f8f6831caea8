#pragma once
// A working directory for a console that only decodes: the mission's cfg/ and database/ linked
// in, and no log/, so that the console writes no event-log, ARR or telemetry file of its own.

#include <filesystem>
#include <string>

namespace orv::decode {

class ScratchMission {
  public:
    ScratchMission() = default;
    ~ScratchMission();
    ScratchMission(const ScratchMission&) = delete;
    ScratchMission& operator=(const ScratchMission&) = delete;

    // False, with the reason, when the mission directory lacks cfg/ or database/.
    bool make(const std::filesystem::path& mission, std::string& error);
    const std::filesystem::path& dir() const { return m_dir; }

  private:
    std::filesystem::path m_dir;
};

} // namespace orv::decode
