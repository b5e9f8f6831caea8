// Feeds arbitrary bytes to every database reader and to the lookups over what was read: no file
// content may crash, hang or read out of bounds.

#include "db/Databases.h"
#include "db/DbCheck.h"
#include "tlm/DeclaredPoints.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orv::Databases db;
    db.setCommandDatabase(text);
    db.setTelemetryDatabase(text);
    db.setErrorDatabase(text);
    db.setApidDatabase(text);
    db.setSequenceDatabase(text);
    db.setTableDefinitions(text);
    db.setSepDatabase(text);
    db.setQueldarDatabase(text);
    db.setSpacecraftDatabase(text);
    db.setSpacecraftLabels(text);

    // Names taken from the input itself, so that lookups hit rows.
    const std::string_view name = text.substr(0, std::min<std::size_t>(size, 12));
    db.LookupTlmPoint(name);
    db.FindStatusBlock(name);
    db.StoreCurrentValue(name, text.substr(std::min<std::size_t>(size, 3)));
    (void)db.GetCurrentValue(name);
    db.FindLimitState(name);
    db.LookupSepPoint(name);
    db.FindQueldarPoint(name);
    db.StoreQueldarValue(name, name);
    for (int row = 0; row < db.ListingCount() && row < 64; ++row) {
        (void)db.RowExpansion(row);
        (void)db.RowIsHazardous(row);
        (void)db.RowByteCount(row);
    }
    (void)db.FindCommandRow(name);
    (void)db.CommandNameForCode(size);
    (void)db.ErrorTextForCode(size % 300);
    for (int t = 0; t <= 16; ++t)
        (void)db.TableLine(t, int(size % 40));
    for (int i = 0; i < db.spacecraft().count(); ++i)
        (void)orv::ExtractSpacecraftValue(db.spacecraft().row(i), data, size);
    (void)orv::RevisionDateText(db);
    // The checker scans every page name per call; on large inputs it would starve the fuzzer.
    if (size < 4096) (void)orv::checkDatabases(db, orv::declaredPagePoints());
    return 0;
}
