#pragma once
// Table dumps (APID 513): parameter tables as one field per entry, laid out by the table
// definitions; memory pages as hexadecimal listings; stored command sequences as command text
// through the command decoder. The definition buttons show each entry's description.

#include "tlm/FixedText.h"
#include "tlm/TableDumpPages.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orv {

class CommandDecoder;
class Services;
struct UiEvent;

class TableDumps {
  public:
    static constexpr std::size_t kPacketSize = 272;

    TableDumps(Services& services, CommandDecoder& decoder);
    void registerCallbacks();

    // After start-up: finds each page's entry fields and labels them with the entries' names.
    void labelTablePanels();
    // The entry fields of the parameter tables take the stale colour until a dump fills them.
    void markStale();

    // The current APID 513 packet: the packet area of the validated working copy.
    void ShowTableDump(const std::uint8_t* packet);

    // Where a decoded command line goes: the text box of sequence panel `target`.
    void sequenceLine(int target, std::string_view line);

    int TableDef(int table, const UiEvent& event);

  private:
    struct Entry {
        int offset = 0;
        int length = 0;
    };
    struct Page {
        const ParameterTablePage* declared = nullptr;
        int handle = 0;
        int timeField = -1;
        std::vector<int> fields; // the numeric controls, in reading order
        std::vector<Entry> entries;
    };
    using TimeText = FixedText<48>;

    void refreshDefinitions();
    Page* pageOf(int table);
    void showChain(const std::uint8_t* packet, int table, const TimeText& time);
    void showChained(Page& page, int start, const std::uint8_t* packet, const TimeText& time);
    void showQueldar(Page& page, int start, const std::uint8_t* packet, const TimeText& time);
    void showLimits(Page& page, const std::uint8_t* packet, const TimeText& time);
    void showListing(const ListingPage& listing, const std::uint8_t* packet, const TimeText& time);
    void showSequences(int table, const std::uint8_t* packet);

    void showField(const Page& page, std::size_t field, double value);
    // The little-endian value of an entry's bytes (the first four of a longer one), adding each
    // byte to `sum`; false when the entry reaches outside the packet (reported once).
    bool readEntry(const Page& page, int entry, int at, const std::uint8_t* packet,
                   std::uint32_t& value, std::uint8_t* sum);
    void reportOnce(std::bitset<64>& reported, int table, std::string_view text);

    Services& m_services;
    CommandDecoder& m_decoder;
    std::array<Page, std::size(kParameterTables)> m_pages{};
    std::uint64_t m_generation = ~std::uint64_t(0);

    // The running listing address (all listings), the packet counters of tables 9 and 16.
    int m_address = 0;
    int m_packets9 = 0;
    int m_packets16 = 0;

    std::bitset<256> m_unknownTables;
    std::bitset<64> m_undefinedTables;
    std::bitset<64> m_outsideEntries;
    std::bitset<64> m_fieldsShort;
};

} // namespace orv
