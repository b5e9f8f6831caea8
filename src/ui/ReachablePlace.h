#pragma once
// Keeps a window where the operator can grab it: a layout saved on a larger desktop must not put
// a page where no screen shows it.

#include "rt/UserInterface.h"

#include <span>

namespace orv {

struct WindowPlace {
    int top = 0, left = 0, width = 0, height = 0;
};

// The place itself when a strip along its top (where the title bar is) lies enough inside one of
// the areas; otherwise the place moved into the nearest area, as far as it fits. No areas: the
// place as it is.
WindowPlace reachablePlace(WindowPlace place, std::span<const ScreenArea> areas);

} // namespace orv
