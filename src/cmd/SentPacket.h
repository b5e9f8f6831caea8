#pragma once
// One telecommand packet on its way to verification: the packet as sent in upper-case
// hexadecimal and the 14-bit sequence count it took.

#include <string>

namespace orv {

struct SentPacket {
    std::string hex;
    unsigned sequenceCount = 0;
};

} // namespace orv
