/*
 * Lays out a fixed 69-byte reply by filling it with defaults and then copying fields over them,
 * each clipped to its width and to the length of the source.
 */
#include "cmd/PartnerReply.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {
void copyFrom(PartnerReply& r, std::size_t at, const std::uint8_t* source, std::size_t size,
              std::size_t from, std::size_t width) {
    // Also keeps size - from below from wrapping around.
    if (from >= size) return;
    std::memcpy(r.data() + at, source + from, std::min(width, size - from));
}
void put(PartnerReply& r, std::size_t at, std::string_view text, std::size_t width) {
    std::memcpy(r.data() + at, text.data(), std::min(width, text.size()));
}
} // namespace

PartnerReply buildPartnerReply(const std::uint8_t* source, std::size_t size,
                               std::string_view timeTag, std::string_view code) {
    PartnerReply r;
    r.fill(' ');
    // Bytes 62 to 68 start as zero; the header copy fills six of them, so byte 68 stays zero.
    std::fill(r.begin() + 62, r.end(), std::uint8_t(0));
    put(r, 0, "ARR-000055", 10);
    copyFrom(r, 10, source, size, 10, 4);
    put(r, 14, timeTag, 13);
    put(r, 27, code, 3);
    copyFrom(r, 30, source, size, 100, 32);
    copyFrom(r, 62, source, size, 133, 6);
    return r;
}

} // namespace orv
