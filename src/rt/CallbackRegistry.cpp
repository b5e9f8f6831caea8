/*
 * Keeps two tables that tie callback names to functions, one for controls and one for menus, and
 * calls the functions by number. An id is an entry's place in its table; entries are replaced or
 * appended but not removed, so an id once looked up stays good. Pending names sit in separate
 * lists and get no id.
 */
#include "rt/CallbackRegistry.h"

#include <algorithm>

namespace orv {

namespace {
template <class V> int findByName(const V& entries, std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return int(i);
    return -1;
}
} // namespace

void CallbackRegistry::addControlCallback(std::string name, ControlCallback callback) {
    // Registering a known name again swaps the function and keeps the id, so holders of that id
    // reach the new code.
    int existing = findByName(m_control, name);
    if (existing >= 0)
        m_control[existing].function = std::move(callback);
    else
        m_control.push_back({std::move(name), std::move(callback)});
}

void CallbackRegistry::addMenuCallback(std::string name, MenuCallback callback) {
    int existing = findByName(m_menu, name);
    if (existing >= 0)
        m_menu[existing].function = std::move(callback);
    else
        m_menu.push_back({std::move(name), std::move(callback)});
}

void CallbackRegistry::addPending(CallbackKind kind, std::string name) {
    (kind == CallbackKind::Control ? m_pendingControl : m_pendingMenu).push_back(std::move(name));
}

bool CallbackRegistry::isPending(CallbackKind kind, std::string_view name) const {
    const auto& names = kind == CallbackKind::Control ? m_pendingControl : m_pendingMenu;
    return std::find(names.begin(), names.end(), name) != names.end();
}

int CallbackRegistry::controlCallbackId(std::string_view name) const {
    return findByName(m_control, name);
}

int CallbackRegistry::menuCallbackId(std::string_view name) const {
    return findByName(m_menu, name);
}

int CallbackRegistry::invokeControl(int id, const UiEvent& event) const {
    // An id of -1 from a failed lookup, or an entry with an empty function, gives 0 and calls
    // nothing.
    if (id < 0 || id >= int(m_control.size()) || !m_control[id].function) return 0;
    return m_control[id].function(event);
}

void CallbackRegistry::invokeMenu(int id, int item) const {
    if (id < 0 || id >= int(m_menu.size()) || !m_menu[id].function) return;
    m_menu[id].function(item);
}

} // namespace orv
