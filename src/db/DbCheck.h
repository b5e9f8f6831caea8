#pragma once
// Checks a database set for what would make the console misbehave: points the pages need and no
// row holds, lookups that land on another point's row, offsets outside the packet or
// overlapping, limits out of order, misplaced or short status blocks, broken command rows,
// dead duplicate command names, an overfull code table and missing sequence names.

#include "db/Databases.h"
#include "db/PagePoints.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv {

// One line per problem, each beginning with the file it concerns; `points` are what the pages
// read (tlm/DeclaredPoints.h).
std::vector<std::string> checkDatabases(Databases& db, const PagePoints& points);

// Reads a database directory with the console's readers (no dialogs: a missing or unreadable
// file is itself a problem) and checks it.
std::vector<std::string> checkDatabaseDirectory(const std::filesystem::path& databaseDir,
                                                const PagePoints& points);

} // namespace orv
