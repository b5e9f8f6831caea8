// Feeds arbitrary bytes to every database reader and to the lookups over what was read: no file
// content may crash, hang or read out of bounds.

#include "db/Databases.h"
#include "db/DbCheck.h"
#include "tlm/DeclaredPoints.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The readers in the order of the first input byte; the sample mission's file of each, in the
// same order, seeds the corpus (scripts/fuzz).
void readInto(orv::Databases& db, std::uint8_t reader, std::string_view text) {
    switch (reader % 10) {
    case 0:
        db.setCommandDatabase(text);
        break;
    case 1:
        db.setTelemetryDatabase(text);
        break;
    case 2:
        db.setErrorDatabase(text);
        break;
    case 3:
        db.setApidDatabase(text);
        break;
    case 4:
        db.setSequenceDatabase(text);
        break;
    case 5:
        db.setTableDefinitions(text);
        break;
    case 6:
        db.setSepDatabase(text);
        break;
    case 7:
        db.setQueldarDatabase(text);
        break;
    case 8:
        db.setSpacecraftDatabase(text);
        break;
    default:
        db.setSpacecraftLabels(text);
        break;
    }
}

} // namespace

// One reader an input, so that each file's grammar gets the whole input and the fuzzer its
// executions; the lookups and checks then run over what that reader kept.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orv::Databases db;
    readInto(db, reader, text);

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
    // The checker looks up every page's points by scanning the rows, thousands of times the cost
    // of reading: it runs for small inputs whose first byte names a reader as the seeds' do, so
    // that it does not starve the readers of executions.
    if (size < 2048 && reader < 10) (void)orv::checkDatabases(db, orv::declaredPagePoints());
    return 0;
}
