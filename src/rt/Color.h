#pragma once
// Colours are plain 24-bit RGB values, written RRGGBB in every place the operator sees them.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

using Rgb = std::uint32_t;

namespace colors {
inline constexpr Rgb Red = 0xFF0000;
inline constexpr Rgb Yellow = 0xFFFF00;
inline constexpr Rgb Green = 0x007A00;
inline constexpr Rgb Blue = 0x0000FF;
inline constexpr Rgb Black = 0x000000;
inline constexpr Rgb White = 0xFFFFFF;
inline constexpr Rgb Stale = 0x0080FF; // a unit switched off or its telemetry stopped
inline constexpr Rgb PanelGray = 0xC0C0C0;
} // namespace colors

// A list or text-box line may begin with ESC "fg" RRGGBB, which gives its text colour.
inline constexpr char kColorEscapeChar = '\033';
inline constexpr std::size_t kColorEscapeLength = 9;

std::string colorEscape(Rgb color);
void appendColorEscape(std::string& out, Rgb color);

// Splits a line into its colour (if it carries an escape) and the visible text.
struct ColoredText {
    bool hasColor = false;
    Rgb color = colors::Black;
    std::string_view text;
};
ColoredText splitColorEscape(std::string_view line);

// "RRGGBB", upper case.
std::string rgbHex(Rgb color);
bool parseRgbHex(std::string_view hex, Rgb& out);

} // namespace orv
