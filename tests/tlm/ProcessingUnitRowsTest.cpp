// The declared rows of the processing-unit pages against the sample mission's panels and
// database: a row that names another panel's control, or a control of the wrong kind, would
// write where nobody looks and take the limit state of another point.

#include "tlm/ProcessingUnitRows.h"
#include "tlm/HousekeepingFixture.h"
#include "tlm/SepRows.h"

#include <string>

namespace orv::test {
namespace {

class ProcessingUnitRowsTest : public HousekeepingFixture {
  protected:
    // Where the row's field is, or why it is not there.
    std::string problem(FieldRef f) {
        const int handle = panel(f.panel);
        if (handle <= 0) return "panel not loaded";
        if (f.control < 0 || std::size_t(f.control) >= ui().panel(handle).controls.size())
            return "no such control";
        const ControlKind kind = ui().control(handle, f.control).kind;
        if (kind != ControlKind::Numeric && kind != ControlKind::String)
            return "not a value display";
        return {};
    }
    void expectBitFields(ui::PanelId page, const int* fields, int bits) {
        for (int b = 0; b < bits; ++b)
            EXPECT_EQ(problem(FieldRef{page, fields[b]}), "") << "bit field " << b;
    }
};

TEST_F(ProcessingUnitRowsTest, every_field_is_a_value_display_labelled_with_its_point) {
    struct Table {
        std::span<const PageRow> rows;
        bool sep;
    };
    for (const Table& table : {Table{processingUnitRows(), false}, Table{sepRows(), true}})
        for (const PageRow& row : table.rows) {
            SCOPED_TRACE(std::string(row.mnemonic));
            const int found =
                table.sep ? db().LookupSepPoint(row.mnemonic) : db().LookupTlmPoint(row.mnemonic);
            ASSERT_GE(found, 0);
            const PointTable& points = table.sep ? db().sepRows() : db().telemetryRows();
            const std::uint8_t* state = &points.entry(db().lastLookupRow()).limitState;
            for (int k = 0; k < row.fields.n; ++k) {
                const FieldRef f = row.fields.f[k];
                ASSERT_EQ(problem(f), "") << k;
                // The SEP packet time is not checked; its label says what it shows.
                if (table.sep && row.mnemonic == "UTCs") continue;
                const std::string& label = ui().control(panel(f.panel), f.control).label;
                EXPECT_EQ(db().FindLimitState(label), state) << k << " " << label;
            }
            if (row.word) expectBitFields(row.word->page, row.word->fields, row.word->bits);
            if (row.mask) expectBitFields(row.mask->page, row.mask->fields, row.mask->bits);
        }
}

} // namespace
} // namespace orv::test
