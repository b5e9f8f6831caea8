#include "rt/UserInterface.h"
#include "rt/Color.h"

#include <gtest/gtest.h>

#include <map>

namespace orv {
namespace {

class MapSource : public ResourceSource {
  public:
    std::map<std::string, std::string, std::less<>> files;
    std::optional<std::string> read(std::string_view file) const override {
        auto it = files.find(file);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

struct Recorder : UiObserver {
    int changes = 0;
    void controlChanged(int, int) override { ++changes; }
};

class UserInterfaceTest : public ::testing::Test {
  protected:
    UserInterfaceTest() {
        source.files["a.uir"] = R"(panel 1 P "Panel" callback=OnPanel
  button GO "Go" callback=OnGo
  list LOG "Log"
  numeric N "N"
end
panel 2 BAD "Bad"
  button X "x" callback=Nobody
end
)";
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
};

TEST_F(UserInterfaceTest, load_fails_for_a_missing_file_panel_or_callback) {
    UserInterface ui(source, callbacks);
    testing::internal::CaptureStderr();
    EXPECT_LT(ui.LoadPanel(0, "none.uir", 1), 0);
    EXPECT_LT(ui.LoadPanel(0, "a.uir", 9), 0);
    EXPECT_LT(ui.LoadPanel(0, "a.uir", 2), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("panel 1 of none.uir: resource file not found"), std::string::npos);
    EXPECT_NE(err.find("panel 2 of a.uir: unknown callback Nobody of control X"),
              std::string::npos);
    EXPECT_GT(ui.LoadPanel(0, "a.uir", 1), 0);
}

TEST_F(UserInterfaceTest, events_reach_the_callbacks_named_by_the_resource) {
    UserInterface ui(source, callbacks);
    int h = ui.LoadPanel(0, "a.uir", 1);
    ui.fireControlEvent({h, ui.findControl(h, "GO"), EventKind::Commit, 0, 0});
    ui.firePanelEvent({h, -1, EventKind::RightClick, 130, 4});
    ui.SetActivePanel(h);
    ui.SetActiveCtrl(h, ui.findControl(h, "GO"));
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
    EXPECT_EQ(rec.changes, 2);

    auto structure = ui.control(h, log).structureRevision;
    ui.InsertListItem(h, log, -1, "one");
    ui.InsertListItem(h, log, -1, "two");
    EXPECT_EQ(ui.control(h, log).structureRevision, structure);
    ui.InsertListItem(h, log, 0, "zero");
    EXPECT_NE(ui.control(h, log).structureRevision, structure);
    EXPECT_EQ(ui.GetLabelFromIndex(h, log, 0), "zero");
    ui.DeleteListItem(h, log, 1, -1);
    EXPECT_EQ(ui.GetNumListItems(h, log), 1);
}

TEST(ColorEscape, splits_colour_from_text_and_leaves_plain_lines_alone) {
    std::string line = colorEscape(0x007A00) + "hello";
    ColoredText ct = splitColorEscape(line);
    EXPECT_TRUE(ct.hasColor);
    EXPECT_EQ(ct.color, 0x007A00u);
    EXPECT_EQ(ct.text, "hello");
    EXPECT_FALSE(splitColorEscape("\033fgXYZ123 text").hasColor);
    EXPECT_FALSE(splitColorEscape("plain").hasColor);
    EXPECT_EQ(rgbHex(0x0080FF), "0080FF");
}

} // namespace
} // namespace orv
