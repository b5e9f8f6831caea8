#pragma once
// The quick-command panel: sixteen stored command lines, each run by the button beside it, and
// saved to a file of the operator's choosing when a field is edited.

#include "rt/UiEvent.h"
#include "script/QuickCommandFile.h"
#include "ui/PanelId.h"

#include <array>
#include <string>

namespace orv {

class Services;

class QuickCommandPanel : public QuickCommandFile {
  public:
    static constexpr int kFields = 16;

    explicit QuickCommandPanel(Services& services) : m_services(services) {}

    void registerCallbacks();
    // Reads the sixteen lines of a file (a path below the mission directory, or absolute) into
    // the fields and names the file in the title; false when it cannot be opened.
    bool load(const std::string& path) override;

    int CommandPanel(const UiEvent& event);
    int CommandStr(const UiEvent& event);

  private:
    ui::Ctrl<ui::PanelId::QUICKCMD> fieldControl(int field) const;
    int fieldOfButton(int control) const;
    void setTitleFromPath(const std::string& path);

    Services& m_services;
};

} // namespace orv
