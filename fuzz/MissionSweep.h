#pragma once
// Removes what inputs wrote into the mission copy (recordings, event logs, recorded sequences,
// saved layouts) now and then, so that a long campaign does not fill the disk; the files the
// copy held when the sweep was made stay.

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace orv::fuzz {

class MissionSweep {
  public:
    static constexpr unsigned kInputsBetweenSweeps = 4096;

    explicit MissionSweep(const std::filesystem::path& mission) : m_mission(mission) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(mission))
            m_initial.insert(e.path());
    }

    // Called after each input.
    void operator()() {
        if (++m_inputs % kInputsBetweenSweeps != 0) return;
        namespace fs = std::filesystem;
        std::vector<fs::path> added;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_mission, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && !m_initial.count(it->path())) added.push_back(it->path());
        for (const fs::path& p : added)
            fs::remove(p, ec);
    }

  private:
    std::filesystem::path m_mission;
    std::set<std::filesystem::path> m_initial;
    unsigned m_inputs = 0;
};

} // namespace orv::fuzz
