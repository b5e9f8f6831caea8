#pragma once
// The command database read backwards: command records of the unit's stored tables and
// sequences become "/name" lines, and the packets of a ready-made SCM are scanned for hazardous
// commands before it is sent.

#include "cmd/CommandListingIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Services;
class Databases;

class CommandDecoder {
  public:
    static constexpr int kFirstBodyLine = 16;
    static constexpr std::size_t kApidScanChars = 98;
    static constexpr int kTargets = 32;

    explicit CommandDecoder(Services& services) : m_services(services) {}

    // One decoded line per record into text box `target` (0-31) of the table and sequence pages.
    void DecodeCommandRecords(const std::uint8_t* records, std::size_t size, int target);
    // 1 to go on sending, 0 when the operator cancels, -1 after a database error.
    int ScanScmForHazards(const std::uint8_t* packets, std::size_t size);

    // Where decoded lines go; the table-dump pages connect it.
    std::function<void(int target, std::string_view line)> output;

    // The decoded lines of a record list (ends at a record whose first byte is 0, or at the end).
    static std::vector<std::string> decode(const Databases& db, const std::uint8_t* records,
                                           std::size_t size);

  private:
    // The number of hazardous packets, or -1 when the row found last has no ";".
    int countHazards(const std::uint8_t* packets, std::size_t size);

    Services& m_services;
    CommandListingIndex m_index; // the listing as the decoder reads it, kept between scans
};

} // namespace orv
