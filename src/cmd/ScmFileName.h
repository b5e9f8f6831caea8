#pragma once
// Stored SCMs live in scm/ and nowhere else: the names a partner or a send line gives are plain
// file names, and a name is found there whatever the letter case of the file on disk.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::size_t kScmNameMax = 32;

// Letters, digits, "_", "-" and "."; 1 to 32 characters; not starting with "."; no "..".
bool isPlainScmName(std::string_view name);

// The file of that name in the directory, found ignoring letter case (an exact match first).
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& directory,
                                                      std::string_view name);

// The text with every byte outside printable ASCII shown as "?", for the event log.
std::string printable(std::string_view text);

} // namespace orv
