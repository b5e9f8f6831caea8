// The detail buttons of the real pages, on the sample instrument's databases: which label each
// button reads, which pop-up it shows and which sub-page it opens and closes.

#include "support/ConsoleFixture.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Pdhk.h"
#include "ui/panels/Sep.h"
#include "ui/panels/Spc.h"

namespace orv::test {
namespace {

// Each test calls start() first, since ui() reaches the controls through m_console. Presses go
// through the interface's own event dispatch, and the pop-ups they cause land in m_dialogs.shown,
// which grows for as long as the test runs.
class DetailPanelsTest : public ConsoleFixture {
  protected:
    // Presses a button and returns the pop-up it showed ("" title when none).
    DialogRecord press(ControlRef button, EventKind kind = EventKind::Commit) {
        // The count taken before the event tells a pop-up of this press from those that earlier
        // presses left in the list.
        const std::size_t before = m_dialogs.shown.size();
        ui().fireControlEvent({ui().panelOf(button), button.index, kind});
        if (m_dialogs.shown.size() == before) return {};
        // This has to be an EXPECT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one. If a press shows two pop-ups, the test fails
        // here but still goes on with the last one.
        EXPECT_EQ(m_dialogs.shown.size(), before + 1);
        return m_dialogs.shown.back();
    }
    // A PanelId is the fixed name of a page; panel() turns it into the handle that the interface
    // works with.
    bool visible(ui::PanelId id) { return ui().panel(panel(id)).visible; }
};

// The expected texts tie the buttons to rows of the sample databases, so a change to a sample row
// shows up here. A point with just some of its limits still lists all four names: IMAXVANTORQ has
// only the upper two, which gives "RL:  YL:  YH:200  RH:240".
TEST_F(DetailPanelsTest, row_buttons_show_the_row_of_their_label_titled_as_their_page_says) {
    start();
    struct Case {
        ControlRef button;
        const char* title;
        const char* text;
    } cases[] = {
        // The summary page titles a point with limits by its label ...
        {ui::IDPU_SUMMARY::IMAXVANTORQ_DESC, "IMaxVANTORQ",
         "Highest fill of the suite packet queue\nRL:  YL:  YH:200  RH:240"},
        // ... and one without by "Description".
        {ui::IDPU_SUMMARY::IHARDWAREVERSION_DESC, "Description", "Processing unit board revision"},
        {ui::STEU::ISTEU12V_DESC, "Description",
         "Upstream telescope 12 V bias supply\nRL:10.80  YL:11.40  YH:12.60  RH:13.20"},
        {ui::SWEA::ISWEAMCP_DESC, "Description",
         "Electron analyzer microchannel plate high voltage\nRL:  YL:NONE  YH:2500  RH:2700"},
        // The temperature overview reads the SEP rows by the paired field's label.
        {ui::TEMPERATURES::SEP_LBTEMP_DESC, "SEP_LBTemp",
         "Particle suite logic board temperature\nRL:-30  YL:-20  YH:40  RH:50"},
        {ui::TEMPERATURES::ISTEUTEMP_DESC, "Description", "Spare or not found"},
        {ui::SEP_PAGE_12::SEPTNS_TEMP_DESC, "Description",
         "Electron-proton telescope (north-south) temperature\nRL:-30  YL:-20  YH:35  RH:45"},
        // The partner-unit button names its limits or their absence.
        {ui::DOOR::ISTEUDOORSTART_DESC, "ISTEUDoorStart",
         "Upstream door: time from command to first motion\nNo limits in database"},
        {ui::STEU_STATUS::PCE_ERROR_DESC, "Description", "Bit 15: packet checksum error latched"},
        {ui::SC_STATUS::FIELD_0_DESC, "Description", "SIDE: Bit 7: spacecraft side, 1 = A"},
    };
    for (const Case& c : cases) {
        // The trace adds the control's name to a failure, as the checks in the loop look the same
        // for each row of the table.
        SCOPED_TRACE(ui().control(ui().panelOf(c.button), c.button).name);
        const DialogRecord shown = press(c.button);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, c.text);
    }
}

TEST_F(DetailPanelsTest, spacecraft_buttons_read_the_label_the_label_file_gave_their_field) {
    start();
    // The pop-up text is found by this label, so with another label the check below would be about
    // other rows; the ASSERT stops the test in that case.
    ASSERT_EQ(ui().control(ui::SPACECRAFT_1::POINT_1).label, "SC_PDU_MAIN");
    // The label names the rows of each packet it comes in, up to three.
    EXPECT_EQ(press(ui::SPACECRAFT_1::POINT_1_DESC).text,
              "Spacecraft main bus voltage\nSpacecraft main bus voltage (redundant sensor)");
}

// The mask counts its bits from the other end than the list of names: bit n shows names[31 - n],
// so bit 0 gives names[31] and bit 31 gives names[0].
TEST_F(DetailPanelsTest, the_summary_bit_0_of_the_sequence_mask_names_the_last_sequence) {
    start();
    const auto& names = m_console->databases().SequenceNames();
    EXPECT_EQ(press(ui::SEQ_MASK::MASK_BIT_0_DESC).text, names[31]);
    // Pins the real name as well, so that the comparison above cannot pass with two empty strings.
    EXPECT_EQ(names[31], "EndOfPass");
    EXPECT_EQ(press(ui::SEQ_MASK::MASK_BIT_31_DESC).text, names[0]);
}

// SWEA_STATUS and LUT stand in the table twice, because two pages have a button for them. Each
// round must therefore leave its page closed, or the later round would start from an open one.
TEST_F(DetailPanelsTest, sub_page_buttons_open_their_page_and_close_it_the_second_time) {
    start();
    struct Case {
        ControlRef button;
        ui::PanelId page;
    } cases[] = {
        {ui::IDPU_SUMMARY::SHOW_PANEL_IFENB, ui::PanelId::IF_ENABLE},
        {ui::IDPU_SUMMARY::SHOW_PANELIACT, ui::PanelId::IF_ACTIVE},
        {ui::IDPU_SUMMARY::SHOW_PANELSCS, ui::PanelId::SC_STATUS},
        {ui::IDPU_SUMMARY::SHOW_PANELCPS, ui::PanelId::CODE_PAGE},
        {ui::IDPU_SUMMARY::SHOW_PANEL_CDSQMK, ui::PanelId::SEQ_MASK},
        {ui::IDPU_SUMMARY::SHOW_PANEL_ITENB, ui::PanelId::TLM_ENABLE},
        {ui::IDPU_SUMMARY::SHOW_PANELHANDLE_12, ui::PanelId::PTLM_ENABLE},
        {ui::IDPU_SUMMARY::SHOW_PANELSTEUD, ui::PanelId::STEU_STATUS},
        {ui::IDPU_SUMMARY::SHOW_PANELSWSTD, ui::PanelId::SWEA_STATUS},
        {ui::IDPU_SUMMARY::SHOW_PANELALUT, ui::PanelId::LUT},
        {ui::SWEA::SHOW_PANELSWSTD, ui::PanelId::SWEA_STATUS},
        {ui::SWEA::SHOW_PANELALUT, ui::PanelId::LUT},
        {ui::APID_SUMMARY::GROUP_1_SHOW, ui::PanelId::APID_GROUP_1},
        {ui::APID_SUMMARY::GROUP_14_SHOW, ui::PanelId::APID_GROUP_14},
        {ui::SEP_PAGE_12::SEPTNS_STATUS_PANEL, ui::PanelId::SEP_PAGE_16},
        {ui::SEP_PAGE_12::SEPTE_STATUS_PANEL, ui::PanelId::SEP_PAGE_17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui().control(ui().panelOf(c.button), c.button).name);
        // A page that is already open would be closed by the first press and the checks below
        // would read the wrong way round, so the test stops here.
        ASSERT_FALSE(visible(c.page));
        EXPECT_EQ(press(c.button).title, ""); // a toggle explains nothing
        EXPECT_TRUE(visible(c.page));
        press(c.button);
        EXPECT_FALSE(visible(c.page));
    }
}

TEST_F(DetailPanelsTest, the_sept_status_panels_show_their_fixed_texts) {
    start();
    EXPECT_EQ(press(ui::SEP_PAGE_16::BIT_2_DESC).text,
              "zero means SEPT-NS TA temperature is reported,\n1 means TB temperature is reported");
    EXPECT_EQ(press(ui::SEP_PAGE_17::BIT_0_DESC).text,
              "zero means SEPT E A-side housekeeping is invalid");
    EXPECT_EQ(press(ui::SEP_PAGE_17::TGEN_DESC).text, "1 means that SEPT-E is in tgen mode");
    EXPECT_EQ(press(ui::SEP_PAGE_16::SINGLES_DESC).title, "Description");
}

TEST_F(DetailPanelsTest, the_door_page_reads_each_door_from_its_own_status_word) {
    start();
    // Two blocks from row 166 on whose door rows differ.
    std::string t;
    // The filler takes rows 0 to kStatusBlockFirstRow - 1, so the first block row lands on the
    // first row where blocks are looked for.
    for (int r = 0; r < Databases::kStatusBlockFirstRow; ++r)
        t += "IFILL\tfiller\n";
    // A block is its heading and 17 rows, so the row with number k lies k rows below the heading
    // and the second block starts 18 rows after the first. Each description holds the block's name
    // and the row number, which shows exactly which row a button read.
    for (const char* block : {"ISTEUDig", "ISWEASTEDDig"}) {
        t += std::string(block) + "\tSTATUS\tCODES\tblock\n";
        for (int k = 1; k <= 17; ++k)
            t += "\t" + std::to_string(k) + "\tX\t" + block + " row " + std::to_string(k) + "\n";
    }
    // The database is exchanged after start-up, and the pop-ups below must already read the new
    // rows.
    m_console->databases().setTelemetryDatabase(t);
    EXPECT_EQ(press(ui::DOOR::STEU_DOOR_DESC).text, "ISTEUDig row 16");
    EXPECT_EQ(press(ui::DOOR::STEU_DOOR_ACTUATOR_DESC).text, "ISTEUDig row 14");
    EXPECT_EQ(press(ui::DOOR::STED_DOOR_DESC).text, "ISWEASTEDDig row 16");
    EXPECT_EQ(press(ui::DOOR::STED_DOOR_LATCH_DESC).text, "ISWEASTEDDig row 17");
}

// The values are put straight into the fields, without a packet, because the pop-ups take them
// from the text on the page. The flags are hexadecimal: 18 is 00011000, so B4 and B3 are listed
// with 1 and the other bits with 0.
TEST_F(DetailPanelsTest, partner_bit_lists_read_the_value_the_field_shows) {
    start();
    ui().SetCtrlVal(ui::PDHK_5::PANA00_FLAGS, "18");
    EXPECT_EQ(press(ui::PDHK_5::PANA00_FLAGS_DESC).text,
              "0  B7 Alarm flags of analog channel 00\n0  B6\tspare\n0  B5\tspare\n1  B4\tRed "
              "limit failure\nred alarm\n1  B3\tYellow limit failure\nyellow alarm\n0  B2\tLow "
              "side\n0  B1\tHigh side\n0  B0\tLatched");
    ui().SetCtrlVal(ui::PDHK_1::PHV_RAMP_STATUS, "2");
    EXPECT_EQ(press(ui::PDHK_1::PHV_RAMP_STATUS_DESC).text, "2\tAt target");
    ui().SetCtrlVal(ui::PDHK_1::PHV_RAMP_STATUS, "9");
    EXPECT_EQ(press(ui::PDHK_1::PHV_RAMP_STATUS_DESC).text, "Value out of range!");
    EXPECT_EQ(press(ui::PDHK_5::TIME_DESC).text, "UTC Seconds since epoch (1-1-1958)");
}

TEST_F(DetailPanelsTest, only_the_commit_acts_and_the_pages_lookups_stay_as_they_were) {
    start();
    Databases& db = m_console->databases();
    // These two calls set the remembered rows that the rest of the test watches. The rows are
    // copied as plain numbers, so later lookups cannot change what they are compared with.
    db.LookupTlmPoint("ISTEU12V");
    db.FindStatusBlock("InterfaceActive");
    const int viewRow = db.lastLookupRow();
    const int blockRow = db.statusBlockRow();
    // The same buttons that act on a commit must neither show a pop-up nor open their page on a
    // mouse click.
    EXPECT_EQ(press(ui::IDPU_SUMMARY::IMAXVANTORQ_DESC, EventKind::LeftClick).title, "");
    EXPECT_EQ(press(ui::IDPU_SUMMARY::SHOW_PANELSCS, EventKind::RightClick).title, "");
    EXPECT_FALSE(visible(ui::PanelId::SC_STATUS));
    // The three presses take a point of the summary page, a status bit and a SEP row, so that
    // different kinds of lookup get a chance to move the remembered rows.
    press(ui::IDPU_SUMMARY::IMAXVANTORQ_DESC);
    press(ui::IF_ENABLE::BIT_0_DESC);
    press(ui::TEMPERATURES::SEP_LBTEMP_DESC);
    EXPECT_EQ(db.lastLookupRow(), viewRow);
    EXPECT_EQ(db.statusBlockRow(), blockRow);
    // The command line is given back after each pop-up.
    EXPECT_EQ(ui().activePanel(), panel(ui::PanelId::CMDPANEL));
}

} // namespace
} // namespace orv::test
