#pragma once
// The SHOW lines of the transcript: how a panel and its controls are printed, and the value a
// control shows, which the waiting verbs compare with the one the script expects.

#include "rt/Color.h"
#include "rt/Panel.h"

#include <cstdio>
#include <string>

namespace orv {

// Numbers as numbers, texts quoted, lists "items=N" and text boxes "lines=N".
std::string shownValue(const Control& c);
// Strings, fixed texts and buttons show their text.
bool showsText(const Control& c);

// The items of a list or the lines of a text box: their count, and item i as shown (its text
// without a colour escape, and its colour).
std::size_t shownItemCount(const Control& c);
ColoredText shownItem(const Control& c, std::size_t i);

// The panel's own line, then every control.
void printPanel(std::FILE* out, const Panel& p);
// The control's line, then one line per item of a list or line of a text box.
void printControl(std::FILE* out, const Panel& p, const Control& c);

} // namespace orv
