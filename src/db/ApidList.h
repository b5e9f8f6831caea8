#pragma once
// The list of known APIDs (VANTOR_apd.txt): range lines open groups, entry lines name one APID
// each with its group and its position within the group. Lines beginning with 2 or 3 name the
// instrument suite's APIDs; lines beginning with 0 name the spacecraft's (000 to 0FF), so that
// the spacecraft packets the console decodes are counted in their own group too.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct ApidEntry {
    int apid = 0;
    int group = 0;    // 0 for entries before the first group header
    int position = 0; // 0 for the first entry after its header
    std::string label;
};

struct ApidGroup {
    int number = 0; // 1, 2, ...
    std::string label;
};

class ApidList {
  public:
    static constexpr int kFirstApid = 0x000;
    static constexpr int kLastApid = 0x3FF;

    void load(std::string_view content);

    int entryCount() const { return m_entryCount; }
    const std::vector<ApidEntry>& entries() const { return m_entries; } // in file order
    const std::vector<ApidGroup>& groups() const { return m_groups; }
    // The entry that names the APID (the later line when two do), or nullptr.
    const ApidEntry* entryFor(int apid) const;

  private:
    std::vector<ApidEntry> m_entries;
    std::vector<ApidGroup> m_groups;
    std::array<int, kLastApid - kFirstApid + 1> m_index{};
    int m_entryCount = 0;
};

} // namespace orv
