#pragma once
// A database row cut at its tab characters into numbered columns. Telemetry and SEP rows are cut
// at their first 17 tabs into columns 0 to 17 and carry the gain "1" rule; queldar points are cut
// at their first four tabs, so that column 4 holds the rest of the row.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

enum class Limit { RedLow = 8, YellowLow = 9, YellowHigh = 10, RedHigh = 11 };

class TlmFieldView {
  public:
    static constexpr int kColumns = 18;

    TlmFieldView() = default;
    // Cuts `text` at its first `maxTabs` tabs. With `gainRule`, a column 5 that reads as the
    // number 0 (also a text that is not a number, or an empty one) reads "1".
    static TlmFieldView split(std::string_view text, int maxTabs = kColumns - 1,
                              bool gainRule = true);

    std::string_view text() const { return m_text; }
    // Column k, empty when the row has fewer columns.
    std::string_view column(int k) const;
    // Number of tab characters that were cut (at most the split's maxTabs).
    int tabsCut() const { return m_tabs; }

    int byteOffset() const; // column 2, decimal
    double gain() const;    // column 5
    double offset() const;  // column 6
    std::string_view units() const { return column(7); }
    std::string_view description() const { return column(12); }
    double gainB() const;   // column 14
    double offsetB() const; // column 15

    // A limit applies unless its text is empty or begins with "N".
    bool limitApplies(Limit which) const;
    std::string_view limitText(Limit which) const { return column(int(which)); }
    std::optional<double> limit(Limit which) const;
    std::optional<long long> limitInteger(Limit which) const;

  private:
    std::string m_text;
    std::array<std::uint32_t, kColumns> m_start{};
    std::array<std::uint32_t, kColumns> m_length{};
    int m_tabs = 0;
    int m_columns = 0;
    bool m_gainIsOne = false;
};

} // namespace orv
