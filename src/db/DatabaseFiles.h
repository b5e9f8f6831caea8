#pragma once
// Finding and reading the database files. The console's file names come from a case-blind file
// system; operators' files are not renamed for us, so a name is found ignoring letter case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// `dir/name` if it exists, else the first entry of `dir` whose name equals `name` ignoring
// letter case (in sorted order, so the choice is stable); nullopt when there is none.
std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& dir,
                                                          std::string_view name);
// The whole content of a regular file; nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
// The text a start-up popup adds after its own message: two line breaks and "Looked for " with
// the full path, so that an operator learns where the file was expected.
std::string lookedForText(const std::filesystem::path& path);

} // namespace orv
