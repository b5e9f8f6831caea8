/*
 * Feeds resource text to parseResourceFile and checks both sides of its result: the panels it
 * builds and the error string it gives for a fault. The first test parses one panel that mixes
 * quoting, comments, nested menus and several kinds of control, then inspects the parsed fields.
 * The second runs a table of broken inputs and compares the whole message, line number included.
 */
#include "rt/ResourceParser.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ResourceParser, reads_panels_controls_and_nested_menus) {
    auto rf = parseResourceFile("t.uir", R"(
# a comment
panel 3 MAIN "Main \"window\"" top=5 left=6 callback=Quit_a bg=102030
  menubar
    menu "Views"
      item "Status" callback=Menu_Callback item=0 key=Ctrl+S
      menu "More"
        item "Deep" callback=Help item=2
      end
    end
  end
  numeric VALUE "ISTEU12V" top=1 left=2 width=3 height=4 precision=2 value=1.5 color=FF0000   # callback=Later
  ring MODE "Mode" items="A|B|C" value=2
  textbox BOX "" value="one\ntwo"
  string NAME "Name" value="x y" maxlen=8 indicator=1
end
)");
    ASSERT_TRUE(rf.ok()) << rf.error;
    ASSERT_EQ(rf.panels.size(), 1u);
    const Panel& p = rf.panels[0];
    EXPECT_EQ(p.resourceId, 3);
    EXPECT_EQ(p.title, "Main \"window\"");
    EXPECT_EQ(p.backColor, 0x102030u);
    ASSERT_EQ(p.menuBar.size(), 1u);
    ASSERT_EQ(p.menuBar[0].children.size(), 2u);
    EXPECT_EQ(p.menuBar[0].children[0].shortcut, "Ctrl+S");
    // The nested menu is the second child of Views, so its item Deep is reached through
    // children[1].children[0].
    EXPECT_EQ(p.menuBar[0].children[1].children[0].item, 2);
    ASSERT_EQ(p.controls.size(), 4u);
    EXPECT_EQ(p.controls[0].label, "ISTEU12V");
    // The '#' after color=FF0000 starts a comment, so the callback written behind it is not taken.
    EXPECT_EQ(p.controls[0].callbackName, "");
    EXPECT_EQ(p.controls[0].textColor, 0xFF0000u);
    EXPECT_DOUBLE_EQ(p.controls[0].number, 1.5);
    EXPECT_EQ(p.controls[1].items.size(), 3u);
    // For a ring, value is a zero-based index: 2 selects C.
    EXPECT_EQ(p.controls[1].selectedIndex, 2);
    // In the raw literal, \n reaches the parser as a backslash and an n; the parser turns it into
    // a line break.
    EXPECT_EQ(p.controls[2].lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(p.controls[3].text, "x y");
    EXPECT_TRUE(p.controls[3].indicator);
    EXPECT_FALSE(p.controls[0].indicator);
}

TEST(ResourceParser, reports_the_line_of_each_fault) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"panel 1 A \"t\"\n", "line 1: panel A has no 'end'"},
        {"panel x A \"t\"\nend\n", "line 1: bad panel id 'x'"},
        {"panel 1 A \"t\"\n  gauge G \"g\"\nend\n", "line 2: unknown word 'gauge'"},
        {"panel 1 A \"t\"\n  lamp L \"l\"\n  lamp L \"m\"\nend\n", "line 3: control L twice"},
        {"panel 1 A \"t\"\nend\npanel 1 B \"u\"\nend\n", "line 3: panel id 1 twice"},
        {"panel 1 A \"t\n", "line 1: unterminated quote"},
        {"panel 1 A \"t\" colour=1\nend\n", "line 1: unknown panel attribute 'colour'"},
        {"lamp L \"l\"\n", "line 1: 'lamp' outside a panel"},
        {"panel 1 A \"t\"\n  menubar\n    item \"x\" callback=Help\n", "line 3: item outside menu"},
        {"panel 1 A \"t\"\n  lamp L \"l\" on=XYZ\nend\n", "line 2: bad colour 'XYZ'"},
    };
    // The first fault is the one reported: the stray item is named although its menubar and panel
    // are left open too.
    for (const Case& c : cases) {
        auto rf = parseResourceFile("t.uir", c.text);
        EXPECT_EQ(rf.error, c.error) << c.text;
    }
}

} // namespace
} // namespace orv
