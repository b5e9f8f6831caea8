/*
 * Exercises UserInterface without a renderer: panels are loaded from resource text held in memory,
 * and values, events and refusals are checked through the model itself. The fixture supplies that
 * text, a registry with two control callbacks that append to `events`, and a catalogue tying panel
 * ids to resource ids. Its tests build their own UserInterface, since some need the catalogue and
 * one registers more callbacks before loading. A Recorder counts change notifications, and a
 * Diagnostics object captures what is logged about refused calls. The last test covers colour
 * escapes in text lines.
 */
#include "rt/UserInterface.h"
#include "rt/Color.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace orv {
namespace {

class MapSource : public ResourceSource {
  public:
    // std::less<> lets find() take a string_view directly, without building a std::string for the
    // lookup.
    std::map<std::string, std::string, std::less<>> files;
    std::optional<std::string> read(std::string_view file) const override {
        auto it = files.find(file);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

// Counts changes of a control and of the active control together, so an expected 0 also rules out
// a moved focus.
struct Recorder : UiObserver {
    int changes = 0;
    void controlChanged(int, int) override { ++changes; }
    void activeControlChanged(int, int) override { ++changes; }
};

// Collects Qt's log messages while it lives; Qt has one message handler per process.
class Diagnostics {
  public:
    // Qt takes a plain function pointer, so collect finds its object through s_current; that
    // allows one living Diagnostics at a time.
    Diagnostics() : m_previous(qInstallMessageHandler(&collect)) { s_current = this; }
    ~Diagnostics() {
        // The previous handler goes back first, so no later message reaches collect once s_current
        // is null.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    std::vector<std::string> lines;

  private:
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& text) {
        s_current->lines.push_back(std::string(context.category) + ": " + text.toStdString());
    }
    static inline Diagnostics* s_current = nullptr;
    QtMessageHandler m_previous;
};

class UserInterfaceTest : public ::testing::Test {
  protected:
    UserInterfaceTest() {
        // Control indices follow the order of the lines: in panel 1, GO is 0, LOG is 1 and N is 2.
        // The ControlRef constants in the tests rely on this, so a control inserted here shifts
        // them.
        source.files["a.uir"] = R"(panel 1 P "Panel" callback=OnPanel
  button GO "Go" callback=OnGo
  list LOG "Log"
  numeric N "N"
end
panel 2 BAD "Bad"
  button X "x" callback=Nobody
end
panel 3 Q "Other"
  numeric ONLY "Only"
end
panel 4 UNLISTED "Not in the catalogue"
  numeric N "N"
end
panel 5 LATER "Still to come" callback=Later
  menubar
    menu "File"
      item "Now" callback=OnItem item=0
      item "Later" callback=LaterItem item=1
    end
  end
  button SOON "Soon" callback=Later
end
panel 6 MIXED "A menu name on a control"
  button X "x" callback=LaterItem
end
panel 7 TEXTS "Value texts"
  string S "S"
end
)";
        // Just the two callbacks of panel 1 are registered here. A test that loads panel 5 has to
        // add OnItem, Later and LaterItem itself before LoadPanel looks the names up.
        callbacks.addControlCallback("OnPanel", [this](const UiEvent& e) {
            events.push_back(e);
            return 0;
        });
        callbacks.addControlCallback("OnGo", [this](const UiEvent& e) {
            events.push_back(e);
            return 0;
        });
    }
    MapSource source;
    CallbackRegistry callbacks;
    std::vector<UiEvent> events;
    // Panel ids 0, 1 and 2, as the generated headers would number them.
    static constexpr PanelResource kCatalogue[] = {
        {"a.uir", 1, "P"}, {"a.uir", 3, "Q"}, {"a.uir", 2, "BAD"}};
};

TEST_F(UserInterfaceTest, load_fails_for_a_missing_file_panel_or_callback) {
    UserInterface ui(source, callbacks);
    testing::internal::CaptureStderr();
    EXPECT_LT(ui.LoadPanel(0, "none.uir", 1), 0);
    EXPECT_LT(ui.LoadPanel(0, "a.uir", 9), 0);
    // Panel 2 exists, but its button names an unregistered callback, and that alone fails the
    // whole panel.
    EXPECT_LT(ui.LoadPanel(0, "a.uir", 2), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("panel 1 of none.uir: resource file not found"), std::string::npos);
    EXPECT_NE(err.find("panel 2 of a.uir: unknown callback Nobody of control X"),
              std::string::npos);
    // The failed loads leave the interface usable: another panel of the same file still gets a
    // handle.
    EXPECT_GT(ui.LoadPanel(0, "a.uir", 1), 0);
}

TEST_F(UserInterfaceTest, pending_callbacks_load_unbound_and_their_menu_items_stay_off_the_menu) {
    callbacks.addMenuCallback("OnItem", [](int) {});
    callbacks.addPending(CallbackKind::Control, "Later");
    callbacks.addPending(CallbackKind::Menu, "LaterItem");
    UserInterface ui(source, callbacks);
    int h = ui.LoadPanel(0, "a.uir", 5);
    ASSERT_GT(h, 0);
    // A pending name lets the panel load but binds nothing, which the model shows as callback id
    // -1.
    EXPECT_EQ(ui.panel(h).callbackId, -1);
    EXPECT_EQ(ui.control(h, 0).callbackId, -1) << "the button behaves as one without a callback";
    ASSERT_EQ(ui.panel(h).menuBar.size(), 1u);
    ASSERT_EQ(ui.panel(h).menuBar[0].children.size(), 1u);
    EXPECT_EQ(ui.panel(h).menuBar[0].children[0].label, "Now");

    testing::internal::CaptureStderr();
    EXPECT_LT(ui.LoadPanel(0, "a.uir", 6), 0);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("unknown callback LaterItem of control X"),
        std::string::npos)
        << "a pending menu callback does not cover a control";
}

TEST_F(UserInterfaceTest, events_reach_the_callbacks_named_by_the_resource) {
    UserInterface ui(source, callbacks);
    int h = ui.LoadPanel(0, "a.uir", 1);
    ui.fireControlEvent({h, ui.findControl(h, "GO"), EventKind::Commit, 0, 0});
    // Control -1 goes with an event of the panel itself; 130 comes back as data1.
    ui.firePanelEvent({h, -1, EventKind::RightClick, 130, 4});
    ui.SetActivePanel(h);
    ui.SetActiveCtrl(h, ui.findControl(h, "GO"));
    // A keystroke names no target, which is why the active panel and control are set first.
    ui.FakeKeystroke(0x0900);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::Commit);
    EXPECT_EQ(events[1].data1, 130);
    EXPECT_EQ(events[2].kind, EventKind::KeyPress);
    EXPECT_EQ(events[2].data1, 0x0900);
}

TEST_F(UserInterfaceTest, unchanged_values_notify_nobody_and_appends_keep_the_structure) {
    UserInterface ui(source, callbacks);
    Recorder rec;
    ui.addObserver(&rec);
    int h = ui.LoadPanel(0, "a.uir", 1);
    int n = ui.findControl(h, "N"), log = ui.findControl(h, "LOG");
    ui.SetCtrlVal(h, n, 5.0);
    ui.SetCtrlVal(h, n, 5.0);
    ui.SetCtrlAttribute(h, n, CtrlAttr::TextColor, int(colors::Red));
    ui.SetCtrlAttribute(h, n, CtrlAttr::TextColor, int(colors::Red));
    // Two changes, not four: the second 5.0 and the second Red find their value already in place.
    // Loading the panel added none, although the recorder was already attached.
    EXPECT_EQ(rec.changes, 2);

    auto structure = ui.control(h, log).structureRevision;
    ui.InsertListItem(h, log, -1, "one");
    ui.InsertListItem(h, log, -1, "two");
    // Appending with -1 leaves the revision alone because existing rows keep their place. The
    // insertion at 0 below moves "one" and "two" down a row, so it must change the revision.
    EXPECT_EQ(ui.control(h, log).structureRevision, structure);
    ui.InsertListItem(h, log, 0, "zero");
    EXPECT_NE(ui.control(h, log).structureRevision, structure);
    EXPECT_EQ(ui.GetLabelFromIndex(h, log, 0), "zero");
    // A count of -1 deletes from the index to the end, so zero, one, two shrinks to zero.
    ui.DeleteListItem(h, log, 1, -1);
    EXPECT_EQ(ui.GetNumListItems(h, log), 1);
}

TEST_F(UserInterfaceTest, a_text_of_the_same_length_is_taken_whole_when_any_character_differs) {
    UserInterface ui(source, callbacks);
    Recorder rec;
    ui.addObserver(&rec);
    int h = ui.LoadPanel(0, "a.uir", 7);
    const int s = 0;
    // Short texts are compared and copied by words; every length meets each way of doing it.
    for (std::size_t n = 1; n <= 24; ++n) {
        const std::string same(n, 'a');
        ui.ShowValue(h, s, 0, same);
        for (std::size_t at = 0; at < n; ++at) {
            SCOPED_TRACE("length " + std::to_string(n) + ", differing at " + std::to_string(at));
            // For n = 3 the texts are baa, aba and aab, so a comparison that misses any position
            // is caught.
            std::string other = same;
            other[at] = 'b';
            int before = rec.changes;
            ui.ShowValue(h, s, 0, other);
            EXPECT_EQ(ui.GetCtrlString(h, s), other);
            // Repeating the text must not notify. The two real changes, to `other` and back to
            // `same`, make up the 2 expected below.
            ui.ShowValue(h, s, 0, other);
            ui.SetCtrlVal(h, s, same);
            EXPECT_EQ(ui.GetCtrlString(h, s), same);
            EXPECT_EQ(rec.changes - before, 2) << "a change each time the text differs, no more";
        }
    }
}

TEST_F(UserInterfaceTest, refused_controls_change_nothing_and_say_why) {
    UserInterface ui(source, callbacks, kCatalogue);
    Recorder rec;
    ui.addObserver(&rec);
    // P is loaded first and gets handle 1, the number spelled out in the diagnostics below.
    int p = ui.LoadPanel(0, "a.uir", 1);
    ui.LoadPanel(0, "a.uir", 3);
    int gone = ui.LoadPanel(0, "a.uir", 4);
    ui.DiscardPanel(gone);
    // A ControlRef holds the position in kCatalogue, then the control's index: {1, 0} is ONLY of
    // panel Q, and {2, 0} is X of BAD, a panel that is not loaded.
    const ControlRef n{0, 2}, onlyOfQ{1, 0}, ofBad{2, 0};
    struct Case {
        const char* what;
        int panel;
        // Takes a bare index or a ControlRef. The latter keeps its panel, which is how {1, 0} is
        // refused on P although P has a control 0 of its own.
        ControlIndex control;
        std::string diagnostic;
    } cases[] = {
        {"handle 0", 0, 2, "no panel has handle 0 (control 2)"},
        {"negative handle", -3, 2, "no panel has handle -3 (control 2)"},
        {"handle never given", 99, 2, "no panel has handle 99 (control 2)"},
        {"discarded panel", gone, 0,
         "no panel has handle " + std::to_string(gone) + " (control 0)"},
        {"negative index", p, -1, "panel P (handle 1) has no control -1; it has 3"},
        {"index past the end", p, 3, "panel P (handle 1) has no control 3; it has 3"},
        {"constant of another panel", p, onlyOfQ, "Q::ONLY used with panel P (handle 1)"},
        {"constant whose panel is not loaded", ui.panelOf(ofBad), ofBad,
         "panel BAD is not loaded (control 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, so its line count starts at zero.
        Diagnostics log;
        ui.SetCtrlVal(c.panel, c.control, 5.0);
        ui.SetCtrlVal(c.panel, c.control, "text");
        ui.ShowValue(c.panel, c.control, 6.0, "6");
        ui.SetCtrlAttribute(c.panel, c.control, CtrlAttr::BackColor, int(colors::Red));
        ui.SetCtrlAttribute(c.panel, c.control, CtrlAttr::Label, "label");
        ui.SetCtrlIndex(c.panel, c.control, 1);
        ui.SetActiveCtrl(c.panel, c.control);
        ui.InsertListItem(c.panel, c.control, -1, "item");
        ui.ClearListCtrl(c.panel, c.control);
        ui.InsertTextBoxLine(c.panel, c.control, -1, "line");
        ui.ResetTextBox(c.panel, c.control, "a\nb");
        // The counter is not reset between cases, so a change let through by one case fails the
        // later ones as well.
        EXPECT_EQ(rec.changes, 0);
        EXPECT_EQ(ui.GetCtrlNumber(c.panel, c.control), 0);
        EXPECT_EQ(ui.GetCtrlString(c.panel, c.control), "");
        EXPECT_EQ(ui.GetNumListItems(c.panel, c.control), 0);
        EXPECT_EQ(ui.GetLabelFromIndex(c.panel, c.control, 0), "");
        // Even a refused lookup returns a control that can be read, one with an empty name.
        EXPECT_EQ(ui.control(c.panel, c.control).name, "");
        ASSERT_EQ(log.lines.size(), 16u);
        EXPECT_EQ(log.lines[0], "orvalet.panels: SetCtrlVal: " + c.diagnostic) << log.lines[0];
        EXPECT_NE(log.lines[15].find(c.diagnostic), std::string::npos) << log.lines[15];
    }
    EXPECT_EQ(ui.control(p, n).number, 0) << "the refused writes left P's field alone";
}

TEST_F(UserInterfaceTest, control_constants_find_the_handle_of_their_panel) {
    UserInterface ui(source, callbacks, kCatalogue);
    const ControlRef n{0, 2}, only{1, 0};
    // Q is loaded before P, so the handles run against the catalogue order and a lookup that
    // relied on load order would fail.
    int q = ui.LoadPanel(0, "a.uir", 3);
    int p = ui.LoadPanel(0, "a.uir", 1);
    int unlisted = ui.LoadPanel(0, "a.uir", 4);
    EXPECT_EQ(ui.panelOf(n), p);
    EXPECT_EQ(ui.panelOf(only), q);
    ui.SetCtrlVal(n, 7.0);
    ui.SetCtrlVal(q, only, 9.0);
    EXPECT_EQ(ui.GetCtrlNumber(p, n.index), 7.0);
    EXPECT_EQ(ui.GetCtrlNumber(only), 9.0);
    // Panel 4 has no catalogue entry, so it loads with id -1 and no ControlRef can name it.
    EXPECT_EQ(ui.panel(unlisted).id, -1);
    ui.DiscardPanel(p);
    EXPECT_EQ(ui.panelOf(n), 0);
    // Id 7 lies past the three catalogue entries and yields 0, the same answer as for the
    // discarded P.
    EXPECT_EQ(ui.panelHandle(7), 0);
}

TEST(ColorEscape, splits_colour_from_text_and_leaves_plain_lines_alone) {
    std::string line = colorEscape(0x007A00) + "hello";
    ColoredText ct = splitColorEscape(line);
    EXPECT_TRUE(ct.hasColor);
    EXPECT_EQ(ct.color, 0x007A00u);
    EXPECT_EQ(ct.text, "hello");
    // X, Y and Z are not hex digits, so the line does not count as coloured.
    EXPECT_FALSE(splitColorEscape("\033fgXYZ123 text").hasColor);
    EXPECT_FALSE(splitColorEscape("plain").hasColor);
    // Leading zeros are kept, giving six digits.
    EXPECT_EQ(rgbHex(0x0080FF), "0080FF");
}

} // namespace
} // namespace orv
