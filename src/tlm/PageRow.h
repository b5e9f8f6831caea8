#pragma once
// One row of a telemetry page as its table declares it: the point, its kind, the fields it
// writes, the gate that lets it be checked, and for words of bits how each bit is shown.

#include "tlm/PacketView.h"
#include "tlm/RowKind.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orv {

namespace ui {
enum class PanelId : int;
}

// A control of a panel that a row writes.
struct FieldRef {
    ui::PanelId panel{};
    int control = -1;
};

struct RowFields {
    std::array<FieldRef, 3> f{};
    int n = 0;
};

// The status-code block a row's word is judged by, as the row uses it: the code positions it
// judges and the description rows (5, 6, ...) with the tabs they hold that the status detail
// panels read.
struct StatusBlockUse {
    std::string_view name; // empty: none
    int codePositions = 0;
    int descriptionRows = 0;
    int descriptionTabs = 3;
};

// A word of single bits, each shown and judged at its own code position (the bit's value
// chooses the code string), the row's field showing the word in decimal.
struct BitWord {
    int bits; // 8: a byte, 16: a word
    ui::PanelId page;
    const int* fields;                    // most significant bit first
    const char* const* oneText = nullptr; // what each field shows for 1 and 0; null: "1", "0"
    const char* const* zeroText = nullptr;
    int keepsColour = -1; // the field that keeps its colour while nominal
};

// A word of bits shown as they are, white while the row's gate is open and stale while it is
// closed; only the bits that changed are redrawn.
struct BitMask {
    int bits;
    ui::PanelId page;
    const int* fields;    // most significant bit first
    int shownHex = 0;     // the row's field: 0 the decimal number, else "0x" and this many digits
    int storedHex = 0;    // the current value, the same way
    int keepsColour = -1; // the field whose background is left alone
};

struct PageRow {
    std::string_view mnemonic;
    RowKind kind = RowKind::Procedure;
    Reading reading = Reading::Byte; // what the point takes at its offset
    RowFields fields;
    std::uint8_t gate = 0;      // the page's gate that lets the row be checked; 0: always open
    std::uint8_t procedure = 0; // for Procedure rows: which of the page's procedures
    bool reportMissing = true;  // a point missing from the database is reported
    StatusBlockUse block;
    const BitWord* word = nullptr; // JudgedBits rows
    const BitMask* mask = nullptr; // BitMask rows
};

} // namespace orv
