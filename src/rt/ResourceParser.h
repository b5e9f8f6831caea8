#pragma once
// Reads the text form of a panel resource file into panel templates.
//
//   panel ID NAME "Title" [top=N left=N width=N height=N callback=NAME bg=RRGGBB visible=0|1]
//     menubar
//       menu "Title"
//         item "Label" callback=NAME item=N [key=Ctrl+S]
//         menu "Submenu" ... end
//       end
//     end
//     KIND NAME "Label" [top= left= width= height= callback= value= precision= color= bg=
//                        on= bold= visible= dimmed= maxlen= items="a|b|c" period= indicator=]
//
// indicator=1 marks a field that shows a value (read-only, right-aligned).
//   end
//
// KIND is numeric, string, textbox, list, lamp, switch, button, ring, chart, text or timer.
// Blank lines are ignored and '#' outside quotes starts a comment; "\n", "\"" and "\\" work in
// quotes.

#include "rt/Panel.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct ResourceFile {
    std::string name;
    std::vector<Panel> panels; // templates: handles are given by LoadPanel
    std::string error;         // empty when the file parsed; else "line N: why"
    bool ok() const { return error.empty(); }
};

ResourceFile parseResourceFile(std::string_view fileName, std::string_view text);

} // namespace orv
