#include "main/HeadlessInput.h"

#include "rt/KeyCodes.h"
#include "rt/UserInterface.h"

#include <charconv>

namespace orv {

namespace {

bool parseNumber(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The item of a ring or list: its place, from 0, or its label.
int itemIndex(const Control& c, std::string_view value) {
    double n = 0;
    if (parseNumber(value, n))
        return n >= 0 && n < double(c.items.size()) && n == int(n) ? int(n) : -1;
    for (std::size_t i = 0; i < c.items.size(); ++i)
        if (splitColorEscape(c.items[i].label).text == value) return int(i);
    return -1;
}

std::string refusal(const Control& c) {
    switch (c.kind) {
    case ControlKind::Button:
        return "is a button (use :click)";
    case ControlKind::Lamp:
    case ControlKind::TextMessage:
    case ControlKind::TextBox:
    case ControlKind::Chart:
    case ControlKind::Timer:
        return "is an indicator";
    case ControlKind::Numeric:
        // The renderer makes a number without a callback read-only.
        if (c.callbackId < 0) return "is an indicator";
        break;
    default:
        break;
    }
    if (c.indicator) return "is an indicator";
    if (!c.visible) return "is hidden";
    if (c.dimmed) return "is dimmed";
    return {};
}

void commit(UserInterface& ui, int panel, int control) {
    ui.fireControlEvent(UiEvent{panel, control, EventKind::Commit, 0, 0});
}

} // namespace

void commitSwitch(UserInterface& ui, int panel, int control, bool on) {
    ui.SetCtrlVal(panel, control, on ? 1.0 : 0.0);
    commit(ui, panel, control);
}

std::string enterValue(UserInterface& ui, int panel, int control, std::string_view value) {
    const Control& c = ui.control(panel, control);
    if (std::string why = refusal(c); !why.empty()) return why;
    switch (c.kind) {
    case ControlKind::Numeric: {
        double number = 0;
        if (!parseNumber(value, number)) return "takes a number";
        ui.SetCtrlVal(panel, control, number);
        commit(ui, panel, control);
        return {};
    }
    case ControlKind::String:
        // Typing goes into the model key by key; Enter is offered to the callback as a key first
        // and commits only when the callback leaves it.
        ui.SetCtrlVal(panel, control, value);
        if (ui.fireControlEvent(UiEvent{panel, control, EventKind::KeyPress, keys::Enter, 0}) ==
                0 &&
            ui.isValid(panel))
            commit(ui, panel, control);
        return {};
    case ControlKind::Switch:
        if (value != "on" && value != "off" && value != "1" && value != "0")
            return "takes on or off";
        commitSwitch(ui, panel, control, value == "on" || value == "1");
        return {};
    case ControlKind::Ring:
    case ControlKind::List: {
        // A ring commits when an item is chosen; a list when Enter is pressed on its selection.
        int index = itemIndex(c, value);
        if (index < 0) return "has no such item";
        ui.SetCtrlIndex(panel, control, index);
        commit(ui, panel, control);
        return {};
    }
    default:
        return "is an indicator";
    }
}

} // namespace orv
