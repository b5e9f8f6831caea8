/*
 * Finds the console fields behind the points of each declared page, and turns a field into the
 * text and the limit word shown for it. pageColumns() returns pointers into the console's model
 * rather than values, so one result can be read again after later frames, but not once the console
 * is gone.
 */
#include "tools/decode/PageColumns.h"

#include "console/Console.h"
#include "tlm/DeclaredPoints.h"

#include <charconv>
#include <cmath>

namespace orv::decode {

std::vector<PageColumns> pageColumns(Console& console) {
    std::vector<PageColumns> pages;
    const UserInterface& ui = console.ui();
    for (const DeclaredPage& page : declaredPages()) {
        PageColumns columns{page.apid, page.name, {}};
        for (const PageRow& row : page.rows) {
            // Points read only for another row's procedure have no field of their own.
            if (row.fields.n == 0) continue;
            const FieldRef& f = row.fields.f[0];
            const int handle = console.panel(f.panel);
            if (handle <= 0) continue;
            columns.points.push_back(
                {row.mnemonic, &ui.panel(handle), &ui.control(handle, f.control)});
        }
        // A page whose rows were all skipped still gets its entry, with no points.
        pages.push_back(std::move(columns));
    }
    return pages;
}

void appendShownValue(std::string& out, const Control& c) {
    if (showsText(c)) {
        out += c.text;
        return;
    }
    char buf[64];
    const double v = c.number;
    // Fixed decimals, none for a field without a precision, as the renderer's number fields.
    const auto r = std::isfinite(v)
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                                       c.precision < 0 ? 0 : c.precision)
                       : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so r.ptr marks the end: 3.14159 with precision 2 appends the
    // four characters 3.14.
    out.append(buf, r.ptr);
}

std::string_view limitState(Rgb background) {
    switch (background) {
    case colors::Red:
        return "red";
    case colors::Yellow:
        return "yellow";
    case colors::Stale:
        return "stale";
    default:
        return "nominal";
    }
}

} // namespace orv::decode
