#pragma once
// Display configurations: which panels are shown and where, captured into one record, saved to
// a ".srd" file and recalled from one (the menu's save and recall items, and the script's page
// line). Recalling changes only positions, visibility and the main window's place, size and state.

#include "app/DisplayRecall.h"
#include "ui/DisplayConfiguration.h"

#include <string>
#include <string_view>

namespace orv {

class Services;

class DisplayLayouts : public DisplayRecall {
  public:
    explicit DisplayLayouts(Services& services) : m_services(services) {}

    void registerCallbacks();
    // The start-up capture: the first save only records the layout, without a dialog.
    void captureAtStartUp() { capture(); }

    void SaveDisplay(int item);
    void RecallDisplay(int item) { recall({}); }
    // Recalls `fileName` (below the mission directory, or absolute) when it exists, otherwise
    // what the operator picks in the file dialog. False when nothing was recalled.
    bool recall(std::string_view fileName);
    bool recallDisplay(std::string_view fileName) override { return recall(fileName); }

    const DisplayConfiguration& record() const { return m_record; }

  private:
    void capture();
    void apply();
    void applyTriple(int triple);
    void applyMainWindow();

    Services& m_services;
    DisplayConfiguration m_record;
};

} // namespace orv
