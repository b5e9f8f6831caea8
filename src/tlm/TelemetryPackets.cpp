/*
 * Connects callback names to the raw views and the APID counters, so that an event on their panels
 * reaches the member function that handles it. The handlers keep a pointer to this object, which
 * must therefore outlive their use.
 */
#include "tlm/TelemetryPackets.h"

#include "app/Services.h"

namespace orv {

void TelemetryPackets::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    auto add = [&](const char* name, int (RawViews::*f)(const UiEvent&)) {
        // f is copied into the handler, since it is gone once add returns.
        r.addControlCallback(name, [this, f](const UiEvent& e) { return (m_views.*f)(e); });
    };
    add("DisplayTo", &RawViews::DisplayTo);
    add("DisplayApid", &RawViews::DisplayApid);
    add("SwapOnOFF", &RawViews::SwapOnOFF);
    add("displayStartStop", &RawViews::displayStartStop);
    add("ClearReceive", &RawViews::ClearReceive);
    add("All_Apids", &RawViews::All_Apids);
    add("ApidChange", &RawViews::ApidChange);
    add("ClearApid", &RawViews::ClearApid);
    r.addControlCallback("ClearApidCounts",
                         [this](const UiEvent& e) { return m_counters.ClearApidCounts(e); });
    r.addControlCallback("ClearSelectedApidCounts", [this](const UiEvent& e) {
        return m_counters.ClearSelectedApidCounts(e);
    });
}

} // namespace orv
