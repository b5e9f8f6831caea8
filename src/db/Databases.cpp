/*
 * Fills the console's tables from file contents and answers lookups by name on them. At start-up
 * load takes the files in a fixed order, installs each through its set method and stops at the
 * first one it cannot obtain. Installing a point table also drops the remembered lookups and row
 * views that pointed into the old rows. A successful lookup leaves its row in a view that the
 * caller reads next, and telemetry and SEP lookups share one such view. Values stored as text in
 * the rows are read back by GetCurrentValue, which supplies the voltages for the two supply
 * current conversions.
 */
#include "db/Databases.h"

#include "db/Conversions.h"
#include "db/DatabaseDamage.h"
#include "db/DatabaseFiles.h"
#include "db/DecimalText.h"
#include "db/HousekeepingReaders.h"
#include "db/TelemetryDatabaseReader.h"
#include "db/TextSearch.h"
#include "rt/ModalDialogs.h"

#include <cstdlib>
#include <utility>

namespace orv {

Databases::Databases() {
    // The still empty queldar table gets the same four-tab cut that setQueldarDatabase gives the
    // real rows.
    m_queldar.assign({}, 4, false);
}

// ---------------------------------------------------------------- installing file contents

void Databases::setCommandDatabase(std::string_view content) {
    m_commands.load(content);
    ++m_generation;
}

std::vector<DbNotice> Databases::setTelemetryDatabase(std::string_view content) {
    TelemetryDatabaseContent c = readTelemetryDatabase(content);
    m_tlm.assign(std::move(c.rows));
    // Only the parameter groups held in this file are copied, one by one. The let, sep and sit
    // groups belong to setSepDatabase, so assigning the whole structure would wipe them when the
    // SEP file was installed first.
    m_params.ysi = c.parameters.ysi;
    m_params.rtd = c.parameters.rtd;
    m_params.mag = c.parameters.mag;
    m_params.steu = c.parameters.steu;
    m_sequenceNames = std::move(c.sequenceNames);
    m_sequenceNamesLoaded = c.sequenceNamesFound;
    // The remembered status blocks hold row numbers of the old table, and the view points at one
    // of its rows; both have to go before the next lookup.
    m_statusMemo.clear();
    m_view = &m_emptyView;
    m_viewRow = -1;
    clearCrossTableMemos();
    // A member of a local object is not moved implicitly on return; without std::move the notices
    // would be copied.
    return std::move(c.notices);
}

void Databases::setErrorDatabase(std::string_view content) {
    m_errors.load(content);
    ++m_generation;
}
void Databases::setApidDatabase(std::string_view content) {
    m_apids.load(content);
}
std::string Databases::setSequenceDatabase(std::string_view content) {
    return m_sequences.load(content);
}
std::string Databases::setTableDefinitions(std::string_view content) {
    // The generation moves even when something is reported missing, because the load has already
    // run on the table.
    std::string missing = m_tables.load(content);
    ++m_generation;
    return missing;
}

std::vector<DbNotice> Databases::setSepDatabase(std::string_view content) {
    SepDatabaseContent c = readSepDatabase(content);
    m_sep.assign(std::move(c.rows));
    m_params.let = c.parameters.let;
    m_params.sep = c.parameters.sep;
    m_params.sit = c.parameters.sit;
    // The view is shared with telemetry, so this also forgets the row of an earlier telemetry
    // lookup. The queldar view is separate and stays.
    m_view = &m_emptyView;
    m_viewRow = -1;
    clearCrossTableMemos();
    return std::move(c.notices);
}

void Databases::setQueldarDatabase(std::string_view content) {
    QueldarDatabaseContent c = readQueldarDatabase(content);
    m_queldar.assign(std::move(c.rows), 4, false);
    // The same bound limits the table's own find and the loop in queldarPointHit, so both have to
    // be set from one reading of the file.
    m_queldar.setSearchLimit(c.searchBound);
    m_queldarPoints = std::move(c.pointRows);
    m_queldarBound = c.searchBound;
    m_queldarView = &m_emptyView;
    m_queldarRow = -1;
    m_queldarMemo.clear();
    clearCrossTableMemos();
}

void Databases::setSpacecraftDatabase(std::string_view content) {
    m_spacecraft.load(content);
    ++m_generation;
}
void Databases::setSpacecraftLabels(std::string_view content) {
    m_spacecraft.loadLabels(content);
    ++m_generation;
}

void Databases::clearCrossTableMemos() {
    // One remembered name may have been resolved in any of the three point tables, or in none.
    // Replacing one table can change which of them answers first, so the whole memo is dropped,
    // not just the entries of that table.
    m_valueMemo.clear();
    ++m_generation;
}

// ---------------------------------------------------------------- start-up

struct Databases::LoadStep {
    // The references are to the arguments of load, so a step may live only as long as that call.
    const std::filesystem::path& root;
    ModalDialogs& dialogs;
    const LoadHooks& hooks;
    StartupOutcome outcome;

    void lamp() const {
        // The hook is optional, and calling an empty std::function throws.
        if (hooks.lightNextLamp) hooks.lightNextLamp();
    }
    void show(const std::vector<DbNotice>& notices) {
        // Each notice is shown and asks for the event loop to end, but proceed stays true, so load
        // goes on to read the remaining files.
        for (const DbNotice& n : notices) {
            dialogs.MessagePopup(n.title, n.text);
            outcome.quitRequested = true;
        }
    }
    void checkDamage(const char* name, std::string_view content, const Databases& db) {
        // Damage is only collected here; it neither stops the loading nor opens a popup.
        for (const std::string& text : databaseDamage(name, content, db))
            outcome.warnings.push_back(std::string("database/") + name + " " + text);
    }
    void end(std::string_view message) {
        dialogs.MessagePopup("ERROR!", message);
        outcome.proceed = false;
        outcome.exitStatus = StartupOutcome::kMissingFileStatus;
    }
};

bool Databases::loadFile(LoadStep& step, const char* name, const char* message, bool offerDialog,
                         bool dialogInDatabaseDir, std::string& content) {
    // The file is first sought in database/. If it is absent or unreadable and a dialog is
    // offered, the operator gets one chance to pick another; cancelling, or picking one that
    // cannot be read, ends the start-up. content is changed only on success.
    const std::filesystem::path dir = step.root / "database";
    if (const auto path = findFileIgnoringCase(dir, name)) {
        if (auto text = readWholeFile(*path)) {
            content = std::move(*text);
            return true;
        }
    }
    if (offerDialog) {
        std::string start;
        // A root of "." starts the dialog in "database", while "/opt/mission" starts it in
        // "/opt/mission/database".
        if (dialogInDatabaseDir)
            start =
                (step.root.empty() || step.root == ".") ? std::string("database") : dir.string();
        const FileSelection chosen =
            step.dialogs.FileSelectPopup(start, "", "File Name", false, name);
        if (chosen.status == FileSelection::Selected) {
            if (auto text = readWholeFile(chosen.path)) {
                content = std::move(*text);
                return true;
            }
        }
    }
    // The message names the expected place, even if the operator picked a file elsewhere.
    step.end(message + lookedForText(dir / name));
    return false;
}

StartupOutcome Databases::load(const std::filesystem::path& missionRoot, ModalDialogs& dialogs,
                               const LoadHooks& hooks) {
    LoadStep step{missionRoot, dialogs, hooks, {}};
    // One buffer serves all files in turn: each successful loadFile replaces it, so a file has to
    // be installed and checked before the next is read.
    std::string content;

    if (!loadFile(step, dbfiles::Command, "Can't find command database file!", true, true, content))
        return step.outcome;
    setCommandDatabase(content);
    // The damage check reads the tables of this object, so it has to follow the set method.
    step.checkDamage(dbfiles::Command, content, *this);
    if (hooks.addListingLine)
        for (const std::string& line : m_commands.listing())
            hooks.addListingLine(line);
    // Lamps are lit after the first six files, up to the table definitions; the last four light
    // none.
    step.lamp();

    if (!loadFile(step, dbfiles::Telemetry, "Can't find telemetry database file!", true, false,
                  content))
        return step.outcome;
    step.show(setTelemetryDatabase(content));
    step.checkDamage(dbfiles::Telemetry, content, *this);
    step.lamp();

    if (!loadFile(step, dbfiles::Error, "Can't find error database file!", true, false, content))
        return step.outcome;
    setErrorDatabase(content);
    step.checkDamage(dbfiles::Error, content, *this);
    step.lamp();

    if (!loadFile(step, dbfiles::Apid, "Can't find APID database file!", true, false, content))
        return step.outcome;
    setApidDatabase(content);
    step.checkDamage(dbfiles::Apid, content, *this);
    step.lamp();

    if (!loadFile(step, dbfiles::Sequence, "Can't find command sequence database file!", true,
                  false, content))
        return step.outcome;
    // A sequence file that can be read but lacks a required part ends the start-up like a missing
    // file, whereas damage found by checkDamage only gives a warning.
    if (const std::string missing = setSequenceDatabase(content); !missing.empty()) {
        step.end(std::string("Can't read ") + dbfiles::Sequence + ": " + missing + "!");
        return step.outcome;
    }
    step.checkDamage(dbfiles::Sequence, content, *this);
    step.lamp();

    if (!loadFile(step, dbfiles::TableDefs, "Can't find table definitions database file!", true,
                  false, content))
        return step.outcome;
    if (const std::string missing = setTableDefinitions(content); !missing.empty()) {
        step.end(std::string("Can't read ") + dbfiles::TableDefs + ": " + missing + "!");
        return step.outcome;
    }
    step.checkDamage(dbfiles::TableDefs, content, *this);
    step.lamp();

    if (!loadFile(step, dbfiles::Sep, "Can't find sep housekeeping database file!", true, false,
                  content))
        return step.outcome;
    step.show(setSepDatabase(content));
    step.checkDamage(dbfiles::Sep, content, *this);

    if (!loadFile(step, dbfiles::Queldar, "Can't find queldar housekeeping database file!", true,
                  false, content))
        return step.outcome;
    setQueldarDatabase(content);
    step.checkDamage(dbfiles::Queldar, content, *this);

    if (!loadFile(step, dbfiles::Spacecraft, "Can't find spacecraft database file!", true, false,
                  content))
        return step.outcome;
    setSpacecraftDatabase(content);
    step.checkDamage(dbfiles::Spacecraft, content, *this);

    // This is the one file for which no dialog is offered, so its absence ends the start-up at
    // once.
    if (!loadFile(step, dbfiles::Labels, "Can't find BASIN.TXT!", false, false, content))
        return step.outcome;
    setSpacecraftLabels(content);
    step.checkDamage(dbfiles::Labels, content, *this);
    return step.outcome;
}

// ---------------------------------------------------------------- telemetry lookups

int Databases::LookupTlmPoint(std::string_view mnemonic) {
    const PointHit hit = m_tlm.find(mnemonic);
    // A miss leaves the view and row of the previous lookup in place, so the caller must test for
    // -1 before reading fieldView. A position of 0 is a valid match at the start of the row.
    if (!hit) return -1;
    m_view = &m_tlm.view(hit.row);
    m_viewRow = hit.row;
    return hit.pos;
}

PointHit Databases::statusBlockHit(std::string_view mnemonic) const {
    for (int r = kStatusBlockFirstRow; r < m_tlm.count(); ++r) {
        // The whole mnemonic must fit in the first 20 characters: a five-letter name starting at
        // position 15 is found, one starting at 16 is not. With 166 rows or fewer the loop does
        // not run and no block is found.
        const std::string_view head = m_tlm.text(r).substr(0, kStatusNameChars);
        const std::size_t p = findNoCase(head, mnemonic);
        if (p != std::string_view::npos) return PointHit{r, int(p)};
    }
    return PointHit{};
}

int Databases::FindStatusBlock(std::string_view mnemonic) {
    // Misses are remembered as well as hits, so a name without a block is not searched for again
    // on every packet.
    auto it = m_statusMemo.find(mnemonic);
    if (it == m_statusMemo.end()) {
        StatusHit sh;
        sh.hit = statusBlockHit(mnemonic);
        if (sh.hit) {
            for (int k = 0; k < 4; ++k) {
                // A block found in row 170 takes its codes from the first words of rows 171 to
                // 174. Rows past the end of the table give empty codes, and longer words are cut
                // to kCodeChars.
                const int r = sh.hit.row + 1 + k;
                const std::string_view word =
                    r < m_tlm.count() ? firstWord(m_tlm.text(r)) : std::string_view();
                auto& code = sh.codes.codes[std::size_t(k)];
                const std::size_t n = std::min(word.size(), StatusCodeSet::kCodeChars);
                std::copy_n(word.data(), n, code.data());
                code[n] = '\0';
            }
        }
        // Once the memo is full, new names are still answered in the same way, but their results
        // are not kept.
        if (m_statusMemo.size() < PointTable::kMemoCapacity)
            it = m_statusMemo.emplace(std::string(mnemonic), sh).first;
        else
            return sh.hit ? (m_codes = sh.codes, m_statusRow = sh.hit.row, sh.hit.pos) : -1;
    }
    if (!it->second.hit) return -1;
    m_codes = it->second.codes;
    m_statusRow = it->second.hit.row;
    return it->second.hit.pos;
}

void Databases::StoreCurrentValue(std::string_view mnemonic, std::string_view text) {
    // A name that no telemetry row holds is ignored. The value memo needs no clearing, since it
    // keeps row numbers and not values.
    if (const PointHit hit = m_tlm.find(mnemonic)) m_tlm.entry(hit.row).storeValue(text);
}

Databases::TableRow Databases::anyTableRow(std::string_view name) const {
    if (const auto it = m_valueMemo.find(name); it != m_valueMemo.end()) return it->second;
    TableRow where;
    // The first table holding the name wins: telemetry, then SEP, then queldar. A miss is
    // remembered too, with table -1, until a point table is installed.
    if (const PointHit h = m_tlm.find(name))
        where = {0, h.row};
    else if (const PointHit h = m_sep.find(name))
        where = {1, h.row};
    else if (const PointHit h = m_queldar.find(name))
        where = {2, h.row};
    if (m_valueMemo.size() < PointTable::kMemoCapacity)
        m_valueMemo.emplace(std::string(name), where);
    return where;
}

double Databases::GetCurrentValue(std::string_view name) const {
    const TableRow where = anyTableRow(name);
    // The order must match the table numbers given out by anyTableRow: a result of {1, 12} means
    // row 12 of the SEP rows. FindLimitState relies on the same order.
    const PointTable* tables[] = {&m_tlm, &m_sep, &m_queldar};
    // This test has to come before the array is indexed, because a miss has table -1.
    if (where.table < 0) return kNoSuchValue;
    return readDecimal(tables[where.table]->entry(where.row).currentValue.data());
}

std::uint8_t* Databases::FindLimitState(std::string_view label) {
    const TableRow where = anyTableRow(label);
    PointTable* tables[] = {&m_tlm, &m_sep, &m_queldar};
    if (where.table < 0) return nullptr;
    // The pointer leads into the table itself, so a write through it changes the row's state.
    // Installing that table anew makes it stale.
    return &tables[where.table]->entry(where.row).limitState;
}

void Databases::SwapWordBytes(std::uint8_t* buffer, std::size_t words) {
    // words counts pairs of bytes, so the buffer must hold twice as many bytes. With words = 2,
    // bytes 0 1 2 3 become 1 0 3 2.
    for (std::size_t i = 0; i < words; ++i)
        std::swap(buffer[2 * i], buffer[2 * i + 1]);
}

// ---------------------------------------------------------------- conversions

double Databases::YsiTemperature(long n) const {
    // The orv:: prefix is needed, because the member of the same name hides the free function.
    return orv::YsiTemperature(m_params, n);
}
double Databases::RtdTemperature(long n) const {
    return orv::RtdTemperature(m_params, n);
}
double Databases::MagTemperature(long n) const {
    return orv::MagTemperature(m_params, n);
}
double Databases::LetTemperature(double x) const {
    return orv::LetTemperature(m_params, x);
}
double Databases::SepTemperature(double x) const {
    return orv::SepTemperature(m_params, x);
}

double Databases::SteuCurrent(float x) const {
    // The voltages are the values last stored for these names, not arguments of the call, so the
    // three voltage points must be stored before the current is computed if it is to match them.
    return orv::SteuCurrent(m_params, x, GetCurrentValue("ISTEU12V"), GetCurrentValue("ISTEUVCC1"),
                            GetCurrentValue("ISTEU5VD"));
}

double Databases::SweaStedCurrent(float x) const {
    return orv::SweaStedCurrent(m_params, x, GetCurrentValue("ISWEASTE12V"),
                                GetCurrentValue("ISWEASTEDVCC1"), GetCurrentValue("ISWEASTED5VD"));
}

double Databases::SitMonitor(SitRow row, double raw, bool spacecraftB) const {
    return orv::SitMonitor(m_params, row, raw, spacecraftB);
}

double Databases::SitTemperature(SitRow row, double raw, double supplyCount,
                                 bool spacecraftB) const {
    return orv::SitTemperature(m_params, row, raw, supplyCount, spacecraftB);
}

// ---------------------------------------------------------------- SEP and queldar

int Databases::LookupSepPoint(std::string_view mnemonic) {
    const PointHit hit = m_sep.find(mnemonic);
    if (!hit) return -1;
    // After this, lastLookupRow is a SEP row number: it suits StoreSepValue, not
    // StoreCurrentValueAtRow.
    m_view = &m_sep.view(hit.row);
    m_viewRow = hit.row;
    return hit.pos;
}

void Databases::StoreSepValue(int row, std::string_view text) {
    // Rows out of range are ignored, which covers the -1 held before any lookup has succeeded.
    if (row >= 0 && row < m_sep.count()) m_sep.entry(row).storeValue(text);
}

PointHit Databases::queldarPointHit(std::string_view name) const {
    return memoised(m_queldarMemo, name, [this](std::string_view n) {
        // Row 0 is tried first, whatever its first letter and whatever the bound.
        if (m_queldar.count() > 0) {
            const std::size_t p = findNoCase(m_queldar.text(0), n);
            if (p != std::string_view::npos) return PointHit{0, int(p)};
        }
        for (const int r : m_queldarPoints) {
            // Stopping here, not skipping, takes the point rows to be in ascending order. With a
            // bound of 50 and rows 3, 20 and 61, the search ends at 61.
            if (r >= m_queldarBound) break;
            const std::size_t p = findNoCase(m_queldar.text(r), n);
            if (p != std::string_view::npos) return PointHit{r, int(p)};
        }
        return PointHit{};
    });
}

int Databases::FindQueldarPoint(std::string_view name) {
    const PointHit hit = queldarPointHit(name);
    if (!hit) return -1;
    m_queldarView = &m_queldar.view(hit.row);
    m_queldarRow = hit.row;
    return hit.pos;
}

void Databases::StoreQueldarValue(std::string_view name, std::string_view text) {
    // The hit is taken directly, not through FindQueldarPoint, so storing a value does not move
    // the queldar view.
    if (const PointHit hit = queldarPointHit(name)) m_queldar.entry(hit.row).storeValue(text);
}

// ---------------------------------------------------------------- revision text

std::string RevisionDateText(std::string_view commandLine2, std::string_view queldarRow2,
                             std::string_view sepRow2) {
    std::string text = "VANTOR_CTM ";
    for (std::size_t i = 0; i < commandLine2.size(); ++i) {
        // A blank is dropped when another follows, so a run shrinks to its last one: "A   B"
        // becomes "A B". The length test keeps the look-ahead inside the line.
        if (commandLine2[i] == ' ' && i + 1 < commandLine2.size() && commandLine2[i + 1] == ' ')
            continue;
        text.push_back(commandLine2[i]);
    }
    text += "\nQUELDAR_DHK ";
    text += queldarRow2;
    text += "\nSEP ";
    text += sepRow2;
    // Tabs are turned into blanks only now, so blanks that come from tabs are not squeezed by the
    // loop above.
    return tabsToBlanks(text);
}

std::string RevisionDateText(const Databases& db) {
    // Index 1 is the second line of each file. A table with fewer than two lines gives an empty
    // part, and its label still appears in the text.
    const std::string_view ctm = db.ListingCount() > 1 ? std::string_view(db.ListingLine(1)) : "";
    const std::string_view qld =
        db.queldarRows().count() > 1 ? db.queldarRows().text(1) : std::string_view();
    const std::string_view sep =
        db.sepRows().count() > 1 ? db.sepRows().text(1) : std::string_view();
    return RevisionDateText(ctm, qld, sep);
}

} // namespace orv
