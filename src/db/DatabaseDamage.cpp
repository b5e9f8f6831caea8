/*
 * Tells whether a database file that was read gives the console anything to work with.
 * databaseDamage picks its checks by file name: a helper looks through the tables of db for one
 * usable row, and for some files the raw content is also searched for a line that should be there.
 * One good row is enough, so the helpers stop at the first. The content must have been installed
 * in db beforehand, because the row checks see only the parsed tables.
 */
#include "db/DatabaseDamage.h"

#include "db/Databases.h"
#include "db/TextSearch.h"

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

// A point row has all 18 tab-separated columns.
bool anyPointRow(const PointTable& rows) {
    // Eighteen columns are parted by 17 tabs, hence the minus one; a row with 16 tabs does not
    // count.
    for (int r = 0; r < rows.count(); ++r)
        if (rows.view(r).tabsCut() >= TlmFieldView::kColumns - 1) return true;
    return false;
}

bool anyCommandRow(const CommandDatabase& c) {
    // The first word must lead the command lookup back to this same line, so a line whose word is
    // refused or found on another line does not count, even with a semicolon.
    for (int i = 0; i < c.ListingCount(); ++i)
        if (c.ListingLine(i).find(';') != std::string::npos &&
            c.FindCommandRow(firstWord(c.ListingLine(i))) == i)
            return true;
    return false;
}

// The heading's two phrases, which the encoder refuses as commands, stand in its 16 lines.
bool commandHeadingFound(const CommandDatabase& c) {
    bool title = false, columns = false;
    // The phrases may stand on different lines and in either order; the minimum keeps a listing
    // shorter than the heading from being read past its end.
    for (int i = 0; i < std::min(c.ListingCount(), CommandDatabase::kHeadingLines); ++i) {
        title = title || containsNoCase(c.ListingLine(i), "vantor idpu command codes");
        columns = columns || containsNoCase(c.ListingLine(i), "identifier");
    }
    return title && columns;
}

// An error row holds its decimal code between two tabs.
bool anyErrorRow(const ErrorMessages& errors) {
    for (int i = 0; i < errors.count(); ++i) {
        const std::string& row = errors.row(i);
        // Each tab in turn is tried as the opening one. In "ab\t\t12\tc" the tab at 2 has no digit
        // after it; the one at 3 is followed by digits at 4 and 5 and a tab at 6, which qualifies.
        for (std::size_t tab = row.find('\t'); tab != std::string::npos;
             tab = row.find('\t', tab + 1)) {
            std::size_t end = tab + 1;
            // isdigit needs a value in the range of unsigned char, and a plain char may be
            // negative.
            while (end < row.size() && std::isdigit(static_cast<unsigned char>(row[end])))
                ++end;
            if (end > tab + 1 && end < row.size() && row[end] == '\t') return true;
        }
    }
    return false;
}

bool anyTableEntry(const TableDefinitions& t) {
    for (int table = 1; table <= TableDefinitions::kTables; ++table)
        if (t.entryCount(table) > 0) return true;
    return false;
}

bool anySequenceName(const SequenceTable& s) {
    for (int n = 0; n < SequenceTable::kRows; ++n)
        if (!s.SequenceName(n).empty()) return true;
    return false;
}

bool anySpacecraftRow(const SpacecraftTable& s) {
    for (int i = 0; i < s.count(); ++i)
        if (s.row(i).bitCount > 0) return true;
    return false;
}

bool anyLabel(const Databases& db) {
    for (const std::string& label : db.spacecraftLabels())
        if (!label.empty()) return true;
    return false;
}

std::string lacksLine(const char* marker) {
    return std::string("lacks its \"") + marker + "\" line: the file may be cut short";
}

} // namespace

// The checks are independent, so one file can give two texts: an empty telemetry file has neither
// a usable row nor its marker line. A name that matches no branch gives an empty list.
std::vector<std::string> databaseDamage(std::string_view file, std::string_view content,
                                        const Databases& db) {
    std::vector<std::string> out;
    auto noRows = [&](bool any, const char* what) {
        if (!any) out.push_back(std::string("yields no usable row (") + what + ")");
    };
    if (file == dbfiles::Command) {
        noRows(anyCommandRow(db.commands()), "a name and its expansion up to \";\"");
        if (!commandHeadingFound(db.commands()))
            out.push_back("lacks its heading: \"VANTOR IDPU COMMAND CODES\" and \"IDENTIFIER\" in "
                          "the first 16 lines");
    } else if (file == dbfiles::Telemetry) {
        noRows(anyPointRow(db.telemetryRows()), "18 tab-separated columns");
        if (!containsNoCase(content, "Temperature conversions"))
            out.push_back(lacksLine("Temperature conversions"));
    } else if (file == dbfiles::Error) {
        noRows(anyErrorRow(db.errors()), "a decimal code between two tabs");
        if (!containsNoCase(content, "Total Bytes")) out.push_back(lacksLine("Total Bytes"));
    } else if (file == dbfiles::Apid) {
        noRows(db.apids().entryCount() > 0, "an APID in hexadecimal first");
        if (db.apids().groups().empty())
            out.push_back("lacks the range lines (such as \"200-207\") that open the APID groups");
    } else if (file == dbfiles::Sequence) {
        noRows(anySequenceName(db.sequences()), "a sequence name in the second column");
    } else if (file == dbfiles::TableDefs) {
        noRows(anyTableEntry(db.tableDefinitions()), "an entry of tables 1 to 15");
    } else if (file == dbfiles::Sep) {
        noRows(anyPointRow(db.sepRows()), "18 tab-separated columns");
        if (!containsNoCase(content, "Total Bytes")) out.push_back(lacksLine("Total Bytes"));
    } else if (file == dbfiles::Queldar) {
        noRows(!db.queldarPointRows().empty(), "\"P\" or \"C\" first, which bounds the search");
        if (!containsNoCase(content, "Total Bytes")) out.push_back(lacksLine("Total Bytes"));
    } else if (file == dbfiles::Spacecraft) {
        noRows(anySpacecraftRow(db.spacecraft()), "a byte offset, a start bit and a bit count");
    } else if (file == dbfiles::Labels) {
        noRows(anyLabel(db), "a label");
    }
    return out;
}

} // namespace orv
