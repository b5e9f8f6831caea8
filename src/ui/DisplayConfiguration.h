#pragma once
// The display configuration record of a ".srd" file: 1488 bytes, 124 triples of 32-bit signed
// little-endian integers, no header. Triple 0 holds three values of the main window; triples 1
// to 123 (105 reserved) each a panel's top, left and visibility.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

class DisplayConfiguration {
  public:
    static constexpr int kTriples = 124;
    static constexpr std::size_t kBytes = kTriples * 12;
    static constexpr int kReservedTriple = 105;

    std::int32_t value(int triple, int i) const { return m_values[std::size_t(triple * 3 + i)]; }
    void set(int triple, int i, std::int32_t v) { m_values[std::size_t(triple * 3 + i)] = v; }

    // The 1488 bytes as a file holds them.
    std::string bytes() const;
    // Takes the bytes of a file: at most 1488, the rest of the record kept as it was. A file
    // written through a text-mode stream (a CR before every LF of the record) is recognised by
    // its length and read without them. Returns how many record bytes the file supplied.
    std::size_t read(std::string_view file);

  private:
    std::array<std::int32_t, kTriples * 3> m_values{};
};

// The main window's three values on this platform: its top, its left, and its width, height and
// window state packed into one integer (14 bits each for the sizes, 2 for the state). A size of
// 0 leaves the window's size as it is.
struct MainWindowValues {
    int top = 0, left = 0, width = 0, height = 0, state = 0;
};
std::int32_t packMainWindowSize(int width, int height, int state);
MainWindowValues unpackMainWindow(std::int32_t top, std::int32_t left, std::int32_t packed);

} // namespace orv
