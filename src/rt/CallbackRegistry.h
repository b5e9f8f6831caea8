#pragma once
// Callbacks are bound by name: resource files name them, the console registers the names.

#include "rt/UiEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum class CallbackKind { Control, Menu };

class CallbackRegistry {
  public:
    void addControlCallback(std::string name, ControlCallback callback);
    void addMenuCallback(std::string name, MenuCallback callback);
    // A name the resources give a callback whose code is still to come. Loading leaves it
    // unbound instead of failing: the control behaves as one without a callback, and a menu
    // item stays off its menu until the code is registered.
    void addPending(CallbackKind kind, std::string name);
    bool isPending(CallbackKind kind, std::string_view name) const;

    int controlCallbackId(std::string_view name) const; // -1 when unknown
    int menuCallbackId(std::string_view name) const;

    int invokeControl(int id, const UiEvent& event) const;
    void invokeMenu(int id, int item) const;
    const std::string& controlCallbackName(int id) const { return m_control[id].name; }

  private:
    template <class F> struct Entry {
        std::string name;
        F function;
    };
    std::vector<Entry<ControlCallback>> m_control;
    std::vector<Entry<MenuCallback>> m_menu;
    std::vector<std::string> m_pendingControl;
    std::vector<std::string> m_pendingMenu;
};

} // namespace orv
