// A page declared in a few rows on the SEP table, run by the engine alone: what the rows show,
// store, colour and report, with their gate open and closed.

#include "tlm/PageEngine.h"
#include "app/Services.h"
#include "rt/ModalDialogs.h"
#include "tlm/HousekeepingFixture.h"
#include "tlm/RowDeclarations.h"
#include "ui/panels/Sep.h"

#include <memory>
#include <string>
#include <vector>

namespace orv::test {
namespace {

using P = ui::PanelId;
using namespace rows;

// Runs a page engine of the test's own over a two-row table with single SEP packets, apart from
// the console's pages. The engine takes the rows' points from the SEP database, asks the page
// object whether a row's gate is open, and writes text, colour, stored value and log lines, which
// the test compares. One engine and one database serve all packets, so the order of the cases
// matters.
enum class Gate : std::uint8_t { Open, Unit };
constexpr OnPanel sept{P::SEP_PAGE_12}, temps{P::TEMPERATURES};
// The first row shows one point on two panels behind the unit gate. The second names a point the
// database does not have, to provoke the missing-point report.
constexpr PageRow kRows[] = {
    value("SEPTNS_Temp", RowKind::MagHeater, Reading::Byte,
          fields(sept(ui::SEP_PAGE_12::SEPTNS_TEMP), temps(ui::TEMPERATURES::SEPTNS_TEMP)),
          Gate::Unit),
    value("SEPTNS_GONE", RowKind::Counter, fields(sept(ui::SEP_PAGE_12::SEPTNS_CS0))),
};

// Supplies the two members the engine expects of a page. The procedure is empty because no row
// here needs one.
struct TestPage {
    bool unitOn = true;
    bool gateOpen(std::uint8_t gate) const { return Gate(gate) == Gate::Open || unitOn; }
    void procedure(const PacketView&, std::size_t) {}
};

// The started console's model and databases, bundled for an engine of the test's own.
class PageEngineTest : public HousekeepingFixture {
  protected:
    void SetUp() override {
        HousekeepingFixture::SetUp();
        // The console must be started first, since its gate is handed over here; the services then
        // refer to these dialogs, so they are built second.
        m_modal = std::make_unique<ModalDialogs>(m_dialogs, m_console->gate());
        m_services = std::make_unique<Services>(
            Services::Parts{ui(), *m_modal, m_clock, m_console->gate(), m_console->callbacks(),
                            config(), db(), m_console->eventLog(), m_dir.string()});
    }
    // Declared before the services so that it is destroyed after them.
    std::unique_ptr<ModalDialogs> m_modal;
    std::unique_ptr<Services> m_services;
};

TEST_F(PageEngineTest, rows_on_the_sep_table_show_store_and_check_their_points) {
    struct Case {
        std::uint8_t raw; // SEPTNS_Temp at byte 11: 0.5 x raw - 40, red above 45
        bool unitOn;
        const char* shown;
        Rgb colour;
        std::vector<std::string> logged;
    };
    // Raw 170 gives 0.5 x 170 - 40 = 45, exactly the red limit. Repeated, it stays red but logs no
    // second limit line, while the missing point is logged again for each packet. With the unit
    // off, 130 still shows and stores 25 but the colour goes stale.
    const Case cases[] = {
        {120, true, "20.00C", colors::White, {"SEPTNS_GONE NOT IN DATABASE"}},
        {170,
         true,
         "45.00C",
         colors::Red,
         {"SEPTNS_TEMP = 45.00 RH = 45.00", "SEPTNS_GONE NOT IN DATABASE"}},
        {170, true, "45.00C", colors::Red, {"SEPTNS_GONE NOT IN DATABASE"}},
        {130, false, "25.00C", colors::Stale, {"SEPTNS_GONE NOT IN DATABASE"}},
    };
    PageEngine engine(*m_services, limits(), kRows, PointSource::Sep);
    TestPage page;
    takeLogTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        page.unitOn = c.unitOn;
        Packet p{};
        p[11] = c.raw;
        engine.run(PacketView(p.data(), p.size()), page);
        EXPECT_EQ(text(P::SEP_PAGE_12, ui::SEP_PAGE_12::SEPTNS_TEMP), c.shown);
        EXPECT_EQ(text(P::TEMPERATURES, ui::TEMPERATURES::SEPTNS_TEMP), c.shown);
        EXPECT_EQ(back(P::SEP_PAGE_12, ui::SEP_PAGE_12::SEPTNS_TEMP), c.colour);
        EXPECT_EQ(back(P::TEMPERATURES, ui::TEMPERATURES::SEPTNS_TEMP), c.colour);
        // Halves are exact in binary, so comparing for equality is sound.
        EXPECT_EQ(db().GetCurrentValue("SEPTNS_Temp"), 0.5 * c.raw - 40);
        EXPECT_EQ(takeLogTexts(), c.logged);
    }
}

} // namespace
} // namespace orv::test
