// The value fields of the three spacecraft panels in the order they are processed and labelled:
// the first panel's 17, the third panel's 13, the second panel's 12.

#include "tlm/SpacecraftRows.h"

#include "tlm/RowDeclarations.h"
#include "ui/panels/Spc.h"

namespace orv {

namespace {

using P = ui::PanelId;
namespace S1 = ui::SPACECRAFT_1;
namespace S2 = ui::SPACECRAFT_2;
namespace S3 = ui::SPACECRAFT_3;

using rows::OnPanel;
constexpr OnPanel first{P::SPACECRAFT_1}, second{P::SPACECRAFT_2}, third{P::SPACECRAFT_3};

// A position in this list is the index k that SpacecraftPage uses for labels, matches and cells,
// so moving an entry gives it another label. Index 17 is the third panel's POINT_1 and index 30
// the second panel's.
constexpr FieldRef kFields[] = {
    first(S1::POINT_1),   first(S1::POINT_2),   first(S1::POINT_3),  first(S1::POINT_4),
    first(S1::POINT_5),   first(S1::POINT_6),   first(S1::POINT_7),  first(S1::POINT_8),
    first(S1::POINT_9),   first(S1::POINT_10),  first(S1::POINT_11), first(S1::POINT_12),
    first(S1::POINT_13),  first(S1::POINT_14),  first(S1::POINT_15), first(S1::POINT_16),
    first(S1::POINT_17),  third(S3::POINT_1),   third(S3::POINT_2),  third(S3::POINT_3),
    third(S3::POINT_4),   third(S3::POINT_5),   third(S3::POINT_6),  third(S3::POINT_7),
    third(S3::POINT_8),   third(S3::POINT_9),   third(S3::POINT_10), third(S3::POINT_11),
    third(S3::POINT_12),  third(S3::POINT_13),  second(S2::POINT_1), second(S2::POINT_2),
    second(S2::POINT_3),  second(S2::POINT_4),  second(S2::POINT_5), second(S2::POINT_6),
    second(S2::POINT_7),  second(S2::POINT_8),  second(S2::POINT_9), second(S2::POINT_10),
    second(S2::POINT_11), second(S2::POINT_12),
};
// 17 + 13 + 12 = 42. The match and cell arrays are sized by the constant and indexed by position
// in this list, so the two must agree.
static_assert(std::size(kFields) == kSpacecraftFields);

// The third panel comes before the second, as in kFields.
constexpr P kPanels[] = {P::SPACECRAFT_1, P::SPACECRAFT_3, P::SPACECRAFT_2};

} // namespace

// The span refers to a constant array that lasts as long as the program, so callers may keep it.
std::span<const FieldRef> spacecraftFields() {
    return kFields;
}

std::span<const ui::PanelId> spacecraftPanels() {
    return kPanels;
}

} // namespace orv
