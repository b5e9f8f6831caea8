/*
 * Runs the lookups of a loaded database set and reports, as text lines, rows that are missing,
 * rows that belong to another name and values that clash. checkDatabaseDirectory fills one
 * Databases object file by file, looks for damage after each install, then hands the object to
 * checkDatabases, which runs the point, status block and command checks in turn. The checks append
 * to one shared list and carry on after a problem, so a single run reports as much as it can.
 * Databases keeps the row, field view and status codes of its latest lookup, so these are read
 * right after the lookup they belong to.
 */
#include "db/DbCheck.h"

#include "db/DatabaseDamage.h"
#include "db/DatabaseFiles.h"
#include "db/PagePoints.h"
#include "db/TextSearch.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace orv {

namespace {
// Valid byte offsets run from 0 to 271; the exclusive end of a span may equal 272.
constexpr int kPacketBytes = 272;

// The comparison is exact, letter case included.
bool inList(const std::string& m, std::initializer_list<const char*> list) {
    for (const char* s : list)
        if (m == s) return true;
    return false;
}

// Half-open, so neighbours may touch: offset 10 with width 2 gives from 10 and to 12, covers bytes
// 10 and 11, and lets the next span start at 12.
struct Span {
    int from;
    int to; // exclusive
    std::string name;
};

// Takes the list by value, so sorting leaves the caller's copy in its own order.
void checkSpans(std::vector<Span> spans, const char* file, std::vector<std::string>& out) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.from < b.from; });
    // Because the end is exclusive, the message prints to - 1: a span from 270 to 274 is reported
    // as bytes 270 to 273.
    for (const Span& s : spans)
        if (s.from < 0 || s.to > kPacketBytes)
            out.push_back(std::string(file) + ": " + s.name + " lies outside the " +
                          std::to_string(kPacketBytes) + "-byte packet (bytes " +
                          std::to_string(s.from) + " to " + std::to_string(s.to - 1) + ")");
    // After the sort an earlier span starts no later than the current one, so comparing its end
    // with the current start is enough. Looking back at all earlier spans matters: with 0 to 20, 2
    // to 4 and 10 to 12, the third is clear of its neighbour but overlaps the first.
    for (std::size_t i = 1; i < spans.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (spans[j].to > spans[i].from)
                out.push_back(std::string(file) + ": " + spans[i].name + " (byte " +
                              std::to_string(spans[i].from) + ") overlaps " + spans[j].name +
                              " (bytes " + std::to_string(spans[j].from) + " to " +
                              std::to_string(spans[j].to - 1) + ")");
}

// A limit may be absent, so all six pairs are compared instead of neighbours alone: with red-low
// 5, no yellow-low and yellow-high 3, the pair red-low and yellow-high still shows the fault.
// Equal limits pass.
void checkLimitOrder(const TlmFieldView& v, const std::string& name, const char* file,
                     std::vector<std::string>& out) {
    const Limit order[] = {Limit::RedLow, Limit::YellowLow, Limit::YellowHigh, Limit::RedHigh};
    const char* names[] = {"red-low", "yellow-low", "yellow-high", "red-high"};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const auto a = v.limit(order[i]);
            const auto b = v.limit(order[j]);
            if (a && b && *a > *b)
                out.push_back(std::string(file) + ": " + name + " limits out of order (" +
                              names[i] + " " + std::string(v.limitText(order[i])) + " above " +
                              names[j] + " " + std::string(v.limitText(order[j])) + ")");
        }
}

// A lookup can succeed and still land on another point's row, so the whole first column has to
// equal the name, letter case included.
bool ownRow(std::string_view rowText, const std::string& name) {
    return tabColumn(rowText, 0) == name;
}

// Treats the telemetry, SEP and queldar points in three passes of the same shape. A point whose
// row is missing or belongs to another name is reported and skipped, so a foreign row's offset and
// limits cannot cause further, misleading messages.
void checkPoints(Databases& db, const PagePoints& points, std::vector<std::string>& out) {
    const char* tlm = dbfiles::Telemetry;
    std::vector<Span> spans;
    for (const auto& [m, width] : points.unitHousekeeping) {
        if (db.LookupTlmPoint(m) < 0) {
            out.push_back(std::string(tlm) + ": no row holds " + m);
            continue;
        }
        const int row = db.lastLookupRow();
        if (!ownRow(db.telemetryRows().text(row), m)) {
            out.push_back(std::string(tlm) + ": looking up " + m + " lands on row " +
                          std::to_string(row) + " (" +
                          std::string(tabColumn(db.telemetryRows().text(row), 0)) + ")");
            continue;
        }
        const TlmFieldView& v = db.fieldView();
        // Seventeen tabs part eighteen columns.
        if (v.tabsCut() < 17)
            out.push_back(std::string(tlm) + ": row of " + m + " has fewer than 18 columns");
        spans.push_back({v.byteOffset(), v.byteOffset() + width, m});
        checkLimitOrder(v, m, tlm, out);
    }
    checkSpans(spans, tlm, out);

    const char* sep = dbfiles::Sep;
    // Offsets are compared within one database at a time, so the list starts empty for each pass.
    spans.clear();
    for (const auto& [m, width] : points.sep) {
        if (db.LookupSepPoint(m) < 0) {
            out.push_back(std::string(sep) + ": no row holds " + m);
            continue;
        }
        const int row = db.lastLookupRow();
        if (!ownRow(db.sepRows().text(row), m)) {
            out.push_back(std::string(sep) + ": looking up " + m + " lands on row " +
                          std::to_string(row) + " (" +
                          std::string(tabColumn(db.sepRows().text(row), 0)) + ")");
            continue;
        }
        const TlmFieldView& v = db.fieldView();
        checkLimitOrder(v, m, sep, out);
        // A width of 0 means there are no bytes to place, so such a point takes no part in the
        // overlap check, though its limits were checked above.
        if (width > 0) spans.push_back({v.byteOffset(), v.byteOffset() + width, m});
        // A SEP point the telemetry rows also hold would take their limit state and value.
        if (!inList(m, {"UTCs", "UTCf"}) && db.telemetryRows().find(m))
            out.push_back(std::string(sep) + ": " + m + " is also found in " + tlm +
                          ", whose row takes its limit state and current value");
    }
    checkSpans(spans, sep, out);

    const char* qld = dbfiles::Queldar;
    spans.clear();
    for (const auto& [m, width] : points.queldar) {
        const PointHit hit = db.queldarPointHit(m);
        // The test for a hit comes first because hit.row is meaningful only when the lookup
        // succeeded.
        if (!hit || !ownRow(db.queldarRows().text(hit.row), m)) {
            out.push_back(
                std::string(qld) + ": no point row holds " + m +
                (hit ? " (its lookup lands on row " + std::to_string(hit.row) + ")" : ""));
            continue;
        }
        // The general search may stop at an earlier row than the point lookup does. If it gives
        // row 3 while the point's own row is 9, code using the general search would read the wrong
        // row.
        const PointHit any = db.queldarRows().find(m);
        if (any.row != hit.row)
            out.push_back(std::string(qld) + ": " + m + " is first found in row " +
                          std::to_string(any.row) + ", not its own row " + std::to_string(hit.row));
        if (db.telemetryRows().find(m) || db.sepRows().find(m))
            out.push_back(
                std::string(qld) + ": " + m +
                " is also found in the telemetry or SEP rows, which take its current value");
        // The third column holds the byte offset: 40 with width 2 becomes the span 40 to 42.
        const int off = int(parseAtoi(tabColumn(db.queldarRows().text(hit.row), 2)));
        if (width > 0) spans.push_back({off, off + width, m});
    }
    checkSpans(spans, qld, out);

    const char* scf = dbfiles::Spacecraft;
    for (const std::string& label : db.spacecraftLabels()) {
        // An empty label means the list ran short. Going on would look up bare suffixes, so the
        // loop ends after one message.
        if (label.empty()) {
            out.push_back(std::string(dbfiles::Labels) + ": fewer than 42 labels");
            break;
        }
        // A label need not have a row for each suffix; it is reported only when none of them leads
        // to a row.
        bool any = false;
        for (const std::string& suffix : points.spacecraftSuffixes) {
            const std::string m = label + suffix;
            const PointHit hit = db.spacecraft().LookupSpacecraftPoint(m);
            if (!hit) continue;
            any = true;
            // Letter case is ignored here, unlike in ownRow.
            if (!equalsNoCase(tabColumn(db.spacecraft().text(hit.row), 0), m))
                out.push_back(std::string(scf) + ": looking up " + m + " lands on row " +
                              std::to_string(hit.row));
            const SpacecraftRow& r = db.spacecraft().row(hit.row);
            // hasLimits covers the four values together, so three comparisons in a chain settle
            // the whole order, and equal limits pass.
            if (r.hasLimits && !(r.redLow <= r.yellowLow && r.yellowLow <= r.yellowHigh &&
                                 r.yellowHigh <= r.redHigh))
                out.push_back(std::string(scf) + ": " + m + " limits out of order");
        }
        if (!any)
            out.push_back(std::string(scf) + ": no row for label " + label +
                          " with any packet suffix");
    }
}

// A status block is a run of rows counted from the one FindStatusBlock returns: four code rows at
// +1 to +4, then the bit descriptions from +5. The checks follow that layout and leave a block at
// the first part that is missing, since later parts would be read from the wrong rows or past the
// end.
void checkStatusBlocks(Databases& db, const PagePoints& points, std::vector<std::string>& out) {
    const char* tlm = dbfiles::Telemetry;
    const PointTable& rows = db.telemetryRows();
    for (const StatusWordUse& use : points.statusWords) {
        if (db.FindStatusBlock(use.block) < 0) {
            // A block written before row 166 is never found; an ordinary point row there is fine.
            bool early = false;
            // This search runs only to tell a misplaced block from an absent one. It stops at the
            // end of a short table, and substr shortens itself when a row has fewer characters
            // than asked for. The name must stand near the row's start, and fewer than 17 tabs
            // marks the row as something other than a full point row.
            for (int r = 0; r < std::min(rows.count(), Databases::kStatusBlockFirstRow); ++r)
                early =
                    early || (containsNoCase(rows.text(r).substr(0, Databases::kStatusNameChars),
                                             use.block) &&
                              rows.view(r).tabsCut() < 17);
            out.push_back(std::string(tlm) + ": " +
                          (early
                               ? std::string("status block ") + use.block + " stands before row 166"
                               : std::string("no status block ") + use.block + " from row 166 on"));
            continue;
        }
        const int block = db.statusBlockRow();
        // A block at row 200 has its last code row at 204, so the table needs at least 205 rows.
        if (block + 4 >= rows.count()) {
            out.push_back(std::string(tlm) + ": status block " + use.block +
                          " has fewer than four code rows");
            continue;
        }
        // The codes are those of the block just found, and each code row must hold at least one
        // character per field.
        for (int k = 0; k < 4; ++k)
            if (int(db.statusCodes().code(k).size()) < use.codePositions)
                out.push_back(std::string(tlm) + ": code row " + std::to_string(k) + " of " +
                              use.block + " is shorter than its " +
                              std::to_string(use.codePositions) + " fields");
        const int tabs = use.descriptionTabs;
        for (int b = 0; b < use.bitRows; ++b) {
            const int r = block + 5 + b;
            // A row past the end of the table counts as empty text, which has no tabs, so it fails
            // the same test as a row with too few columns.
            const std::string_view t = r < rows.count() ? rows.text(r) : std::string_view();
            if (std::count(t.begin(), t.end(), '\t') < tabs) {
                out.push_back(std::string(tlm) + ": status block " + use.block +
                              " lacks description row " + std::to_string(5 + b));
                // One message per block is enough: once a row is lacking, those after it would
                // probably be reported too.
                break;
            }
        }
    }
    // Without the starting line there are no names to judge, so one message replaces 32 about
    // missing names.
    if (!db.sequenceNamesLoaded())
        out.push_back(std::string(tlm) +
                      ": no \"IDPUPwrWarn\" line within 340 lines from byte 22000");
    else
        for (int k = 0; k < 32; ++k)
            if (db.SequenceNames()[std::size_t(k)].empty())
                out.push_back(std::string(tlm) + ": command sequence name " + std::to_string(k) +
                              " is missing");
}

// Checks the rows between the heading and the trailer for form, run-together names, repeats,
// nesting and unknown names, then the size of the code table. When the file is too short to have
// such rows, end is not above first and the loops do nothing.
void checkCommands(const Databases& db, std::vector<std::string>& out) {
    const char* ctm = dbfiles::Command;
    const CommandDatabase& c = db.commands();
    const int first = CommandDatabase::kHeadingLines;
    const int end = c.ListingCount() - CommandDatabase::kTrailerLines;
    // Taken over the whole listing, heading and trailer included, so a command that repeats a word
    // starting a heading line is reported as well. emplace keeps the first line for a name, and
    // lower case makes names differing only in case count as repeats.
    std::map<std::string, int> firstByName;
    for (int i = 0; i < c.ListingCount(); ++i)
        firstByName.emplace(lowerCopy(firstWord(c.ListingLine(i))), i);
    std::set<std::string> commandNames; // of the rows a command can use
    for (int i = first; i < end; ++i)
        if (c.ListingLine(i).find(';') != std::string::npos)
            commandNames.insert(lowerCopy(firstWord(c.ListingLine(i))));
    for (int i = first; i < end; ++i) {
        const std::string& line = c.ListingLine(i);
        const std::string_view word = firstWord(line);
        if (word.empty()) continue;
        if (line.find(';') == std::string::npos)
            out.push_back(std::string(ctm) + ": line " + std::to_string(i + 1) + " (" +
                          std::string(word) + ") has no \";\"");
        // A name typed without the blank before its expansion: the console finds neither.
        const std::string lower = lowerCopy(word);
        // Starts at 1 so that a name is not matched against itself. With a command "def", the word
        // "abcdef" is split at 3 into "abc" and "def"; "abc0x1f" is split before "0x". The first
        // split found has the longest tail, and the search ends there.
        for (std::size_t cut = 1; cut < lower.size(); ++cut) {
            const std::string_view tail = std::string_view(lower).substr(cut);
            if (commandNames.count(std::string(tail)) || tail.rfind("0x", 0) == 0) {
                out.push_back(std::string(ctm) + ": line " + std::to_string(i + 1) + " (" +
                              std::string(word) + ") runs the name " +
                              std::string(word.substr(0, cut)) + " into " +
                              std::string(word.substr(cut)) + ": a blank must part them");
                break;
            }
        }
        // The name is sure to be in the map, which was filled from these same lines, so the index
        // operator adds nothing.
        const int earlier = firstByName[lower];
        if (earlier != i)
            out.push_back(std::string(ctm) + ": line " + std::to_string(i + 1) +
                          " repeats the name " + std::string(word) + " of line " +
                          std::to_string(earlier + 1) + " and is never used");
    }
    // Depth of a row: 1 for a row whose expansion holds no names.
    std::map<int, int> depth;
    // Rows on the path now being followed, which is how a loop of names is noticed.
    std::set<int> visiting;
    // Follows the names in an expansion recursively and gives one more than the deepest of them.
    // If A names B, B names C and C holds only numbers, the depths are C 1, B 2 and A 3; a further
    // row naming A gets 4 and is reported. Results are kept in depth, so a row is scanned once and
    // its unknown names are reported once.
    std::function<int(int)> depthOf = [&](int row) -> int {
        if (const auto d = depth.find(row); d != depth.end()) return d->second;
        // The 99 is not stored for the row; it passes up the path, so a row that names itself ends
        // with depth 100, far above the limit of 3.
        if (!visiting.insert(row).second) return 99; // a row that names itself never ends
        int deepest = 0;
        // The string has to outlive the scan, since rest and token are views into it.
        const std::string exp = c.RowExpansion(row);
        std::string_view rest = exp;
        while (true) {
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            if (rest.empty()) break;
            // Quoted text is passed over whole, so words inside it are not taken for names. A
            // quote that is not closed ends the scan.
            if (rest.front() == '"') {
                const std::size_t close = rest.find('"', 1);
                rest =
                    close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
                continue;
            }
            // Without a further blank, substr takes everything that is left, which makes this the
            // last token.
            const std::size_t sp = rest.find(' ');
            const std::string_view token = rest.substr(0, sp);
            rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp);
            long long v = 0;
            // A number is data for the command and adds no depth.
            if (parseCInteger(token, v)) continue;
            const int target = c.FindCommandRow(token);
            if (target < 0) {
                out.push_back(std::string(ctm) + ": line " + std::to_string(row + 1) + " (" +
                              std::string(firstWord(c.ListingLine(row))) + ") names " +
                              std::string(token) + ", which no usable row defines");
                continue;
            }
            deepest = std::max(deepest, depthOf(target));
        }
        visiting.erase(row);
        depth[row] = deepest + 1;
        return deepest + 1;
    };
    // Starts only from rows a command name leads to: a row without ";" is passed over, and so is a
    // repeat, whose name finds another row.
    for (int i = first; i < end; ++i) {
        if (c.ListingLine(i).find(';') == std::string::npos ||
            c.FindCommandRow(firstWord(c.ListingLine(i))) != i)
            continue;
        if (depthOf(i) > 3)
            out.push_back(std::string(ctm) + ": line " + std::to_string(i + 1) + " (" +
                          std::string(firstWord(c.ListingLine(i))) +
                          ") nests deeper than three names");
    }
    // A table filled exactly to its capacity passes.
    if (int(c.codeTable().size()) > CommandDatabase::kCodeTableCapacity)
        out.push_back(std::string(ctm) + ": " + std::to_string(c.codeTable().size()) +
                      " coded rows exceed the code table's 324");
}
} // namespace

// The order of the calls is the order of the messages. The object is not const because the point
// and status block lookups change what it remembers.
std::vector<std::string> checkDatabases(Databases& db, const PagePoints& points) {
    std::vector<std::string> out;
    checkPoints(db, points, out);
    checkStatusBlocks(db, points, out);
    checkCommands(db, out);
    return out;
}

namespace {

// What a damaged file shows beyond what the console itself warns of: its last line cut off, or,
// in the command database, command rows in the trailer, which the code table leaves out.
void checkCutShort(const char* name, std::string_view content, const Databases& db,
                   std::vector<std::string>& out) {
    // An empty file has no last character to look at and gives no message here.
    if (!content.empty() && content.back() != '\n')
        out.push_back(std::string(name) +
                      ": ends inside a line, without its line end: the file may be cut short");
    // Going through string_view compares the characters; comparing two char pointers would compare
    // addresses.
    if (std::string_view(name) != dbfiles::Command) return;
    const CommandDatabase& c = db.commands();
    // The maximum keeps the start out of the heading lines when the file is so short that the
    // trailer would reach into them.
    for (int i = std::max(CommandDatabase::kHeadingLines,
                          c.ListingCount() - CommandDatabase::kTrailerLines);
         i < c.ListingCount(); ++i) {
        const std::string& line = c.ListingLine(i);
        // Counts as a command row only if it has a ";" and its name leads back to this very line.
        // The first such row is enough to report.
        if (line.find(';') == std::string::npos || c.FindCommandRow(firstWord(line)) != i) continue;
        out.push_back(std::string(name) + ": line " + std::to_string(i + 1) + " (" +
                      std::string(firstWord(line)) +
                      ") is a command row among the last 16 lines, which the code table leaves "
                      "out: the file may be cut short");
        return;
    }
}

} // namespace

// A file that cannot be read is reported and left out, and the remaining files are still installed
// and checked.
std::vector<std::string> checkDatabaseDirectory(const std::filesystem::path& dir,
                                                const PagePoints& points) {
    std::vector<std::string> out;
    Databases db;
    // A name not found in the directory and a file that fails to read both end as an empty result
    // with one message.
    auto read = [&](const char* name) -> std::optional<std::string> {
        const auto path = findFileIgnoringCase(dir, name);
        std::optional<std::string> content = path ? readWholeFile(*path) : std::nullopt;
        if (!content) out.push_back(std::string(name) + ": missing or unreadable");
        return content;
    };
    auto notices = [&](const char* name, const std::vector<DbNotice>& list) {
        for (const DbNotice& n : list)
            out.push_back(std::string(name) + ": " + n.text);
    };
    auto damage = [&](const char* name, const std::string& content) {
        for (const std::string& text : databaseDamage(name, content, db))
            out.push_back(std::string(name) + ": " + text);
        checkCutShort(name, content, db, out);
    };
    // Each file: read, installed as start-up installs it, and checked for damage.
    auto file = [&](const char* name, const std::function<void(const std::string&)>& install) {
        if (auto c = read(name)) {
            install(*c);
            damage(name, *c);
        }
    };
    // The setter returns its complaint as text, and empty text means there is none.
    auto missing = [&](const char* name, const std::string& m) {
        if (!m.empty()) out.push_back(std::string(name) + ": " + m);
    };
    using dbfiles::Sequence, dbfiles::TableDefs, dbfiles::Sep, dbfiles::Telemetry;
    file(dbfiles::Command, [&](const std::string& c) { db.setCommandDatabase(c); });
    file(Telemetry, [&](const std::string& c) { notices(Telemetry, db.setTelemetryDatabase(c)); });
    file(dbfiles::Error, [&](const std::string& c) { db.setErrorDatabase(c); });
    file(dbfiles::Apid, [&](const std::string& c) { db.setApidDatabase(c); });
    file(Sequence, [&](const std::string& c) { missing(Sequence, db.setSequenceDatabase(c)); });
    file(TableDefs, [&](const std::string& c) { missing(TableDefs, db.setTableDefinitions(c)); });
    file(Sep, [&](const std::string& c) { notices(Sep, db.setSepDatabase(c)); });
    file(dbfiles::Queldar, [&](const std::string& c) { db.setQueldarDatabase(c); });
    file(dbfiles::Spacecraft, [&](const std::string& c) { db.setSpacecraftDatabase(c); });
    file(dbfiles::Labels, [&](const std::string& c) { db.setSpacecraftLabels(c); });
    // Runs after the last install because the checks compare files with one another, such as SEP
    // and queldar names with the telemetry rows.
    const std::vector<std::string> more = checkDatabases(db, points);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

} // namespace orv
