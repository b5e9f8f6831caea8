#pragma once
// Owns every database table of the console and offers the lookups the pages, the encoder and
// the scripts use by name. The tables are read once at start-up (load) and never change
// afterwards, except each point row's limit state and current value; name lookups are therefore
// remembered per name, so that the ~150 lookups of a housekeeping packet are table reads.

#include "db/ApidList.h"
#include "db/CommandDatabase.h"
#include "db/ConversionParameters.h"
#include "db/DbNotice.h"
#include "db/ErrorMessages.h"
#include "db/PointTable.h"
#include "db/SequenceTable.h"
#include "db/SpacecraftTable.h"
#include "db/StatusCodeSet.h"
#include "db/TableDefinitions.h"
#include "db/TlmFieldView.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class ModalDialogs;

// What start-up does after the databases were read.
struct StartupOutcome {
    // A database file that is missing or cannot be read ends the program with this status.
    static constexpr int kMissingFileStatus = 1;
    bool proceed = true; // false: the program ends now with exitStatus
    int exitStatus = 0;
    bool quitRequested = false; // a parameter section failed: the event loop is to end at once
    // Files that read but are damaged, each line naming its file (db/DatabaseDamage.h); start-up
    // logs them in yellow.
    std::vector<std::string> warnings;
};

// The database file names, relative to the mission directory's database/ folder.
namespace dbfiles {
inline constexpr const char* Command = "VANTOR_ctm.prn";
inline constexpr const char* Telemetry = "VANTOR_tlm.txt";
inline constexpr const char* Error = "VANTOR_err.txt";
inline constexpr const char* Apid = "VANTOR_apd.txt";
inline constexpr const char* Sequence = "VANTOR_seq.txt";
inline constexpr const char* TableDefs = "VANTOR_tbl.txt";
inline constexpr const char* Sep = "sep_hkg.txt";
inline constexpr const char* Queldar = "QUELDAR_dhk.txt";
inline constexpr const char* Spacecraft = "basis.txt";
inline constexpr const char* Labels = "basin.txt";
} // namespace dbfiles

class Databases {
  public:
    static constexpr int kStatusBlockFirstRow = 166;
    static constexpr std::size_t kStatusNameChars = 20;
    static constexpr double kNoSuchValue = 999999.999999;

    struct LoadHooks {
        std::function<void()> lightNextLamp;                  // one call per database step
        std::function<void(std::string_view)> addListingLine; // each command database line
    };

    Databases();

    // Start-up reading in the console's order: command database, telemetry database with its
    // conversion sections, then the error, APID, sequence, table-definition, SEP, queldar,
    // spacecraft and label files. Missing files go through the file dialog and the "ERROR!"
    // message of each file; `missionRoot` holds database/.
    StartupOutcome load(const std::filesystem::path& missionRoot, ModalDialogs& dialogs,
                        const LoadHooks& hooks);

    // Installing one file's content directly (tests, tools, the simulator).
    void setCommandDatabase(std::string_view content);
    std::vector<DbNotice> setTelemetryDatabase(std::string_view content); // returns its notices
    void setErrorDatabase(std::string_view content);
    void setApidDatabase(std::string_view content);
    std::string setSequenceDatabase(std::string_view content); // empty or what is missing
    std::string setTableDefinitions(std::string_view content); // empty or what is missing
    std::vector<DbNotice> setSepDatabase(std::string_view content);
    void setQueldarDatabase(std::string_view content);
    void setSpacecraftDatabase(std::string_view content);
    void setSpacecraftLabels(std::string_view content);

    // ---- telemetry database ----
    // Character position of the first match in the first row containing the mnemonic (letter
    // case ignored), or -1. On success the field view becomes that row's.
    int LookupTlmPoint(std::string_view mnemonic);
    // The row of the last successful LookupTlmPoint or LookupSepPoint.
    const TlmFieldView& fieldView() const { return *m_view; }
    int lastLookupRow() const { return m_viewRow; }
    // From row 166 on, the first row whose first 20 characters contain the mnemonic; on success
    // the status codes are read from the next four rows. Returns the match position or -1; when
    // no block is found the codes of the previous block stay.
    int FindStatusBlock(std::string_view mnemonic);
    // The block row FindStatusBlock would take, without changing its codes (-1 when none).
    PointHit statusBlockHit(std::string_view mnemonic) const;
    const StatusCodeSet& statusCodes() const { return m_codes; }
    int statusBlockRow() const { return m_statusRow; }
    void StoreCurrentValue(std::string_view mnemonic, std::string_view text);
    // What a caller keeps of rows (an index, a limit-state byte) holds while this stays the same:
    // it moves each time a point table, the command database, the error messages or the table
    // definitions are installed.
    std::uint64_t generation() const { return m_generation; }
    // StoreCurrentValue for a telemetry row found before, by its index.
    void StoreCurrentValueAtRow(int row, std::string_view text) {
        if (row >= 0 && row < m_tlm.count()) m_tlm.entry(row).storeValue(text);
    }
    // The value last shown for the name in the telemetry, SEP or queldar rows (queldar below
    // its search bound), as atof reads it; 999999.999999 when no row holds the name.
    double GetCurrentValue(std::string_view name) const;
    // The limit state of the first row holding the label (same tables and order), or nullptr.
    std::uint8_t* FindLimitState(std::string_view label);
    static void SwapWordBytes(std::uint8_t* buffer, std::size_t words);
    const std::array<std::string, 32>& SequenceNames() const { return m_sequenceNames; }
    bool sequenceNamesLoaded() const { return m_sequenceNamesLoaded; }
    const PointTable& telemetryRows() const { return m_tlm; }

    // ---- conversions ----
    const ConversionParameters& conversionParameters() const { return m_params; }
    double YsiTemperature(long n) const;
    double RtdTemperature(long n) const;
    double MagTemperature(long n) const;
    double LetTemperature(double x) const;
    double SepTemperature(double x) const;
    double SteuCurrent(float x) const;     // uses ISTEU12V, ISTEUVCC1, ISTEU5VD
    double SweaStedCurrent(float x) const; // uses ISWEASTE12V, ISWEASTEDVCC1, ISWEASTED5VD
    double SitMonitor(SitRow row, double raw, bool spacecraftB) const;
    double SitTemperature(SitRow row, double raw, double supplyCount, bool spacecraftB) const;

    // ---- command database ----
    const CommandDatabase& commands() const { return m_commands; }
    int FindCommandRow(std::string_view token) const { return m_commands.FindCommandRow(token); }
    std::string RowExpansion(int row) const { return m_commands.RowExpansion(row); }
    bool RowIsHazardous(int row) const { return m_commands.RowIsHazardous(row); }
    long long RowByteCount(int row) const { return m_commands.RowByteCount(row); }
    const std::string& CommandNameForCode(long long code) const {
        return m_commands.CommandNameForCode(code);
    }
    int ListingCount() const { return m_commands.ListingCount(); }
    const std::string& ListingLine(int index) const { return m_commands.ListingLine(index); }

    // ---- auxiliary databases ----
    const ErrorMessages& errors() const { return m_errors; }
    // The error text of a code (the row with tabs shown as blanks) or nullptr.
    const std::string* ErrorTextForCode(long long code) const {
        return m_errors.ErrorTextForCode(code);
    }
    const ApidList& apids() const { return m_apids; }
    const SequenceTable& sequences() const { return m_sequences; }
    const TableDefinitions& tableDefinitions() const { return m_tables; }
    TableEntryDef TableLine(int table, int entry) const { return m_tables.TableLine(table, entry); }

    const PointTable& sepRows() const { return m_sep; }
    // As LookupTlmPoint over the SEP rows; fills the same field view.
    int LookupSepPoint(std::string_view mnemonic);
    void StoreSepValue(int row, std::string_view text);

    const PointTable& queldarRows() const { return m_queldar; }
    const std::vector<int>& queldarPointRows() const { return m_queldarPoints; }
    int queldarSearchBound() const { return m_queldarBound; }
    // Row 0, then the rows beginning with "P" or "C" below the search bound; the found row cut
    // at its first four tabs becomes the queldar view. Returns the match position or -1.
    int FindQueldarPoint(std::string_view name);
    const TlmFieldView& queldarView() const { return *m_queldarView; }
    int queldarRow() const { return m_queldarRow; }
    void StoreQueldarValue(std::string_view name, std::string_view text);
    // StoreQueldarValue for a queldar row found before, by its index.
    void StoreQueldarValueAtRow(int row, std::string_view text) {
        if (row >= 0 && row < m_queldar.count()) m_queldar.entry(row).storeValue(text);
    }
    // The queldar row FindQueldarPoint would take, without changing the view (-1 when none).
    PointHit queldarPointHit(std::string_view name) const;

    const SpacecraftTable& spacecraft() const { return m_spacecraft; }
    const std::array<std::string, SpacecraftTable::kLabels>& spacecraftLabels() const {
        return m_spacecraft.labels();
    }

  private:
    struct LoadStep;
    bool loadFile(LoadStep& step, const char* name, const char* message, bool offerDialog,
                  bool dialogInDatabaseDir, std::string& content);

    CommandDatabase m_commands;
    PointTable m_tlm;
    PointTable m_sep;
    PointTable m_queldar;
    std::vector<int> m_queldarPoints;
    int m_queldarBound = 0;
    ErrorMessages m_errors;
    ApidList m_apids;
    SequenceTable m_sequences;
    TableDefinitions m_tables;
    SpacecraftTable m_spacecraft;
    ConversionParameters m_params;
    std::array<std::string, 32> m_sequenceNames;
    bool m_sequenceNamesLoaded = false;

    TlmFieldView m_emptyView;
    const TlmFieldView* m_view = &m_emptyView;
    int m_viewRow = -1;
    const TlmFieldView* m_queldarView = &m_emptyView;
    int m_queldarRow = -1;
    StatusCodeSet m_codes;
    int m_statusRow = -1;

    struct StatusHit {
        PointHit hit;
        StatusCodeSet codes;
    };
    std::unordered_map<std::string, StatusHit, NameHash, std::equal_to<>> m_statusMemo;
    // Where GetCurrentValue and FindLimitState find a name: table 0 telemetry, 1 SEP, 2 queldar.
    struct TableRow {
        int table = -1;
        int row = -1;
    };
    mutable std::unordered_map<std::string, TableRow, NameHash, std::equal_to<>> m_valueMemo;
    mutable NameMemo m_queldarMemo;

    TableRow anyTableRow(std::string_view name) const;
    void clearCrossTableMemos();
    std::uint64_t m_generation = 0;
};

// The text of the database revision message box ("Orvalet Database").
std::string RevisionDateText(std::string_view commandLine2, std::string_view queldarRow2,
                             std::string_view sepRow2);
std::string RevisionDateText(const Databases& db);

} // namespace orv
