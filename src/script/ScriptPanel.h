#pragma once
// The operator's controls around the script runner: the four script buttons, a click on the
// command database listing that types the command's name, and the three views that show a
// long list row whole.

#include "rt/UiEvent.h"
#include "ui/PanelId.h"

#include <string>

namespace orv {

class ScriptRunner;
class Services;

class ScriptPanel {
  public:
    ScriptPanel(Services& services, ScriptRunner& runner)
        : m_services(services), m_runner(runner) {}

    int button_cancel(const UiEvent& event);
    int button_go(const UiEvent& event);
    int button_wait(const UiEvent& event);
    int button_start(const UiEvent& event);
    int selectCmd(const UiEvent& event);
    int logView(const UiEvent& event);
    int cvView(const UiEvent& event);

  private:
    // Shows a row in a view panel's text field, the colour escape dropped.
    void showInView(ui::PanelId view, int viewControl, std::string text);
    // A right click on a list: its selected row in a view.
    int showRowOf(const UiEvent& event, int listPanel, int list, ui::PanelId view, int viewControl);

    Services& m_services;
    ScriptRunner& m_runner;
};

} // namespace orv
