/*
 * Tests whether a window's title strip can be grabbed on a screen area and otherwise moves the
 * window into the nearest one. reachablePlace returns the place untouched at the first area where
 * grabbable holds; distance ranks the others and clampInto fits each axis.
 */
#include "ui/ReachablePlace.h"

#include <algorithm>
#include <climits>

namespace orv {

namespace {

// The title strip of a window: so tall, and at least so much of it to grab.
constexpr int kStripHeight = 20;
constexpr int kGrip = 40;

bool grabbable(const WindowPlace& w, const ScreenArea& a) {
    // A window narrower than 40 pixels need only show its whole width.
    const int grip = std::min(kGrip, std::max(w.width, 1));
    const int from = std::max(w.left, a.left);
    const int to = std::min(w.left + std::max(w.width, 1), a.left + a.width);
    return to - from >= grip && w.top >= a.top && w.top + kStripHeight <= a.top + a.height;
}

long distance(const WindowPlace& w, const ScreenArea& a) {
    const long x = w.left + std::max(w.width, 1) / 2, y = w.top + kStripHeight / 2;
    const long dx = x < a.left ? a.left - x : (x > a.left + a.width ? x - a.left - a.width : 0);
    const long dy = y < a.top ? a.top - y : (y > a.top + a.height ? y - a.top - a.height : 0);
    // The square is enough, as distances are only compared.
    return dx * dx + dy * dy;
}

// A size beyond the length leaves no room to shift: at 500, size 800, from 0, length 600 gives 0,
// which keeps the top left corner inside.
int clampInto(int at, int size, int from, int length) {
    return std::clamp(at, from, from + std::max(0, length - size));
}

} // namespace

WindowPlace reachablePlace(WindowPlace place, std::span<const ScreenArea> areas) {
    const ScreenArea* nearest = nullptr;
    long best = LONG_MAX;
    for (const ScreenArea& a : areas) {
        if (a.empty()) continue;
        if (grabbable(place, a)) return place;
        if (const long d = distance(place, a); d < best) {
            best = d;
            nearest = &a;
        }
    }
    if (!nearest) return place;
    place.left = clampInto(place.left, place.width, nearest->left, nearest->width);
    place.top = clampInto(place.top, place.height, nearest->top, nearest->height);
    return place;
}

} // namespace orv
