/*
 * Writes colours as six hex digits, bare or behind the escape that starts a coloured line, and
 * reads them back. splitColorEscape returns a view into the caller's line, which must outlive the
 * result.
 */
#include "rt/Color.h"
#include "rt/HexDigit.h"

namespace orv {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

void appendColorEscape(std::string& out, Rgb color) {
    out.push_back(kColorEscapeChar);
    out.append("fg");
    // Highest digit first: 0x007A00 gives 0, 0, 7, A, 0, 0.
    for (int shift = 20; shift >= 0; shift -= 4)
        out.push_back(kHex[(color >> shift) & 0xF]);
}

std::string colorEscape(Rgb color) {
    std::string s;
    appendColorEscape(s, color);
    return s;
}

std::string rgbHex(Rgb color) {
    std::string s(6, '0');
    for (int i = 0; i < 6; ++i)
        s[i] = kHex[(color >> (20 - 4 * i)) & 0xF];
    return s;
}

bool parseRgbHex(std::string_view hex, Rgb& out) {
    if (hex.size() != 6) return false;
    Rgb v = 0;
    for (char c : hex) {
        int d = hexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<Rgb>(d);
    }
    // Written only once all six digits are valid, so a failed parse leaves the caller's colour
    // alone.
    out = v;
    return true;
}

ColoredText splitColorEscape(std::string_view line) {
    ColoredText r;
    r.text = line;
    if (line.size() >= kColorEscapeLength && line[0] == kColorEscapeChar && line[1] == 'f' &&
        line[2] == 'g' && parseRgbHex(line.substr(3, 6), r.color)) {
        r.hasColor = true;
        r.text = line.substr(kColorEscapeLength);
    }
    return r;
}

} // namespace orv
