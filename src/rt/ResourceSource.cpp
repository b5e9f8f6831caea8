/*
 * Reads a file from the source's folder whole and byte for byte, or gives nullopt when it cannot
 * be opened.
 */
#include "rt/ResourceSource.h"

#include <fstream>
#include <sstream>

namespace orv {

std::optional<std::string> DirectoryResourceSource::read(std::string_view file) const {
    std::ifstream in(m_directory + "/" + std::string(file), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace orv
