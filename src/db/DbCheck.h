#pragma once
// Checks a database set for what would make the console misbehave: points the pages need and no
// row holds, lookups that land on another point's row, offsets outside the packet or
// overlapping, limits out of order, misplaced or short status blocks, broken command rows,
// dead duplicate command names, an overfull code table and missing sequence names.

#include "db/Databases.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv {

// One line per problem, each beginning with the file it concerns.
std::vector<std::string> checkDatabases(Databases& db);

// Reads a database directory with the console's readers (no dialogs: a missing or unreadable
// file is itself a problem) and checks it.
std::vector<std::string> checkDatabaseDirectory(const std::filesystem::path& databaseDir);

// The extraction width, in bytes, that the pages read at a point's offset (0: no packet data).
int unitHousekeepingWidth(const std::string& mnemonic);
int sepWidth(const std::string& mnemonic);
int queldarWidth(const std::string& mnemonic);

} // namespace orv
