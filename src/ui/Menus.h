#pragma once
// The main window's menus, which show a hidden panel or hide a shown one, and the shared panel
// callbacks: hiding, printing and clearing.

#include "rt/UiEvent.h"
#include "ui/PanelId.h"

#include <span>

namespace orv {

class Services;

class Menus {
  public:
    explicit Menus(Services& services) : m_services(services) {}

    void registerCallbacks();

    // Shows a hidden panel or hides a shown one; `normalState` brings a minimised page back at
    // its normal size, both when hiding and when showing.
    void toggle(ui::PanelId panel, bool normalState);

    int Hide_Panel(const UiEvent& event);
    int ClearArr(const UiEvent& event);
    void Print(int item);
    void RevisionDate(int item);

  private:
    struct Table {
        std::span<const ui::PanelId> items;
        bool normalState;  // the window state is set to normal when toggling
        bool onlyFirstTwo; // ... but only for the first two items
        bool reactivate;   // the command line is made active afterwards
    };
    void menu(const Table& table, int item);
    void reactivate(int keyCode);

    Services& m_services;
};

} // namespace orv
