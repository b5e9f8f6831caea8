#pragma once
// The pages of the table dumps (APID 513), declared by table number: the parameter tables with
// their definition buttons and popup titles, the memory listings with their clearing, address
// and header rules, and the command-sequence panels the decoder writes into.

#include "rt/ControlRef.h"
#include "ui/PanelId.h"

#include <cstdint>

namespace orv {

enum class TableLayout : std::uint8_t {
    Chained, // tables 1 to 5: one field per entry, the last entry shows the running sum
    Queldar, // table 8: singles, a sixteen-byte block and triples
    Limits,  // table 10: a grid of channel blocks over two packets
};

struct ParameterTablePage {
    int table;
    ui::PanelId panel;
    const char* definitionCallback; // the callback of the page's definition buttons
    const char* popupTitle;         // of the definition message box
    int imageBytes;                 // where the next table of the chain starts; 0 ends it
    TableLayout layout;
};

inline constexpr ParameterTablePage kParameterTables[] = {
    {1, ui::PanelId::TABLE_PAGE_35, "TableDef_81", "SYSTEM Table Dump", 16, TableLayout::Chained},
    {2, ui::PanelId::TABLE_PAGE_36, "TableDef_82", "MAG Table Dump", 16, TableLayout::Chained},
    {3, ui::PanelId::TABLE_PAGE_37, "TableDef_83", "SWEA Table Dump", 32, TableLayout::Chained},
    {4, ui::PanelId::TABLE_PAGE_38, "TableDef_84", "STE Table Dump", 48, TableLayout::Chained},
    {5, ui::PanelId::TABLE_PAGE_39, "TableDef_85", "BURST Table Dump", 64, TableLayout::Chained},
    {8, ui::PanelId::TABLE_PAGE_40, "TableDef_86", "QUELDAR Table Dump", 0, TableLayout::Queldar},
    {10, ui::PanelId::TABLE_PAGE_42, "TableDef_108", "QUELDAR Limit Table", 0, TableLayout::Limits},
};

struct ListingPage {
    int table;
    ui::PanelId panel;
    int clearEvery;      // packets per clearing of the box (1: every packet)
    int addressRestart;  // packets per restart of the running address at 0 (1: every packet)
    bool pageAndAddress; // the header names the page and the address after the time
};

inline constexpr ListingPage kListings[] = {
    {0, ui::PanelId::TABLE_PAGE_34, 1, 1, true},   {9, ui::PanelId::TABLE_PAGE_41, 4, 1, true},
    {16, ui::PanelId::TABLE_PAGE_43, 1, 4, false}, {17, ui::PanelId::TABLE_PAGE_4, 1, 1, false},
    {18, ui::PanelId::TABLE_PAGE_5, 1, 1, true},   {19, ui::PanelId::TABLE_PAGE_6, 1, 1, true},
    {20, ui::PanelId::TABLE_PAGE_7, 1, 1, true},   {21, ui::PanelId::TABLE_PAGE_8, 1, 1, true},
};

// The stored command sequences 0 to 31 in table numbers 32 to 63, one panel each.
inline constexpr int kFirstSequenceTable = 32;
inline constexpr int kSequences = 32;
inline constexpr ui::PanelId kSequencePanels[kSequences] = {
    ui::PanelId::SEQ_PAGE_1,  ui::PanelId::SEQ_PAGE_2,  ui::PanelId::SEQ_PAGE_3,
    ui::PanelId::SEQ_PAGE_4,  ui::PanelId::SEQ_PAGE_5,  ui::PanelId::SEQ_PAGE_6,
    ui::PanelId::SEQ_PAGE_7,  ui::PanelId::SEQ_PAGE_8,  ui::PanelId::SEQ_PAGE_9,
    ui::PanelId::SEQ_PAGE_10, ui::PanelId::SEQ_PAGE_11, ui::PanelId::SEQ_PAGE_12,
    ui::PanelId::SEQ_PAGE_13, ui::PanelId::SEQ_PAGE_14, ui::PanelId::SEQ_PAGE_15,
    ui::PanelId::SEQ_PAGE_16, ui::PanelId::SEQ_PAGE_17, ui::PanelId::SEQ_PAGE_18,
    ui::PanelId::SEQ_PAGE_19, ui::PanelId::SEQ_PAGE_20, ui::PanelId::SEQ_PAGE_21,
    ui::PanelId::SEQ_PAGE_22, ui::PanelId::SEQ_PAGE_23, ui::PanelId::SEQ_PAGE_24,
    ui::PanelId::SEQ_PAGE_25, ui::PanelId::SEQ_PAGE_26, ui::PanelId::SEQ_PAGE_27,
    ui::PanelId::SEQ_PAGE_28, ui::PanelId::SEQ_PAGE_29, ui::PanelId::SEQ_PAGE_30,
    ui::PanelId::SEQ_PAGE_31, ui::PanelId::SEQ_PAGE_32,
};

// Table 10: block 0 holds entries 0 to 30, each later block entries 14 to 30 of one more
// channel, 22 bytes further on; the first packet ends after block 10's entry 28.
inline constexpr int kLimitBlocks = 15;
inline constexpr int kLimitBlockEntries = 31;
inline constexpr int kLimitChannelEntry = 14;
inline constexpr int kLimitBlockStride = 22;
inline constexpr int kLimitSplitBlock = 10;
inline constexpr int kLimitSplitEntry = 29; // the first entry of the second packet
inline constexpr int kLimitSecondPacketShift = 256;

// Table 8: entries 0 to 6 and 8 one field each, entry 7 the offset of a sixteen-byte block,
// entries 9 on three bytes each.
inline constexpr int kQueldarBlockEntry = 7;
inline constexpr int kQueldarSingles = 8;
inline constexpr int kQueldarBlockBytes = 16;
inline constexpr int kQueldarFirstTriple = 9;

// Where a table image starts in its packet.
inline constexpr int kImageStart = 15;

} // namespace orv
