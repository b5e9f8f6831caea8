#pragma once
// The table definitions for table dumps (VANTOR_tbl.txt): the kept lines from table 1 to the
// "(ID=16)" line, and for each table number 1 to 15 its first entry row and its entry count.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct TableEntryDef {
    std::array<std::string, 6> fields; // 0 offset, 1 length, 2 name, 5 description
    int offset() const;
    int length() const;
    const std::string& name() const { return fields[2]; }
    const std::string& description() const { return fields[5]; }
};

class TableDefinitions {
  public:
    static constexpr int kTables = 15;
    static constexpr std::size_t kRewind = 17;

    // Empty on success, otherwise what the file lacks.
    std::string load(std::string_view content);

    int rowCount() const { return int(m_rows.size()); }
    const std::string& row(int i) const { return m_rows[std::size_t(i)]; }
    bool defined(int table) const {
        return table >= 1 && table <= kTables && m_tables[std::size_t(table)].defined;
    }
    int firstRow(int table) const {
        return defined(table) ? m_tables[std::size_t(table)].first : 0;
    }
    int entryCount(int table) const {
        return defined(table) ? m_tables[std::size_t(table)].count : 0;
    }
    // The definition row of an entry of a table; empty fields when there is no such row.
    TableEntryDef TableLine(int table, int entry) const;

    // True for a line that takes no row (empty, tab or full stop first, or a spare line).
    static bool dropsLine(std::string_view line);

  private:
    struct Table {
        bool defined = false;
        int first = 0;
        int count = 0;
    };
    std::vector<std::string> m_rows;
    std::array<Table, kTables + 1> m_tables{};
};

} // namespace orv
