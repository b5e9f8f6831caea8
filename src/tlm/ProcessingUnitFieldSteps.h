#pragma once
// The field steps every housekeeping row takes, inline: a packet takes them some five hundred
// times. Fields without a panel (a page not loaded) are left alone.

#include "app/Services.h"
#include "tlm/ProcessingUnitPages.h"

namespace orv {

inline void ProcessingUnitPages::show(Field f, double number, std::string_view text) {
    if (f.panel <= 0 || f.control < 0) return;
    m_services.ui().ShowValue(f.panel, f.control, number, text);
}

inline void ProcessingUnitPages::setBack(Field f, Rgb colour) {
    if (f.panel <= 0 || f.control < 0) return;
    m_services.ui().SetCtrlAttribute(f.panel, f.control, CtrlAttr::BackColor, int(colour));
}

inline Rgb ProcessingUnitPages::backOf(Field f) const {
    if (f.panel <= 0 || f.control < 0) return colors::White;
    return m_services.ui().control(f.panel, f.control).backColor;
}

} // namespace orv
