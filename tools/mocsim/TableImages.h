#pragma once
// What the simulated processing unit keeps in its tables and memory, built from the mission's
// table definitions and command database: parameter tables with a value in every entry and a
// checksum entry that makes the table's bytes sum to 0, memory pages, and stored command
// sequences made of command records the console's decoder turns back into command lines.

#include "db/Databases.h"
#include "tools/mocsim/SimRandom.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::sim {

class TableImages {
  public:
    static constexpr int kSequenceBytes = 128;
    static constexpr int kSequences = 32;

    TableImages(const Databases& db, SimRandom& random);

    // The image of parameter table 1-5, 8 or 10 (empty for others).
    const std::vector<std::uint8_t>& image(int table) const;
    // Loads bytes into a table at an offset and makes its checksum agree again; false when the
    // table is not one of the unit's or the bytes do not fit.
    bool load(int table, int offset, const std::uint8_t* bytes, std::size_t size);
    // A memory page of 256 bytes.
    std::array<std::uint8_t, 256> memoryPage(int table, int page) const;
    // The stored sequence of a slot: command records, then a zero byte.
    const std::array<std::uint8_t, kSequenceBytes>& sequence(int slot) const {
        return m_sequences[std::size_t(slot & 31)];
    }
    // The commands of a slot's sequence, as (APID, function code) of each record.
    std::vector<std::pair<unsigned, std::uint8_t>> sequenceCommands(int slot) const;

  private:
    void buildTable(int table, std::size_t size);
    void fixChecksum(int table);
    void buildSequences();
    // The bytes a command name expands to: APID, then the data bytes (function code first).
    bool expand(const std::string& name, std::vector<long>& out, int depth) const;

    const Databases& m_db;
    SimRandom& m_random;
    std::map<int, std::vector<std::uint8_t>> m_tables;
    std::array<std::array<std::uint8_t, kSequenceBytes>, kSequences> m_sequences{};
};

// The bytes of a table image an entry of the table definitions covers.
struct TableSpan {
    int offset = 0;
    int length = 0;
};
std::vector<TableSpan> tableSpans(const Databases& db, int table);

} // namespace orv::sim
