/*
 * Checks stored-SCM names character by character, looks a name up in one directory without going
 * into subdirectories, and masks text for the log. The checks use fixed ASCII ranges, so the
 * locale has no influence.
 */
#include "cmd/ScmFileName.h"

#include "db/TextSearch.h"

#include <algorithm>
#include <system_error>

namespace orv {

bool isPlainScmName(std::string_view name) {
    if (name.empty() || name.size() > kScmNameMax || name.front() == '.') return false;
    // Slashes, backslashes and blanks already fail the character test below; two dots in a row
    // would pass it.
    if (name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& directory,
                                                      std::string_view name) {
    std::error_code error;
    std::filesystem::path exact = directory / std::string(name);
    if (std::filesystem::is_regular_file(exact, error)) return exact;
    // With the error code, a directory that cannot be opened gives an empty loop and nullopt, not
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.is_regular_file(error) && equalsNoCase(entry.path().filename().string(), name))
            return entry.path();
    }
    return std::nullopt;
}

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return out;
}

} // namespace orv
