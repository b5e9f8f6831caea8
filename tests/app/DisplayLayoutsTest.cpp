// Display configurations: the 1488-byte record, saving and recalling it, the order in which a
// recall applies it, and pages kept within reach of the operator.

#include "support/ConsoleFixture.h"
#include "ui/DisplayConfiguration.h"
#include "ui/ReachablePlace.h"

#include <filesystem>

namespace orv::test {
namespace {

using P = ui::PanelId;

std::string le32(std::int32_t v) {
    std::string s(4, '\0');
    for (int b = 0; b < 4; ++b)
        s[std::size_t(b)] = char((std::uint32_t(v) >> (8 * b)) & 0xFF);
    return s;
}

TEST(DisplayConfiguration, triples_are_little_endian_at_twelve_bytes_each) {
    DisplayConfiguration d;
    d.set(1, 0, 100);
    d.set(1, 1, -2);
    d.set(123, 2, 0x01020304);
    const std::string b = d.bytes();
    ASSERT_EQ(b.size(), 1488u);
    EXPECT_EQ(b.substr(12, 8), le32(100) + le32(-2));
    EXPECT_EQ(b.substr(1484, 4), "\x04\x03\x02\x01");
    DisplayConfiguration e;
    EXPECT_EQ(e.read(b), 1488u);
    EXPECT_EQ(e.bytes(), b);
}

TEST(DisplayConfiguration, short_long_and_text_mode_files) {
    DisplayConfiguration d;
    d.set(5, 0, 7);
    // Twelve bytes: triple 0 only; the rest keeps what the record held.
    EXPECT_EQ(d.read(le32(1) + le32(2) + le32(3)), 12u);
    EXPECT_EQ(d.value(0, 2), 3);
    EXPECT_EQ(d.value(5, 0), 7);
    // A longer file's extra bytes are ignored.
    DisplayConfiguration longer;
    longer.set(9, 1, 42);
    EXPECT_EQ(d.read(longer.bytes() + "extra"), 1488u);
    EXPECT_EQ(d.value(9, 1), 42);
    // Written through a text-mode stream: every LF (10) of the record got a CR before it.
    DisplayConfiguration t;
    t.set(2, 0, 10);
    t.set(3, 1, 0x0D0A);
    std::string translated;
    for (char c : t.bytes()) {
        if (c == '\n') translated += '\r';
        translated += c;
    }
    ASSERT_EQ(translated.size(), 1490u);
    DisplayConfiguration r;
    EXPECT_EQ(r.read(translated), 1488u);
    EXPECT_EQ(r.bytes(), t.bytes());
}

TEST(ReachablePlace, places_off_every_area_move_to_the_nearest) {
    const ScreenArea screens[] = {{0, 0, 1920, 1080}, {0, 1920, 1280, 1024}};
    struct Case {
        WindowPlace in, out;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},     // on the first screen
        {{500, 2000, 400, 300}, {500, 2000, 400, 300}},   // on the second
        {{1070, 100, 400, 300}, {780, 100, 400, 300}},    // title bar below the first screen
        {{-50, 300, 400, 300}, {0, 300, 400, 300}},       // title bar above it
        {{200, 5000, 400, 300}, {200, 2800, 400, 300}},   // beyond the second, to its right
        {{3000, 3000, 400, 300}, {724, 2800, 400, 300}},  // far below both: the nearest
        {{10, -1000, 2500, 300}, {10, -1000, 2500, 300}}, // enough of its title bar shows
        {{10, -2480, 2500, 300}, {10, 0, 2500, 300}},     // too little, and wider than any screen
    };
    for (const Case& c : cases) {
        const WindowPlace got = reachablePlace(c.in, screens);
        EXPECT_EQ(std::tie(got.top, got.left), std::tie(c.out.top, c.out.left))
            << c.in.top << "," << c.in.left;
    }
    EXPECT_EQ(reachablePlace({-9999, -9999, 10, 10}, {}).top, -9999) << "no areas known";
}

class DisplayLayoutsTest : public ConsoleFixture {
  protected:
    const Panel& page(P id) { return ui().panel(panel(id)); }
    void writeRecord(const std::string& name, const DisplayConfiguration& d) {
        writeFile("cfg/" + name, d.bytes());
    }
};

TEST_F(DisplayLayoutsTest, a_saved_layout_is_recalled_as_it_was_saved) {
    Console& c = start();
    ui().SetPanelPos(panel(P::ARR_VIEW), 120, 340);
    ui().DisplayPanel(panel(P::ARR_VIEW));
    ui().SetPanelPos(panel(P::STATUS), 5, 6);
    m_dialogs.answers = {(m_dir / "cfg/arr.srd").string()};
    c.layouts().SaveDisplay(0);
    EXPECT_EQ(m_dialogs.shown.back().title, "Display Configuration");
    ASSERT_EQ(std::filesystem::file_size(m_dir / "cfg/arr.srd"), 1488u);

    ui().SetPanelPos(panel(P::ARR_VIEW), 0, 0);
    ui().HidePanel(panel(P::ARR_VIEW));
    ui().SetPanelPos(panel(P::STATUS), 400, 400);
    ui().DisplayPanel(panel(P::SEP_PAGE_11));
    EXPECT_TRUE(c.layouts().recall("cfg/arr.srd"));
    EXPECT_EQ(std::tie(page(P::ARR_VIEW).top, page(P::ARR_VIEW).left), std::tuple(120, 340));
    EXPECT_TRUE(page(P::ARR_VIEW).visible);
    EXPECT_EQ(std::tie(page(P::STATUS).top, page(P::STATUS).left), std::tuple(5, 6));
    EXPECT_FALSE(page(P::SEP_PAGE_11).visible);
    EXPECT_TRUE(page(P::CMDPANEL).visible);
}

TEST_F(DisplayLayoutsTest,
       twelve_bytes_after_start_up_leave_the_start_up_capture_every_panel_hidden) {
    Console& c = start();
    writeFile("cfg/short.srd", le32(0) + le32(0) + le32(0));
    EXPECT_TRUE(c.layouts().recall("cfg/short.srd"));
    for (P id : {P::STATUS, P::CMDLIST, P::CMDPANEL, P::VERIFY})
        EXPECT_FALSE(page(id).visible) << int(id);
    EXPECT_NE(takeLogTexts().back().find("HOLDS 12 OF 1488 BYTES"), std::string::npos);
}

TEST_F(DisplayLayoutsTest, triple_58_decides_the_verification_panel_and_unlisted_tables_appear) {
    Console& c = start();
    DisplayConfiguration d;
    d.set(18, 0, 10);
    d.set(18, 1, 20);
    d.set(18, 2, 0);
    d.set(58, 0, 300);
    d.set(58, 1, 400);
    d.set(58, 2, 1);
    for (int t : {121, 122, 123})
        d.set(t, 2, 1); // memory listings of tables 20, 21 and 19: no menu item opens them
    d.set(105, 0, 77);  // reserved: never applied, kept on the next save
    writeRecord("ver.srd", d);
    EXPECT_TRUE(c.layouts().recall("cfg/ver.srd"));
    EXPECT_EQ(std::tie(page(P::VERIFY).top, page(P::VERIFY).left), std::tuple(300, 400));
    EXPECT_TRUE(page(P::VERIFY).visible);
    for (P id : {P::TABLE_PAGE_6, P::TABLE_PAGE_7, P::TABLE_PAGE_8})
        EXPECT_TRUE(page(id).visible);
    m_dialogs.answers = {(m_dir / "cfg/again.srd").string()};
    c.layouts().SaveDisplay(0);
    DisplayConfiguration saved;
    saved.read(readFile("cfg/again.srd"));
    EXPECT_EQ(saved.value(105, 0), 77);
}

TEST_F(DisplayLayoutsTest, a_missing_or_cancelled_file_changes_nothing) {
    Console& c = start();
    ui().SetPanelPos(panel(P::STATUS), 33, 44);
    m_dialogs.answers = {"cancel"};
    EXPECT_FALSE(c.layouts().recall("cfg/nosuch.srd"));
    EXPECT_EQ(m_dialogs.shown.back().kind, "file") << "a page line naming no file asks for one";
    m_dialogs.answers = {(m_dir / "cfg/gone.srd").string()};
    EXPECT_FALSE(c.layouts().recall({}));
    EXPECT_EQ(std::tie(page(P::STATUS).top, page(P::STATUS).left), std::tuple(33, 44));
    EXPECT_TRUE(page(P::STATUS).visible);
}

TEST_F(DisplayLayoutsTest, a_layout_from_a_larger_desktop_keeps_every_page_within_reach) {
    Console& c = start();
    ui().setDesktop({{0, 0, 1280, 1024}}, {0, 0, 1200, 800});
    DisplayConfiguration d;
    d.set(9, 0, 2000); // the ARR view below the page area of this main window
    d.set(9, 1, 2500);
    d.set(9, 2, 1);
    d.set(0, 0, 1500); // the main window below this screen
    d.set(0, 1, 100);
    d.set(0, 2, packMainWindowSize(1000, 700, 0));
    writeRecord("big.srd", d);
    EXPECT_TRUE(c.layouts().recall("cfg/big.srd"));
    const Panel& arr = page(P::ARR_VIEW);
    EXPECT_EQ(arr.top, 800 - arr.height);
    EXPECT_EQ(arr.left, 1200 - arr.width);
    EXPECT_EQ(std::tie(page(P::MAIN).top, page(P::MAIN).left), std::tuple(324, 100));
    EXPECT_EQ(std::tie(page(P::MAIN).width, page(P::MAIN).height), std::tuple(1000, 700));
    EXPECT_EQ(readFile("cfg/big.srd"), d.bytes()) << "the file itself is not changed";
}

} // namespace
} // namespace orv::test
