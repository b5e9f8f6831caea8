/*
 * Converts column texts through parseAtof whenever NumberCache has no remembered value.
 */
#include "tlm/NumberCache.h"

#include "db/TextSearch.h"

namespace orv {

double NumberCache::convert(std::string_view text) {
    return parseAtof(text);
}

} // namespace orv
