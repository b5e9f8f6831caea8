/*
 * Finds a file by name whatever its letter case and reads its bytes unchanged. The filesystem
 * calls report through an error_code, so a missing directory ends as nullopt, not as an exception.
 */
#include "db/DatabaseFiles.h"

#include "db/TextSearch.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace orv {

std::optional<std::filesystem::path> findFileIgnoringCase(const std::filesystem::path& dir,
                                                          std::string_view name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact = dir / fs::path(std::string(name));
    if (fs::is_regular_file(exact, ec)) return exact;
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (equalsNoCase(it->path().filename().string(), name) &&
            fs::is_regular_file(it->path(), ec))
            matches.push_back(it->path());
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Some platforms open a directory as a stream, so the type is checked first.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only bad() is tested: an empty file sets the fail bit of ss, yet comes back as an empty
    // string, not as nullopt.
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::string lookedForText(const std::filesystem::path& path) {
    std::error_code ec;
    // If the path cannot be made absolute, it is shown as given.
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return "\n\nLooked for " + (ec ? path : full.lexically_normal()).string();
}

} // namespace orv
