#pragma once
// The words a page's row table is written in: `value`, `procedure`, `readBy`, `judged` and
// `masked` rows, and the fields of a panel. Gates and procedures are the page's own enums.
//
//     using namespace rows;
//     constexpr OnPanel steu{ui::PanelId::STEU};
//     constexpr PageRow kRows[] = {
//         value("ISTEU12V", RowKind::SupplyVoltage, fields(steu(ui::STEU::ISTEU12V)), Gate::Steu),
//     };

#include "rt/ControlRef.h"
#include "tlm/PageRow.h"

#include <cstdint>
#include <string_view>

namespace orv::rows {

// The fields of one panel, by control constant. A table that names a control of another panel
// does not compile.
struct OnPanel {
    ui::PanelId panel;
    consteval FieldRef operator()(ControlRef control) const {
        if (control.panelId != static_cast<int>(panel)) throw "a control of another panel";
        return {panel, control.index};
    }
};

constexpr RowFields fields(FieldRef a) {
    return RowFields{{a}, 1};
}
constexpr RowFields fields(FieldRef a, FieldRef b) {
    return RowFields{{a, b}, 2};
}
constexpr RowFields fields(FieldRef a, FieldRef b, FieldRef c) {
    return RowFields{{a, b, c}, 3};
}

// A value row with its kind's reading (or the reading given), checked while the gate is open.
template <typename Gate>
constexpr PageRow value(std::string_view mnemonic, RowKind kind, RowFields f, Gate gate) {
    PageRow r;
    r.mnemonic = mnemonic;
    r.kind = kind;
    r.reading = stepsOf(kind).reading;
    r.fields = f;
    r.gate = std::uint8_t(gate);
    return r;
}
constexpr PageRow value(std::string_view mnemonic, RowKind kind, RowFields f) {
    return value(mnemonic, kind, f, std::uint8_t(0));
}
template <typename Gate>
constexpr PageRow value(std::string_view mnemonic, RowKind kind, Reading reading, RowFields f,
                        Gate gate) {
    PageRow r = value(mnemonic, kind, f, gate);
    r.reading = reading;
    return r;
}
// A row whose point, missing from the database, is passed over without a report.
constexpr PageRow unreported(PageRow r) {
    r.reportMissing = false;
    return r;
}
// A row the page decodes with a procedure of its own.
template <typename Procedure>
constexpr PageRow procedure(std::string_view mnemonic, Reading reading, Procedure which,
                            RowFields f = {}, StatusBlockUse block = {}) {
    PageRow r;
    r.mnemonic = mnemonic;
    r.kind = RowKind::Procedure;
    r.reading = reading;
    r.fields = f;
    r.procedure = std::uint8_t(which);
    r.block = block;
    return r;
}
// A point the procedure of a row above reads too.
constexpr PageRow readBy(std::string_view mnemonic, Reading reading, RowFields f = {}) {
    PageRow r;
    r.mnemonic = mnemonic;
    r.kind = RowKind::ReadByProcedure;
    r.reading = reading;
    r.fields = f;
    return r;
}
// A word whose bits are judged by the codes of its block; the field shows the word.
constexpr PageRow judged(std::string_view mnemonic, Reading reading, const BitWord& word,
                         FieldRef wordField, StatusBlockUse block) {
    PageRow r;
    r.mnemonic = mnemonic;
    r.kind = RowKind::JudgedBits;
    r.reading = reading;
    r.fields = fields(wordField);
    r.block = block;
    r.word = &word;
    return r;
}
// A mask whose bits are shown as they are, coloured by the gate; the field shows the mask.
template <typename Gate>
constexpr PageRow masked(std::string_view mnemonic, Reading reading, const BitMask& mask,
                         FieldRef maskField, Gate gate, StatusBlockUse block = {}) {
    PageRow r;
    r.mnemonic = mnemonic;
    r.kind = RowKind::BitMask;
    r.reading = reading;
    r.fields = fields(maskField);
    r.gate = std::uint8_t(gate);
    r.block = block;
    r.mask = &mask;
    return r;
}

} // namespace orv::rows
