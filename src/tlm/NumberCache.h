#pragma once
// The numbers of database columns (gains, offsets, limits) read the C library's way, remembered
// by their text: the rows never change while the console runs, and converting the same few
// hundred texts on every packet was most of the packet's time. Keyed by the text itself, so a
// database installed afresh can never be answered with an old row's number.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orv {

class NumberCache {
  public:
    double atof(std::string_view text) {
        if (text.empty() || text.size() > kChars) return convert(text);
        std::uint32_t h = 2166136261u;
        for (char c : text)
            h = (h ^ std::uint8_t(c)) * 16777619u;
        Entry& e = m_entries[h % kEntries];
        if (e.used && e.size == text.size() && std::memcmp(e.text, text.data(), text.size()) == 0)
            return e.value;
        e.used = true;
        e.size = std::uint8_t(text.size());
        std::memcpy(e.text, text.data(), text.size());
        e.value = convert(text);
        return e.value;
    }

  private:
    static double convert(std::string_view text); // the database's own reading of a number
    static constexpr std::size_t kChars = 23;
    static constexpr std::size_t kEntries = 1021;
    struct Entry {
        double value = 0;
        char text[kChars];
        std::uint8_t size = 0;
        bool used = false;
    };
    std::array<Entry, kEntries> m_entries{};
};

} // namespace orv
