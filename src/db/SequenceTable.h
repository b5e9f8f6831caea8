#pragma once
// The command-sequence descriptions (VANTOR_seq.txt): the 32 lines after the first line that
// contains "Description"; the second tab-separated column of row n names sequence n.

#include <array>
#include <string>
#include <string_view>

namespace orv {

class SequenceTable {
  public:
    static constexpr int kRows = 32;

    // Empty on success, otherwise what the file lacks (for the operator's message).
    std::string load(std::string_view content);
    const std::string& row(int n) const { return m_rows[std::size_t(n)]; }
    const std::string& SequenceName(int n) const { return m_names[std::size_t(n)]; }

  private:
    std::array<std::string, kRows> m_rows;
    std::array<std::string, kRows> m_names;
};

} // namespace orv
