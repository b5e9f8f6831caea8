#pragma once
// The spacecraft point table (basis.txt) and the labels of the spacecraft panels (basin.txt).
// A spacecraft row is read by its non-empty tab-separated fields: 2 byte offset, 3 start bit,
// 4 bit count, 5 offset, 6 gain, 7 to 10 yellow-low, yellow-high, red-low, red-high.

#include "db/PointTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct SpacecraftRow {
    int byteOffset = 0;
    int startBit = 0;
    int bitCount = 0;
    double offset = 0;
    double gain = 0;
    bool hasLimits = false; // exactly 11 non-empty fields
    // Limit texts as written in the row, for the alarm line.
    std::string yellowLowText, yellowHighText, redLowText, redHighText;
    double yellowLow = 0, yellowHigh = 0, redLow = 0, redHigh = 0;
    std::string description; // the second tab-separated column (tabs not merged)

    static SpacecraftRow parse(std::string_view text);
};

class SpacecraftTable {
  public:
    static constexpr int kRows = 85;
    static constexpr int kLabels = 42;

    // At most 85 lines are read.
    void load(std::string_view content);
    int count() const { return int(m_rows.size()); }
    const std::string& text(int i) const { return m_rows[std::size_t(i)]; }
    const SpacecraftRow& row(int i) const { return m_parsed[std::size_t(i)]; }

    // First row containing the mnemonic (letter case ignored), memoised.
    PointHit LookupSpacecraftPoint(std::string_view mnemonic) const;

    // The 42 labels; lines missing from the file give empty labels.
    void loadLabels(std::string_view content);
    const std::array<std::string, kLabels>& labels() const { return m_labels; }

  private:
    std::vector<std::string> m_rows;
    std::vector<SpacecraftRow> m_parsed;
    std::array<std::string, kLabels> m_labels;
    mutable NameMemo m_memo;
};

// The raw value of a spacecraft point in a packet, scaled: bits counted from the most
// significant bit of the byte at the row's offset. Bytes beyond the packet read as 0.
double ExtractSpacecraftValue(const SpacecraftRow& row, const std::uint8_t* packet,
                              std::size_t size);

} // namespace orv
