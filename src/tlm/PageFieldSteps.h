#pragma once
// The field steps every page row takes, inline: a packet takes them some five hundred times.
// Fields without a panel (a page not loaded) are left alone.

#include "app/Services.h"
#include "tlm/PageEngine.h"

namespace orv {

inline PageEngine::Field PageEngine::field(FieldRef f) const {
    return Field{m_services.panel(f.panel), f.control};
}

inline void PageEngine::show(Field f, double number, std::string_view text) {
    if (f.panel <= 0 || f.control < 0) return;
    m_services.ui().ShowValue(f.panel, f.control, number, text);
}

inline void PageEngine::setBack(Field f, Rgb colour) {
    if (f.panel <= 0 || f.control < 0) return;
    m_services.ui().SetCtrlAttribute(f.panel, f.control, CtrlAttr::BackColor, int(colour));
}

inline Rgb PageEngine::backOf(Field f) const {
    if (f.panel <= 0 || f.control < 0) return colors::White;
    return m_services.ui().control(f.panel, f.control).backColor;
}

inline std::string_view PageEngine::labelOf(Field f) const {
    if (f.panel <= 0 || f.control < 0) return {};
    return m_services.ui().control(f.panel, f.control).label;
}

} // namespace orv
