/*
 * Judges a message by a chain of checks in which the first failure sets the status, so the order
 * of the tests is part of the result. The header is checked field by field, then the packets
 * behind it are walked by their own lengths and compared with the announced count.
 */
#include "tools/mocsim/ScmCheck.h"

#include <cstring>
#include <string_view>

namespace orv::sim {

namespace {
// Signs and blanks fail too; on failure `value` keeps the digits read so far.
bool digits(const std::uint8_t* p, std::size_t n, long& value) {
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}
} // namespace

std::size_t announcedScmSize(const std::uint8_t* prefix) {
    long length = 0;
    if (std::memcmp(prefix, "SCM-", 4) != 0 || !digits(prefix + 4, 6, length)) return 0;
    return kScmPrefixSize + std::size_t(length);
}

ScmVerdict checkScm(const std::uint8_t* m, std::size_t size) {
    ScmVerdict v;
    long number = 0, packets = 0;
    if (size < kScmHeaderSize || std::memcmp(m, "SCM-", 4) != 0 || !digits(m + 10, 4, number)) {
        v.status = 1;
        return v;
    }
    if (m[132] != 0x0C) {
        v.status = 13;
        return v;
    }
    if (std::memcmp(m + 14, "00", 2) != 0) {
        v.status = 5;
        return v;
    }
    std::string_view facility(reinterpret_cast<const char*>(m + 19), 6);
    if (facility != "VANTOR" && facility != "QUELDA" && facility != "LUMVEX" &&
        facility != "TRIDON") {
        v.status = 8;
        return v;
    }
    if (!((m[25] == 'E') && (m[26] == 'A' || m[26] == 'B'))) {
        v.status = 10;
        return v;
    }
    // A bad count is not reported yet: the walk goes on, so 17 or 18 wins over 3.
    bool countKnown = digits(m + 27, 2, packets) && packets >= 1;

    std::size_t at = kScmHeaderSize;
    while (at < size) {
        std::size_t left = size - at;
        if (left < 7) {
            v.status = 17; // not even a primary header and a checksum
            return v;
        }
        // The CCSDS length field is the data size less one, and the primary header adds six: a
        // field of 1 means 8 bytes.
        std::size_t packet = ((std::size_t(m[at + 4]) << 8) | m[at + 5]) + 7;
        if (packet > left) {
            v.status = 18;
            return v;
        }
        if (countKnown && long(v.packets.size()) == packets) {
            v.status = 15; // bytes beyond the packets the header announces
            return v;
        }
        v.packets.push_back({at, packet});
        at += packet;
    }
    if (!countKnown || long(v.packets.size()) != packets) {
        v.status = 3;
        v.packets.clear();
    }
    return v;
}

} // namespace orv::sim
