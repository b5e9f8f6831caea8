#pragma once
// Events that the model hands to callbacks, and the callbacks' signatures.

#include <functional>

namespace orv {

enum class EventKind {
    Commit,          // the operator committed a control: pressed a button, toggled a switch, ...
    ValueChanged,    // a value changed without commit (typing)
    KeyPress,        // data1 = key code (see KeyCodes.h)
    LeftClick,       // data1 = y, data2 = x, relative to the panel
    RightClick,      // data1 = y, data2 = x, relative to the panel
    LeftDoubleClick, // data1 = y, data2 = x, relative to the panel
    Close,           // the panel's close box (event code 11 of the run-time)
    Timer,           // a timer control's period has passed
    Discard,
};

struct UiEvent {
    int panel = -1;
    int control = -1; // -1 for panel events
    EventKind kind = EventKind::Commit;
    int data1 = 0;
    int data2 = 0;
};

using ControlCallback = std::function<int(const UiEvent&)>;
using MenuCallback = std::function<void(int item)>;

} // namespace orv
