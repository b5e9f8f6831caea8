/*
 * Compares the callback names in the panel resource files with the names the console registers.
 * Each resource file is parsed once, and the names on panels, controls and menu items are
 * collected together with the place they came from. The check runs both ways: a name must be
 * registered or listed as pending, and a pending entry must still be unregistered and still be
 * named by a resource.
 */
#include "rt/ResourceParser.h"
#include "support/ConsoleFixture.h"
#include "ui/PendingCallbacks.h"

#include <algorithm>
#include <set>
#include <span>

namespace orv::test {
namespace {

// A callback name in the resources, and where: "orval.uir STEU ISTEU12V_DESC".
struct Named {
    CallbackKind kind;
    std::string name;
    std::string where;
};

// Goes down through submenus and passes the same place along, so a nested item is reported by its
// panel and its own label, not by the path of menus above it.
void addMenu(const std::vector<MenuItem>& items, const std::string& where,
             std::vector<Named>& out) {
    for (const MenuItem& mi : items) {
        if (!mi.callbackName.empty())
            out.push_back({CallbackKind::Menu, mi.callbackName, where + " \"" + mi.label + "\""});
        addMenu(mi.children, where, out);
    }
}

std::vector<Named> namedByTheResources(const ResourceSource& source) {
    // A set, because several panels can come from one file and its names should be collected once.
    std::set<std::string> files;
    for (const PanelResource& r : ui::kPanelResources)
        files.insert(r.file);
    std::vector<Named> out;
    for (const std::string& file : files) {
        ResourceFile rf = parseResourceFile(file, source.read(file).value_or(""));
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The
        // remaining files are still read after a failure.
        EXPECT_TRUE(rf.ok()) << file << ": " << rf.error;
        for (const Panel& p : rf.panels) {
            const std::string where = file + " " + p.name;
            if (!p.callbackName.empty())
                out.push_back({CallbackKind::Control, p.callbackName, where});
            for (const Control& c : p.controls)
                if (!c.callbackName.empty())
                    out.push_back({CallbackKind::Control, c.callbackName, where + " " + c.name});
            addMenu(p.menuBar, where, out);
        }
    }
    return out;
}

class PanelCallbacksTest : public ConsoleFixture {};

TEST_F(PanelCallbacksTest, every_callback_the_resources_name_is_registered_or_declared_pending) {
    const CallbackRegistry& registry = makeConsole().callbacks();
    const std::vector<Named> named = namedByTheResources(m_resources);
    // With an empty list the loop below would pass without checking a single name.
    ASSERT_FALSE(named.empty());
    auto registered = [&](CallbackKind kind, std::string_view name) {
        return (kind == CallbackKind::Control ? registry.controlCallbackId(name)
                                              : registry.menuCallbackId(name)) >= 0;
    };
    for (const Named& n : named)
        EXPECT_TRUE(registered(n.kind, n.name) || registry.isPending(n.kind, n.name))
            << n.where << " names " << n.name
            << ", which is neither registered nor in src/ui/PendingCallbacks.h";

    // Keeps the pending lists from going stale. The kind is compared along with the name, so a
    // menu callback does not excuse a control entry of the same name.
    auto checkList = [&](CallbackKind kind, std::span<const PendingCallback> pending) {
        for (const PendingCallback& p : pending) {
            EXPECT_FALSE(registered(kind, p.name))
                << p.name << " is registered now: its line leaves src/ui/PendingCallbacks.h";
            EXPECT_TRUE(
                std::any_of(named.begin(), named.end(),
                            [&](const Named& n) { return n.kind == kind && n.name == p.name; }))
                << p.name << " is pending, but no resource names it";
        }
    };
    checkList(CallbackKind::Control, kPendingControlCallbacks);
    checkList(CallbackKind::Menu, kPendingMenuCallbacks);
}

} // namespace
} // namespace orv::test
