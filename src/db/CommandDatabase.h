#pragma once
// The command database VANTOR_ctm.prn: every line of the file kept as the listing (heading and
// trailer included, index = line number from 0), the name lookup over it, the fields of a row
// and the code table of rows whose expansion begins with a number.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

struct CodePair {
    std::string name;
    long long code = 0;
};

class CommandDatabase {
  public:
    static constexpr int kHeadingLines = 16;
    static constexpr int kTrailerLines = 16;
    static constexpr int kCodeTableCapacity = 324;
    static constexpr std::size_t kExpansionChars = 2047;
    static constexpr const char* kNoSuchCode = "Can't Find APID!";

    void load(std::string_view content);

    int ListingCount() const { return int(m_listing.size()); }
    const std::string& ListingLine(int index) const { return m_listing[std::size_t(index)]; }
    const std::vector<std::string>& listing() const { return m_listing; }

    // Index of the first listing line whose first word equals the token's first word ignoring
    // letter case, or -1; also -1 when that line has no ";".
    int FindCommandRow(std::string_view token) const;
    std::string RowExpansion(int row) const { return expansionOf(ListingLine(row)); }
    bool RowIsHazardous(int row) const { return isHazardous(ListingLine(row)); }
    long long RowByteCount(int row) const { return byteCountOf(ListingLine(row)); }
    const std::string& CommandNameForCode(long long code) const;
    const std::vector<CodePair>& codeTable() const { return m_codes; }

    // The same rules on a line's text.
    static std::string expansionOf(std::string_view line);
    static bool isHazardous(std::string_view line);
    static long long byteCountOf(std::string_view line);

  private:
    std::vector<std::string> m_listing;
    std::vector<CodePair> m_codes;
    std::unordered_map<std::string, int> m_firstByName; // lower-case first word -> first line
    std::string m_noSuchCode = kNoSuchCode;
};

} // namespace orv
