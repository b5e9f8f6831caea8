#include "ui/qt/LegibleColor.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

double linear(unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned channelOf(Rgb color, int shift) {
    return (color >> shift) & 0xFF;
}

// Each channel moved the fraction `t` of the way to `target`'s; the hue stays.
Rgb mix(Rgb from, Rgb target, double t) {
    Rgb out = 0;
    for (int shift : {16, 8, 0}) {
        const double a = channelOf(from, shift), b = channelOf(target, shift);
        out |= Rgb(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

} // namespace

double relativeLuminance(Rgb color) {
    return 0.2126 * linear(channelOf(color, 16)) + 0.7152 * linear(channelOf(color, 8)) +
           0.0722 * linear(channelOf(color, 0));
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb legibleOn(Rgb text, Rgb background) {
    if (contrastRatio(text, background) >= kLegibleContrast) return text;
    // Black or white always reaches the contrast against one background or the other.
    const Rgb target =
        contrastRatio(colors::Black, background) >= contrastRatio(colors::White, background)
            ? colors::Black
            : colors::White;
    double lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
        const double mid = (lo + hi) / 2;
        (contrastRatio(mix(text, target, mid), background) >= kLegibleContrast ? hi : lo) = mid;
    }
    return mix(text, target, hi);
}

} // namespace orv
