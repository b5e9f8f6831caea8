#pragma once
// The kinds of rows a telemetry page is declared with, and for each value kind the steps its
// reading goes through: which bits of the packet, which conversion, which text, which check.

#include "tlm/PacketView.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace orv {

enum class RowKind : std::uint8_t {
    // Value rows: converted, written, stored and checked by the engine.
    SupplyVoltage, // W, linear, "%.2f V"
    Ysi,           // W, YsiTemperature, "%.2f C"
    Rtd,           // W, RtdTemperature, "%.2f C"
    SteuCurrent,   // W, SteuCurrent of the linear value, "%.2f MA"
    SweaCurrent,   // W, SweaStedCurrent of the linear value, "%.2f MA"
    MagHeater,     // W, linear, "%.2f" and the units
    MagTemp,       // W, MagTemperature, "%.2f" and the units
    Counter,       // B, decimal, integer check
    Percentage,    // B, "%d %", integer check
    BitRate,       // B, linear, "%.2f bps"
    DoorTime,      // B, linear in single precision
    PollTime,      // W, gain only
    TimeJitter,    // B through the count-decompression table
    Version,       // B, decimal, no check
    ModeId,        // B, decimal, no check; white or stale by the row's gate
    PartnerAnalog, // the reading the row names, linear with the spacecraft's coefficients
    PartnerZero,   // as PartnerAnalog; a reading of the offset alone shows 0.00
    PartnerCount,  // B, linear with columns 5 and 6, no decimals
    // The particle suite's points (APID 577): the reading each row names.
    SepReal,         // linear, "%.2f", a blank and the units, real check
    SepRealPlain,    // linear, "%.2f", real check
    SepRealCount,    // linear, "%.2f", integer check on the value truncated toward zero
    SepCount,        // linear truncated to 32 bits, "%u", a blank and the units, integer check
    SepCountPlain,   // the same without units
    SepCountChecked, // the same, real check on the integer
    HetTemp,         // linear, then the telescope's tangent law, "%.2f" and units, real check
    LetTemp,         // LetTemperature of the raw count, "%.2f" and units, real check
    SepTemp,         // SepTemperature of the raw count, "%.2f" and units, real check
    // The partner's digital housekeeping: hexadecimal texts, white or stale by the row's gate.
    HexByte,        // B, "%X", stored as shown
    HexWord,        // W, "%04X", stored as shown
    HighNibble,     // B shifted right 4, "%X", stored as shown
    LowNibble,      // B AND 15, "%X", stored as shown
    HexByteDecimal, // B, "%02X", stored in decimal
    PackedClock,    // W as hh:mm:ss (hours in the top 4 bits, minutes and seconds 6 each),
                    // stored in decimal
    // Words of bits: shown bit by bit from the row's word or mask declaration.
    JudgedBits, // each bit judged by its status code, the word's summary coloured from them
    BitMask,    // bits shown as they are, coloured by the row's gate
    // Rows the page decodes with a procedure of its own, and the rows that procedure reads too.
    Procedure,
    ReadByProcedure,
};

// How a value row's number is made from its raw reading.
enum class Conversion : std::uint8_t {
    Linear,           // gain x raw + offset
    Ysi,              // YsiTemperature
    Rtd,              // RtdTemperature
    Mag,              // MagTemperature
    SteuCurrent,      // SteuCurrent of the linear value (reads other points' current values)
    SweaCurrent,      // SweaStedCurrent of the linear value (the same)
    Raw,              // the reading itself
    SingleLinear,     // linear in single precision
    GainOnly,         // gain x raw
    Decompressed,     // the count-decompression table entry x 0.0000152587
    SpacecraftLinear, // linear with the coefficients of the spacecraft identified; "----" before
    SpacecraftZero,   // the same; a value equal to either offset shows 0.00
    Truncated,        // linear, truncated toward zero to a 32-bit integer
    HetTemperature,   // 39.4 x tan(0.0085 x (linear - 116)) + 10
    LetTemperature,   // LetTemperature of the raw count
    SepTemperature,   // SepTemperature of the raw count
    HighNibble,       // the reading shifted right 4
    LowNibble,        // the reading AND 15
};

// How the number is written: "%.2f", "%u", "%g", "%.0f" with whole numbers written directly,
// upper-case hexadecimal "%X", "%02X" or "%04X", or a packed clock "hh:mm:ss".
enum class ValueText : std::uint8_t { Fixed2, Unsigned, General, Whole, Hex, Hex2, Hex4, Clock };

// What is stored as the point's current value: the text without its suffix and units, or the
// number in unsigned decimal.
enum class StoredText : std::uint8_t { AsShown, Decimal };

// What follows the number and its suffix: nothing, the units column, or a blank and the units.
enum class UnitsText : std::uint8_t { None, Column, BlankColumn };

// What colours the fields: a limit check in single precision or on the integer, white, or white
// while the row's gate is open and stale while it is closed.
enum class Check : std::uint8_t { Real, Integer, White, WhiteOrStale };

struct KindSteps {
    Reading reading = Reading::Byte; // the kind's reading; a row may name another
    Conversion conversion = Conversion::Raw;
    ValueText text = ValueText::Fixed2;
    std::string_view suffix; // written after the number, not stored
    UnitsText units = UnitsText::None;
    Check check = Check::White;
    StoredText stored = StoredText::AsShown;
};

constexpr KindSteps stepsOf(RowKind k) {
    using C = Conversion;
    using R = Reading;
    using T = ValueText;
    using U = UnitsText;
    switch (k) {
    case RowKind::SupplyVoltage:
        return {R::Word, C::Linear, T::Fixed2, " V", U::None, Check::Real};
    case RowKind::Ysi:
        return {R::Word, C::Ysi, T::Fixed2, " C", U::None, Check::Real};
    case RowKind::Rtd:
        return {R::Word, C::Rtd, T::Fixed2, " C", U::None, Check::Real};
    case RowKind::SteuCurrent:
        return {R::Word, C::SteuCurrent, T::Fixed2, " MA", U::None, Check::Real};
    case RowKind::SweaCurrent:
        return {R::Word, C::SweaCurrent, T::Fixed2, " MA", U::None, Check::Real};
    case RowKind::MagHeater:
        return {R::Word, C::Linear, T::Fixed2, "", U::Column, Check::Real};
    case RowKind::MagTemp:
        return {R::Word, C::Mag, T::Fixed2, "", U::Column, Check::Real};
    case RowKind::Counter:
        return {R::Byte, C::Raw, T::Unsigned, "", U::None, Check::Integer};
    case RowKind::Percentage:
        return {R::Byte, C::Raw, T::Unsigned, " %", U::None, Check::Integer};
    case RowKind::BitRate:
        return {R::Byte, C::Linear, T::Fixed2, " bps", U::None, Check::Real};
    case RowKind::DoorTime:
        return {R::Byte, C::SingleLinear, T::Fixed2, "", U::None, Check::Real};
    case RowKind::PollTime:
        return {R::Word, C::GainOnly, T::General, "", U::None, Check::Real};
    case RowKind::TimeJitter:
        return {R::Byte, C::Decompressed, T::General, "", U::None, Check::Real};
    case RowKind::Version:
        return {R::Byte, C::Raw, T::Unsigned, "", U::None, Check::White};
    case RowKind::ModeId:
        return {R::Byte, C::Raw, T::Unsigned, "", U::None, Check::WhiteOrStale};
    case RowKind::PartnerAnalog:
        return {R::Word, C::SpacecraftLinear, T::Fixed2, "", U::BlankColumn, Check::Real};
    case RowKind::PartnerZero:
        return {R::Byte, C::SpacecraftZero, T::Fixed2, "", U::BlankColumn, Check::Real};
    case RowKind::PartnerCount:
        return {R::Byte, C::Linear, T::Whole, "", U::BlankColumn, Check::Real};
    case RowKind::SepReal:
        return {R::Byte, C::Linear, T::Fixed2, "", U::BlankColumn, Check::Real};
    case RowKind::SepRealPlain:
        return {R::Byte, C::Linear, T::Fixed2, "", U::None, Check::Real};
    case RowKind::SepRealCount:
        return {R::Byte, C::Linear, T::Fixed2, "", U::None, Check::Integer};
    case RowKind::SepCount:
        return {R::Byte, C::Truncated, T::Unsigned, "", U::BlankColumn, Check::Integer};
    case RowKind::SepCountPlain:
        return {R::Byte, C::Truncated, T::Unsigned, "", U::None, Check::Integer};
    case RowKind::SepCountChecked:
        return {R::Byte, C::Truncated, T::Unsigned, "", U::None, Check::Real};
    case RowKind::HetTemp:
        return {R::Byte, C::HetTemperature, T::Fixed2, "", U::BlankColumn, Check::Real};
    case RowKind::LetTemp:
        return {R::Byte, C::LetTemperature, T::Fixed2, "", U::BlankColumn, Check::Real};
    case RowKind::SepTemp:
        return {R::Byte, C::SepTemperature, T::Fixed2, "", U::BlankColumn, Check::Real};
    case RowKind::HexByte:
        return {R::Byte, C::Raw, T::Hex, "", U::None, Check::WhiteOrStale};
    case RowKind::HexWord:
        return {R::Word, C::Raw, T::Hex4, "", U::None, Check::WhiteOrStale};
    case RowKind::HighNibble:
        return {R::Byte, C::HighNibble, T::Hex, "", U::None, Check::WhiteOrStale};
    case RowKind::LowNibble:
        return {R::Byte, C::LowNibble, T::Hex, "", U::None, Check::WhiteOrStale};
    case RowKind::HexByteDecimal:
        return {R::Byte, C::Raw, T::Hex2, "", U::None, Check::WhiteOrStale, StoredText::Decimal};
    case RowKind::PackedClock:
        return {R::Word, C::Raw, T::Clock, "", U::None, Check::WhiteOrStale, StoredText::Decimal};
    default:
        return {};
    }
}

// The steps of every kind, read by the engine with one index.
inline constexpr auto kKindSteps = [] {
    std::array<KindSteps, std::size_t(RowKind::ReadByProcedure) + 1> steps{};
    for (std::size_t k = 0; k < steps.size(); ++k)
        steps[k] = stepsOf(RowKind(k));
    return steps;
}();

} // namespace orv
