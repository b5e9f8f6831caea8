#pragma once
// Key codes of key-press events on controls. The high byte carries the key; the command line
// reacts to Enter, Escape, Up and F12 and ignores the two codes faked after menus and hiding.

namespace orv::keys {
inline constexpr int Enter = 0x0500;
inline constexpr int Escape = 0x0300;
inline constexpr int Up = 0x0600;
inline constexpr int F12 = 0x1A00;
inline constexpr int AfterMenu = 0x0C00; // faked on the command line after a menu item
inline constexpr int AfterHide = 0x0900; // faked after hiding or printing a panel
} // namespace orv::keys
