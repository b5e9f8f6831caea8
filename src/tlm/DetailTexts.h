#pragma once
// What the small "?" buttons beside the pages' fields explain: the title and text of each
// detail pop-up, taken from the database rows as read at start-up or from fixed texts. These
// only read the rows: no row, limit state, current value or lookup view of the pages changes,
// so a pop-up between two packets leaves the pages' row memos valid.

#include <optional>
#include <string>
#include <string_view>

namespace orv {

class Databases;
class TlmFieldView;

struct DetailPopup {
    std::string title;
    std::string text;
    bool operator==(const DetailPopup&) const = default;
};

namespace detail {
inline constexpr std::string_view kDescription = "Description";
inline constexpr std::string_view kNotFound = "Spare or not found";
inline constexpr std::string_view kErrorTitle = "Error!";
inline constexpr std::string_view kItemNotFound = "Database item not found!";
inline constexpr std::string_view kOutOfRange = "Value out of range!";
inline constexpr std::string_view kNoneDefined = "None are defined";
inline constexpr std::string_view kNoLimits = "No limits in database";
inline constexpr std::string_view kUtcSeconds = "UTC Seconds since epoch (1-1-1958)";
} // namespace detail

// How a row description is titled when the row has limits: "Description" always, or the label
// itself (the summary page, the temperature overview).
enum class LimitsTitle { Description, Label };

// "\nRL:a  YL:b  YH:c  RH:d" from columns 8 to 11 when any of them holds text, else empty.
std::string LimitsText(const TlmFieldView& row);

// The first telemetry row containing the label: column 12, then the limits text.
DetailPopup TelemetryRowDescription(const Databases& db, std::string_view label, LimitsTitle title);

// The row `offsetLabel` rows below the status word's block row: its text after the row's
// `tabs`-th tab. nullopt when no block row holds the name (nothing is shown).
std::optional<DetailPopup> StatusBitDescription(const Databases& db, std::string_view block,
                                                std::string_view offsetLabel, int tabs);
// A row offset label read as a decimal integer from its leading digits (0 without any).
int RowOffsetOf(std::string_view label);

// The name of the command sequence of mask bit `bit` (0 = least significant): entry 31 - bit.
DetailPopup SequenceMaskDescription(const Databases& db, int bit);

// The first SEP housekeeping row containing the label: column 12, then the limits text.
DetailPopup SepRowDescription(const Databases& db, std::string_view label, LimitsTitle title);

// The partner-unit housekeeping button: the first telemetry row containing the label (row 0
// when none), titled with the label; its limits or "No limits in database".
DetailPopup PartnerUnitDescription(const Databases& db, std::string_view label);

// Up to three descriptions from the spacecraft point table (letter case significant).
DetailPopup SpacecraftDescription(const Databases& db, std::string_view label);

// The partner digital housekeeping pages 1 to 5: the queldar row's description, the meaning
// of the value shown or the list of its bits. `shown` is the paired field's text.
DetailPopup PartnerDigitalDescription(const Databases& db, int page, std::string_view label,
                                      std::string_view shown);
// The low byte of a shown hexadecimal value as eight "1"/"0" characters, bit 7 first.
std::string BitCharacters(std::string_view shown);

} // namespace orv
