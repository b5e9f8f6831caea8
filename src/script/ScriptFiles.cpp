/*
 * Turns file names written in scripts into paths of existing files, and supplies the A-Z case
 * folding that keyword and name comparisons rely on.
 */
#include "script/ScriptFiles.h"

#include "db/DatabaseFiles.h"

#include <algorithm>

namespace orv {

std::optional<std::filesystem::path> findMissionFile(const std::string& workDir,
                                                     std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::string written(name);
    std::replace(written.begin(), written.end(), '\\', '/');
    std::filesystem::path path(written);
    if (path.is_relative()) path = std::filesystem::path(workDir) / path;
    std::string last = path.filename().string();
    // A name ending in a separator, such as "cmd/", has no last part to look for.
    if (last.empty()) return std::nullopt;
    // Only the last part is matched ignoring case; the directories are passed on as written.
    return findFileIgnoringCase(path.parent_path(), last);
}

std::string fileNameOf(std::string_view path) {
    auto sep = path.find_last_of("/\\");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

void appendLowerCase(std::string& out, std::string_view text) {
    for (char c : text)
        out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
}

std::string lowerCase(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    appendLowerCase(s, text);
    return s;
}

} // namespace orv
