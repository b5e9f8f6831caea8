#pragma once
// The callbacks the panel resources name whose code is still to come, with the feature that will
// provide each. The console declares them pending, so their controls load without a callback;
// a name neither registered nor listed here still stops the start-up. A test compares this list
// with the resources and the registered names: whoever registers one of these removes its line.

#include "rt/CallbackRegistry.h"

#include <array>
#include <string_view>

namespace orv {

struct PendingCallback {
    std::string_view name;
    std::string_view feature; // what will provide it
};

// Callbacks of controls and panels: every one has its code.
inline constexpr std::array<PendingCallback, 0> kPendingControlCallbacks{};

// Callbacks of menu items: every one has its code.
inline constexpr std::array<PendingCallback, 0> kPendingMenuCallbacks{};

inline void declarePendingCallbacks(CallbackRegistry& registry) {
    for (const PendingCallback& p : kPendingControlCallbacks)
        registry.addPending(CallbackKind::Control, std::string(p.name));
    for (const PendingCallback& p : kPendingMenuCallbacks)
        registry.addPending(CallbackKind::Menu, std::string(p.name));
}

} // namespace orv
