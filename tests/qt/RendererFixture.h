#pragma once
// A console of two panels (a main window with a menu bar and one child panel) shown through the
// Qt renderer; every callback records the event and what the model held when it ran.

#include "rt/CallbackRegistry.h"
#include "rt/ResourceSource.h"
#include "rt/UserInterface.h"
#include "ui/qt/QtRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {

struct SeenEvent {
    UiEvent event;
    std::string commandLine; // text of the command line when the callback ran
    double record = 0;       // position of the record switch when the callback ran
};

class RendererFixture : public ::testing::Test {
  protected:
    RendererFixture() {
        for (const char* name :
             {"Main_Panel", "Hide_Panel", "CmdLine", "Record_Switch", "Select_Cmd"})
            callbacks.addControlCallback(name, [this](const UiEvent& e) { return seen(e); });
        callbacks.addMenuCallback("Menu_Callback", [this](int item) { menuItems.push_back(item); });
        mainPanel = ui.LoadPanel(0, "console.uir", 1);
        status = ui.LoadPanel(mainPanel, "console.uir", 2);
        count = ui.findControl(status, "COUNT");
        commandLine = ui.findControl(status, "CMDLINE");
        recordSwitch = ui.findControl(status, "RECORD");
        log = ui.findControl(status, "LOG");
        raw = ui.findControl(status, "RAW");
        commands = ui.findControl(status, "CMDS");
        ui.DisplayPanel(mainPanel);
        ui.DisplayPanel(status);
        renderer.flush();
    }

    int seen(const UiEvent& e) {
        events.push_back(
            {e, ui.GetCtrlString(status, commandLine), ui.GetCtrlNumber(status, recordSwitch)});
        if (onEvent) onEvent(e);
        return 0;
    }

    std::vector<SeenEvent> eventsOf(EventKind kind) const {
        std::vector<SeenEvent> out;
        for (const SeenEvent& s : events)
            if (s.event.kind == kind) out.push_back(s);
        return out;
    }

    DirectoryResourceSource resources{ORV_QT_FIXTURES};
    CallbackRegistry callbacks;
    UserInterface ui{resources, callbacks};
    QtRenderer renderer{ui};
    std::vector<SeenEvent> events;
    std::vector<int> menuItems;
    std::function<void(const UiEvent&)> onEvent;
    int mainPanel = -1, status = -1;
    int count = -1, commandLine = -1, recordSwitch = -1, log = -1, raw = -1, commands = -1;
};

} // namespace orv
