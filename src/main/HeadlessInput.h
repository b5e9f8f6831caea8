#pragma once
// A value put into a control the way an operator puts it there — typed into a field, chosen in a
// ring or a list, a switch set — followed by the events the Qt renderer sends on commit, so that
// the control's callback sees what it sees under the keyboard and the mouse.

#include <string>
#include <string_view>

namespace orv {

class UserInterface;

// Returns why the control takes no such value (nothing changed then), or an empty text.
std::string enterValue(UserInterface& ui, int panel, int control, std::string_view value);

// A switch set to a position and committed, whatever its state.
void commitSwitch(UserInterface& ui, int panel, int control, bool on);

} // namespace orv
