/*
 * Copies at most 12 characters of a value into the row's fixed buffer, then terminates them.
 */
#include "db/TlmDbEntry.h"

#include <algorithm>
#include <cstring>

namespace orv {

void TlmDbEntry::storeValue(std::string_view value) {
    const std::size_t n = std::min(value.size(), kValueChars);
    if (n > 0) std::memcpy(currentValue.data(), value.data(), n);
    currentValue[n] = '\0';
}

} // namespace orv
