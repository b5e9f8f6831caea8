#pragma once
// The points of every page declared on the page engine, each found as the console's model
// holds its first field: what orvalet-decode writes in a point's columns.

#include "rt/Color.h"
#include "rt/Panel.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {
class Console;
}

namespace orv::decode {

struct PointColumn {
    std::string_view name; // the row's mnemonic
    const Panel* panel = nullptr;
    const Control* control = nullptr; // the row's first field
};

struct PageColumns {
    int apid = 0;
    std::string_view page;
    std::vector<PointColumn> points; // in the order the page decodes them
};

std::vector<PageColumns> pageColumns(Console& console);

// Strings and fixed texts show their text, every other field a number.
inline bool showsText(const Control& c) {
    return c.kind == ControlKind::String || c.kind == ControlKind::TextMessage;
}
// The value as the page shows it: a number with the field's decimals, as the screen writes it,
// a text as it is.
void appendShownValue(std::string& out, const Control& c);
// The limit state the field's background shows: nominal, yellow, red or stale.
std::string_view limitState(Rgb background);

} // namespace orv::decode
