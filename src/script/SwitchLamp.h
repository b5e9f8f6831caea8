#pragma once
// The lamps of the command panel that show a script switch (bad checksum, sequence recording):
// lit in the switch's colour on black while it is on, all grey while it is off.

#include "app/Services.h"
#include "ui/panels/Cmdbox.h"

namespace orv {

inline void showSwitchLamp(Services& services, ui::Ctrl<ui::PanelId::CMDPANEL> lamp, bool on,
                           Rgb onColor) {
    if (!services.isLoaded(ui::PanelId::CMDPANEL)) return;
    UserInterface& ui = services.ui();
    ui.SetCtrlAttribute(lamp, CtrlAttr::OnColor, int(on ? onColor : colors::PanelGray));
    ui.SetCtrlAttribute(lamp, CtrlAttr::BackColor, int(on ? colors::Black : colors::PanelGray));
    ui.SetCtrlVal(lamp, on ? 1.0 : 0.0);
}

} // namespace orv
