#pragma once
// The command database listing prepared for reading it backwards: each line's text before its
// ";" and its first 98 characters in lower case, its name, byte count and hazard marker, the
// first row of each APID, and for each name the rows that mention it. The searches keep the
// listing's rules (first line in file order, letter case ignored, substrings); answers are
// remembered, so that decoding a stored sequence looks up tables instead of scanning the file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Databases;

class CommandListingIndex {
  public:
    static constexpr int kFirstBodyLine = 16;
    static constexpr std::size_t kApidScanChars = 98;

    // Follows the listing of `db`: prepared again when its databases change.
    void follow(const Databases& db);

    // The first body line whose text before its ";" (scanChars 0) or whose first scanChars
    // characters hold "0x" and the APID's three lower-case hexadecimal digits; -1 when none.
    int apidRow(unsigned apid, std::size_t scanChars);
    // The first body line whose text before its ";", from its second character on, holds both
    // the name of row `nameRow` and `value` (letter case ignored); -1 when none.
    int refinementRow(int nameRow, std::string_view value);

    std::string_view name(int row) const;
    long long byteCount(int row) const { return row >= 0 ? m_rows[std::size_t(row)].bytes : 0; }
    bool hazardous(int row) const { return row >= 0 && m_rows[std::size_t(row)].hazard; }
    bool hasSemicolon(int row) const { return row >= 0 && m_rows[std::size_t(row)].semicolon; }

  private:
    struct Row {
        std::string_view line;
        std::string part; // before the first ";", lower case
        std::string head; // the first 98 characters, lower case
        std::string lowerName;
        long long bytes = 0;
        bool hazard = false;
        bool semicolon = false;
        bool candidatesKnown = false;
        std::vector<int> candidates; // body lines whose part mentions this row's name
    };
    static constexpr int kApids = 0x1000;
    static constexpr int kUnknown = -2;

    const Databases* m_db = nullptr;
    std::uint64_t m_generation = ~std::uint64_t(0);
    std::vector<Row> m_rows;
    std::array<int, kApids> m_apidPart{};
    std::array<int, kApids> m_apidHead{};
};

} // namespace orv
