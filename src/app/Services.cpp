/*
 * Joins relative names to the mission directory; absolute ones pass through unchanged.
 */
#include "app/Services.h"

namespace orv {

std::string Services::path(std::string_view relative) const {
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    return m_parts.workDir + "/" + std::string(relative);
}

} // namespace orv
