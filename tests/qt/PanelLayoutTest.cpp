// Lays out every panel of the console's resource files as the renderer shows it and checks that
// each text fits its control, that no two controls (or their labels) overlap and that every
// control lies inside its panel.
#include "rt/CallbackRegistry.h"
#include "rt/ResourceParser.h"
#include "rt/UserInterface.h"
#include "support/ConsoleFixture.h"
#include "ui/EmbeddedResources.h"
#include "ui/PanelId.h"
#include "ui/qt/ConsoleFont.h"
#include "ui/qt/QtRenderer.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orv {
namespace {

void addMenuNames(CallbackRegistry& callbacks, const std::vector<MenuItem>& items) {
    for (const MenuItem& mi : items) {
        if (!mi.callbackName.empty()) callbacks.addPending(CallbackKind::Menu, mi.callbackName);
        addMenuNames(callbacks, mi.children);
    }
}

// Every callback the files name, left unbound: the layout does not depend on them.
void addEveryCallback(CallbackRegistry& callbacks, const ResourceSource& resources) {
    std::set<std::string> files;
    for (const PanelResource& r : ui::kPanelResources)
        files.insert(r.file);
    for (const std::string& file : files) {
        const ResourceFile parsed = parseResourceFile(file, resources.read(file).value_or(""));
        ASSERT_TRUE(parsed.ok()) << file << ": " << parsed.error;
        for (const Panel& p : parsed.panels) {
            if (!p.callbackName.empty())
                callbacks.addPending(CallbackKind::Control, p.callbackName);
            for (const Control& c : p.controls)
                if (!c.callbackName.empty())
                    callbacks.addPending(CallbackKind::Control, c.callbackName);
            addMenuNames(callbacks, p.menuBar);
        }
    }
}

struct Box {
    std::string name;
    QRect rect;
};

std::string describe(const QRect& r) {
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height()) + ")";
}

// How much wider than the control its text is; 0 when it fits. Buttons and combo boxes keep
// room for their frame and arrow.
int textOverflow(const QWidget* w) {
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QSize need = fm.size(0, label->text());
        return std::max({0, need.width() - w->width(), need.height() - w->height()});
    }
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return std::max(0, fm.horizontalAdvance(button->text()) + 8 - w->width());
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        return std::max(0, widest + 28 - w->width());
    }
    return 0;
}

std::vector<std::string> layoutProblems(QtRenderer& renderer, const UserInterface& ui, int handle) {
    std::vector<std::string> problems;
    const Panel& p = ui.panel(handle);
    const QRect inside(0, 0, p.width, p.height);
    std::vector<Box> boxes;
    QWidget* surface = nullptr;
    for (int i = 0; i < int(p.controls.size()); ++i) {
        const Control& c = p.controls[i];
        QWidget* w = renderer.controlWidget(handle, i);
        if (!w || !c.visible || c.kind == ControlKind::Timer) continue;
        surface = w->parentWidget();
        boxes.push_back({c.name, w->geometry()});
        if (int over = textOverflow(w))
            problems.push_back(c.name + ": text " + std::to_string(over) + " px too wide");
    }
    if (surface) {
        // The controls' labels are the surface's other widgets.
        for (QObject* child : surface->children()) {
            auto* label = qobject_cast<QLabel*>(child);
            if (!label || label->isHidden()) continue;
            bool isControl = false;
            for (const Box& b : boxes)
                isControl = isControl || b.rect == label->geometry();
            if (!isControl)
                boxes.push_back(
                    {"label \"" + label->text().toStdString() + "\"", label->geometry()});
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!inside.contains(boxes[i].rect))
            problems.push_back(boxes[i].name + " " + describe(boxes[i].rect) +
                               " outside the panel " + describe(inside));
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].rect.intersects(boxes[j].rect))
                problems.push_back(boxes[i].name + " " + describe(boxes[i].rect) + " overlaps " +
                                   boxes[j].name + " " + describe(boxes[j].rect));
    }
    return problems;
}

// The layout holds for the font the console draws with; the other tests keep Qt's default.
struct ConsoleFontForTheTest {
    ConsoleFontForTheTest() { QApplication::setFont(consoleFont()); }
    ~ConsoleFontForTheTest() { QApplication::setFont(before); }
    const QFont before = QApplication::font();
};

// Panels whose layout is still to be mended; the test lists what it finds on them.
const std::set<std::string> kStillToFix = {};

// Shows one panel and checks it; a panel on the list still to fix is reported instead.
void expectWholeLayout(QtRenderer& renderer, UserInterface& ui, int handle,
                       const PanelResource& r) {
    SCOPED_TRACE(std::string(r.file) + " " + r.name);
    ui.DisplayPanel(handle);
    renderer.flush();
    const std::vector<std::string> problems = layoutProblems(renderer, ui, handle);
    std::string all;
    for (const std::string& s : problems)
        all += "\n  " + s;
    if (kStillToFix.count(r.name)) {
        EXPECT_FALSE(problems.empty()) << "mended: take it off the list";
        std::printf("still to fix: %s %s%s\n", r.file, r.name, all.c_str());
    } else {
        EXPECT_TRUE(problems.empty()) << all;
    }
}

TEST(PanelLayoutTest, every_panel_shows_its_texts_whole_and_its_controls_apart_inside_it) {
    const ConsoleFontForTheTest font;
    EmbeddedResourceSource resources;
    CallbackRegistry callbacks;
    addEveryCallback(callbacks, resources);
    UserInterface ui{resources, callbacks};
    QtRenderer renderer{ui};
    for (const PanelResource& r : ui::kPanelResources) {
        const int handle = ui.LoadPanel(0, r.file, r.resourceId);
        ASSERT_GE(handle, 0) << r.name;
        expectWholeLayout(renderer, ui, handle, r);
        ui.DiscardPanel(handle);
    }
}

// After start-up the labels and titles the databases give (APID groups, table entries, units)
// stand in the panels; they must fit as well.
using StartedPanelLayoutTest = test::ConsoleFixture;

TEST_F(StartedPanelLayoutTest, every_panel_of_a_started_console_shows_its_texts_whole) {
    const ConsoleFontForTheTest font;
    start();
    QtRenderer renderer{ui()};
    for (int id = 0; id < ui::kPanelIdCount; ++id) {
        // The splash panel is gone by now; the test above checks it.
        const int handle = panel(ui::PanelId(id));
        if (handle > 0) expectWholeLayout(renderer, ui(), handle, ui::kPanelResources[id]);
    }
}

} // namespace
} // namespace orv
