#pragma once
// The font the panels' sizes are laid out for (scripts/deps installs it). The console, its
// screenshots and the layout check all draw with it, so a text that fits in one fits in all.

#include <QFont>

namespace orv {

inline QFont consoleFont() {
    return QFont("DejaVu Sans", 10);
}

} // namespace orv
