#pragma once
// The processing unit's error messages (VANTOR_err.txt): rows up to the "Total Bytes" line, each
// holding its decimal code between two tabs somewhere in the row.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class ErrorMessages {
  public:
    void load(std::string_view content);
    int count() const { return int(m_rows.size()); }
    const std::string& row(int i) const { return m_rows[std::size_t(i)]; }

    // The first row containing tab, the code in decimal, tab (letter case ignored), with its tabs
    // shown as blanks; nullptr when no row holds the code. Answers are remembered.
    const std::string* ErrorTextForCode(long long code) const;

  private:
    std::vector<std::string> m_rows;
    std::vector<std::string> m_texts; // rows with tabs replaced by blanks
    mutable std::unordered_map<long long, int> m_memo;
};

} // namespace orv
