#pragma once
// Where the files a script names are: below the mission directory, a name written with
// Windows separators means the same path, and the last part of the name is found ignoring
// letter case, as the console's own file system would.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The file `name` (relative to the mission directory, or absolute); nullopt when none exists.
std::optional<std::filesystem::path> findMissionFile(const std::string& workDir,
                                                     std::string_view name);
// Calls fn(line, number) for each line of a text (from 1; a CR before the line feed is not part
// of the line) until fn returns false.
template <class Fn> void forEachLine(std::string_view text, Fn&& fn) {
    std::size_t number = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!fn(line, ++number)) return;
    }
}

// The name without its directory.
std::string fileNameOf(std::string_view path);
// The text folded to lower case (A-Z only).
std::string lowerCase(std::string_view text);
void appendLowerCase(std::string& out, std::string_view text);

} // namespace orv
