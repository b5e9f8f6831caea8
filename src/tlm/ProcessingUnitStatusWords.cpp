// The status words of the processing-unit housekeeping packet that the table cannot say: the
// interface-activity latches that open and close the unit gates, the electronics' digital
// status words with their door fields, the code-page status and the magnetometer's word.

#include "app/Services.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageFieldSteps.h"
#include "tlm/ProcessingUnitPages.h"
#include "ui/panels/Orval.h"

#include <algorithm>

namespace orv {

using P = ui::PanelId;
using F = PageEngine::Field;

namespace {

// Any nonzero argument gives "1", so a two-bit field has to be reduced to one bit first if its
// value matters. The results are string literals, so the pointers can be kept and passed on
// without copying.
const char* bitText(unsigned bit) {
    return bit ? "1" : "0";
}

} // namespace

// Splits the interface-activity byte into eight indicators. The first three are judged by the
// engine like ordinary status bits. The last five each drive a latch and a gate flag: a nominal
// reading sets both at once, while closing a gate takes minute boundaries without one.
// digitalStatus reads two of these gates, so this row has to be decoded before the digital words.
void ProcessingUnitPages::interfaceActive(const PacketView& p, std::size_t at) {
    namespace A = ui::IF_ACTIVE;
    // Indexed by field, from bit 7 down. From entry 3 on the order also fixes the gate numbers, g
    // = k - 3: QUELDAR 0, SEP 1, SWEA 2, STEU 3, MAG 4. digitalStatus uses the numbers 2 and 3
    // directly, so reordering these names means changing it too.
    static constexpr const char* kNames[8] = {"SEPTimeout ",
                                              "TRIDON Timeout ",
                                              "TRIDON Instrument Interface ",
                                              "QUELDAR Instrument Interface ",
                                              "SEP Instrument Interface ",
                                              "SWEA Instrument Interface ",
                                              "STEU Instrument Interface ",
                                              "MAG Instrument Interface "};
    static constexpr int kBits[8] = {A::BIT_7, A::BIT_6, A::BIT_5, A::BIT_4,
                                     A::BIT_3, A::BIT_2, A::BIT_1, A::BIT_0};
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned v = p.B(row->byteOffset);
    // The latches and gates are inputs too: a minute boundary moves them.
    std::uint64_t inputs = v | (std::uint64_t(m_minuteFlag) << 8);
    // Packs the state above the data: the byte in bits 0 to 7, the minute flag in bit 8, the five
    // latches in bits 9 to 13 and the five gates in bits 14 to 18. The SWEA gate, g = 2, is bit
    // 16. The ranges must not overlap, or two different states could look the same and the row
    // would be skipped.
    for (int g = 0; g < 5; ++g)
        inputs |=
            (std::uint64_t(m_latch[g]) << (9 + g)) | (std::uint64_t(m_gateFlag[g]) << (14 + g));
    if (m_engine.unchanged(*row, inputs)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    m_engine.store(*row, text);
    const PageRow& def = m_engine.row(at);
    const F summary = m_engine.field(def.fields.f[0]);
    m_engine.show(summary, v, text);
    RowCounters& state = m_engine.counters(at);
    const StatusCodeSet& codes = m_engine.codesFor(def.block.name, state.blockReported);
    const int page = m_services.panel(P::IF_ACTIVE);
    const int persistence = m_limits.persistence();
    F fields[8];
    bool counting = false;
    for (int k = 0; k < 8; ++k) {
        const F f{page, kBits[k]};
        fields[k] = f;
        // Field 0 is the top bit. A byte of 0x04 gives 1 only for k = 5, since 7 - 5 = 2, which is
        // the SWEA interface.
        const unsigned bit = (v >> (7 - k)) & 1u;
        m_engine.show(f, bit, bitText(bit));
        // These three have no latch or gate, so the engine's own judging is enough; the continue
        // keeps k - 3 below from going negative.
        if (k < 3) {
            counting |= m_engine.judge(codes, int(bit), k, state.count[std::size_t(k)], kNames[k],
                                       "", bitText(bit), f) == Verdict::Counting;
            continue;
        }
        // Fields 3-7: the gate follows the latch at each minute boundary, so an interface is
        // reported (and its gate closed) only after a whole minute without a nominal reading.
        const int g = k - 3;
        // Suppose nominal readings stop halfway through a minute. The first boundary copies a
        // latch that is still true, so the gate stays open, and clears the latch. Only the second
        // boundary copies false and closes the gate. The copy has to come before the clearing, and
        // both before this reading is judged, so that a nominal reading in the same packet reopens
        // the gate at once.
        if (m_minuteFlag) {
            m_gateFlag[g] = m_latch[g];
            m_latch[g] = false;
        }
        std::uint8_t& c = state.count[std::size_t(k)];
        const char letter = codes.letter(int(bit), k);
        // The comparison is alphabetical: a letter before R, such as G, is nominal, while R and
        // letters after it, such as Y, are not.
        if (letter < 'R') {
            m_engine.setBack(f, colors::White);
            // Opening does not wait for a minute boundary. Setting the latch as well keeps the
            // gate open across the next one.
            m_latch[g] = m_gateFlag[g] = true;
            c = 0;
        } else if (!m_limits.graceReached()) {
            // silent during the start-up grace period
        } else if (c == persistence) {
            // With a persistence of 3, three off-nominal readings take the count from 0 to 3 and
            // the fourth arrives here. The field is coloured now, but the count waits at 3 while
            // the gate is still open, so the colour can come well before the alarm.
            m_limits.ColourStatusField(letter, f.panel, f.control);
            if (!m_gateFlag[g]) {
                // One step past the persistence marks the alarm as raised; later readings take the
                // next branch and only colour the field, until a nominal one resets the count. The
                // counter is a single byte, so the persistence must not exceed 254.
                c = std::uint8_t(persistence + 1);
                if (f.panel > 0)
                    m_limits.ReportStatusAlarm(kNames[k], letter, f.panel, f.control, bitText(bit));
            }
        } else if (c > persistence) {
            m_limits.ColourStatusField(letter, f.panel, f.control);
        } else {
            ++c;
            counting = true;
        }
    }
    m_engine.summarise(summary, fields, 8);
    // The inputs hold the latches and gates as they were before the loop. If the loop changed
    // them, the next packet's key differs and the row is decoded again, until the state has
    // settled. While a field is still counting, the row is not marked as settled, because equal
    // packets must still advance the count.
    m_engine.remember(*row, inputs, !counting);
}

namespace {

// One field of ISWEASTEDDig or ISTEUDig, bit 0 first. Messages follow the word's name; an empty
// message means the field is shown but not judged.
struct DigField {
    int shift;    // lowest bit of the field
    int width;    // 1 or 2 bits
    // Positions count from the most significant bit, so each entry has position = 15 - shift. A
    // two-bit field uses its lower bit: the door position at shift 4 has position 11.
    int position; // code position
    // A null message keeps a field out of judging and leaves it white. An empty string is
    // different: it marks a door field, which is judged with words that digitalStatus builds from
    // the value.
    const char* swea;
    const char* steu;
};

// Twelve single bits and two pairs cover the 16 bits of the word. The index matters beyond this
// table: digitalStatus treats entry 1 as front-end power and entries 3 to 5 as the door, and its
// lists of controls follow the same order.
constexpr DigField kDigFields[14] = {
    {0, 1, 15, "CPE ERROR", "CPE ERROR"},
    {1, 1, 14, "AFEPWR OFF", "AFEPWR OFF"},
    {2, 1, 13, "AFESHDN OVERCURRENT", "AFESHDN OVER CURRENT"},
    {3, 1, 12, "", nullptr}, // door latch, a text field
    {4, 2, 11, "", ""},      // door position, a text field
    {6, 2, 9, "", ""},       // door actuator, a text field
    {8, 1, 7, "ANORM", "ANORM"},
    {9, 1, 6, "MCPHVENB ", nullptr},
    {10, 1, 5, "NRHVENB ", nullptr},
    {11, 1, 4, "HSKPMD", "ENBSTETP ENABLED"},
    {12, 1, 3, "ENBSTETP ENABLED", "ENBSTETP ENABLED"},
    {13, 1, 2, "ENBSWEATP ENABLED", nullptr},
    {14, 1, 1, "ENBSWEA DISABLED", "ENBSWEA ENABLED"},
    {15, 1, 0, "PCE ERROR", "PCE ERROR"},
};

// Two-bit door fields: the code string and the text of each field value.
constexpr int kPositionString[4] = {0, 2, 3, 1}; // 00 illegal, 01 closed, 10 open, 11 moving
// Indexed by the code string, not by the raw bits, so a value must go through kPositionString
// first: raw 2 becomes string 3, OPEN. Indexing with the raw value would give CLOSED.
constexpr const char* kPositionText[4] = {"ILLEGAL", "MOVING", "CLOSED", "OPEN"};
constexpr int kActuatorString[4] = {0, 3, 2, 1}; // 00 off, 01 open, 10 close, 11 illegal
// Also indexed by the code string. Raw 1 becomes string 3, OPEN, and raw 3 becomes string 1,
// ILLEGAL.
constexpr const char* kActuatorText[4] = {"OFF", "ILLEGAL", "CLOSE", "OPEN"};

} // namespace

// Decodes either electronics word; the flag selects the panel, controls, messages, gate and power
// flag. It makes two passes: the first shows every field whatever the gate says, the second judges
// them and runs only with the gate open. The second pass also updates the front-end power flag.
void ProcessingUnitPages::digitalStatus(const PacketView& p, std::size_t at, bool swea) {
    const PageRow& def = m_engine.row(at);
    const std::string_view word = def.mnemonic;
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned w = p.W(row->byteOffset);
    const bool gate = m_gateFlag[swea ? 2 : 3];
    // The gate sits just above the 16 data bits, so a gate that opens or closes forces a new
    // decode even when the word itself is the same.
    const std::uint64_t inputs = w | (std::uint64_t(gate) << 16);
    if (m_engine.unchanged(*row, inputs)) return;
    char text[16], stored[16];
    formatHex(text, sizeof text, w, 4);
    // The display uses four hex digits but the stored form is decimal: 0x0102 is stored as 258.
    formatUnsigned(stored, sizeof stored, w);
    m_engine.store(*row, stored);
    const F summary = m_engine.field(def.fields.f[0]);
    m_engine.show(summary, w, text);

    const int page = m_services.panel(swea ? P::SWEA_STATUS : P::STEU_STATUS);
    const int door = m_services.panel(P::DOOR);
    int controls[14];
    // Copies on the door panel, filled only for the door fields. Other entries keep the default of
    // F, and the panel test in the judging loop passes over them. STEU has no copy of the latch,
    // which is also the field with no STEU message.
    F copies[14];
    if (swea) {
        namespace S = ui::SWEA_STATUS;
        const int c[14] = {S::CPE_ERROR,     S::AFEPWR,    S::AFESHDN,  S::DOOR_LATCH, S::DOOR,
                           S::DOOR_ACTUATOR, S::ANORM,     S::MCPHVENB, S::NRHVENB,    S::HSKPMD,
                           S::ENBSTETP,      S::ENBSWEATP, S::ENBSWEA,  S::PCE_ERROR};
        std::copy(c, c + 14, controls);
        copies[3] = F{door, ui::DOOR::STED_DOOR_LATCH};
        copies[4] = F{door, ui::DOOR::STED_DOOR};
        copies[5] = F{door, ui::DOOR::STED_DOOR_ACTUATOR};
    } else {
        namespace S = ui::STEU_STATUS;
        const int c[14] = {S::CPE_ERROR,     S::AFEPWR,    S::AFESHDN,  S::DOOR_LATCH, S::DOOR,
                           S::DOOR_ACTUATOR, S::ANORM,     S::MCPHVENB, S::NRHVENB,    S::HSKPMD,
                           S::ENBSTETP,      S::ENBSWEATP, S::ENBSWEA,  S::PCE_ERROR};
        std::copy(c, c + 14, controls);
        copies[4] = F{door, ui::DOOR::STEU_DOOR};
        copies[5] = F{door, ui::DOOR::STEU_DOOR_ACTUATOR};
    }
    F fields[14];
    for (int i = 0; i < 14; ++i)
        fields[i] = F{page, controls[i]};

    // Every field is shown; it is judged only while the unit's interface is active.
    for (int i = 0; i < 14; ++i) {
        const DigField& d = kDigFields[i];
        // For a word of 0x0020 the door position, shift 4 and width 2, gives 2, which is shown as
        // OPEN.
        const unsigned v = (w >> d.shift) & (d.width == 2 ? 3u : 1u);
        if (i == 3) {
            const char* t = v ? "CLOSED" : "OPEN";
            m_engine.show(fields[i], v, t);
            m_engine.show(copies[i], v, t);
        } else if (i == 4 || i == 5) {
            const char* t =
                i == 4 ? kPositionText[kPositionString[v]] : kActuatorText[kActuatorString[v]];
            m_engine.show(fields[i], v, t);
            m_engine.show(copies[i], v, t);
        } else {
            m_engine.show(fields[i], v, bitText(v));
        }
    }
    // With the interface inactive the values stay readable but everything turns stale. The
    // counters, the last values and the power flag are left alone, so judging resumes from where
    // it stopped. The row counts as settled, since nothing here needs repeating until the word or
    // the gate changes.
    if (!gate) {
        for (int i = 0; i < 14; ++i) {
            m_engine.setBack(fields[i], colors::Stale);
            m_engine.setBack(copies[i], colors::Stale);
        }
        m_engine.setBack(summary, colors::Stale);
        m_engine.remember(*row, inputs, true);
        return;
    }

    RowCounters& state = m_engine.counters(at);
    const StatusCodeSet& codes = m_engine.codesFor(def.block.name, state.blockReported);
    auto& counters = state.count;
    auto& last = state.last;
    bool& afePower = swea ? m_sweaAfePower : m_steuAfePower;
    // Declared outside the loop because tail is only a view into it and must stay valid until
    // judge has been called.
    FixedText<24> doorText;
    FixedText<24> wordHead;
    wordHead << word << " ";
    bool counting = false;
    for (int i = 0; i < 14; ++i) {
        const DigField& d = kDigFields[i];
        const char* name = swea ? d.swea : d.steu;
        const unsigned v = (w >> d.shift) & (d.width == 2 ? 3u : 1u);
        if (!name) {
            m_engine.setBack(fields[i], colors::White);
            m_engine.setBack(copies[i], colors::White);
            continue;
        }
        // The number of the code string to judge against. For one-bit fields it is the bit itself;
        // the two-bit door fields replace it through their tables.
        int string = int(v);
        const char* valueText = bitText(v);
        std::string_view head = wordHead.view(), tail = name;
        if (i == 3 || i == 4 || i == 5) {
            head = m_engine.labelOf(fields[i]);
            tail = "";
            if (i == 3) {
                tail = v ? " CLOSED " : " OPEN ";
            } else {
                string = i == 4 ? kPositionString[v] : kActuatorString[v];
                const char* word4 = i == 4 ? kPositionText[string] : kActuatorText[string];
                // The analyzer's actuator message says nothing for "off".
                if (!(swea && i == 5 && string == 0)) {
                    doorText.clear();
                    doorText << " " << word4 << " ";
                    tail = doorText.view();
                }
                // Only one digit is passed for a two-bit field: raw 1 gives "0", raw 2 and 3 both
                // give "1".
                valueText = bitText((v >> 1) & 1u); // the higher bit
                // Slot 0 holds the door position and slot 1 the actuator. A changed value restarts
                // the count, so the persistence applies to one steady value: a door going from
                // moving (3) to open (2) begins again at zero.
                int& previous = last[i - 4];
                if (previous != int(v)) counters[i] = 0;
                previous = int(v);
            }
        }
        const Verdict verdict = m_engine.judge(codes, string, d.position, counters[std::size_t(i)],
                                               head, tail, valueText, fields[i]);
        counting |= verdict == Verdict::Counting;
        // The background is taken after judging, so the door panel agrees with the status panel.
        if (copies[i].panel > 0) m_engine.setBack(copies[i], m_engine.backOf(fields[i]));
        // Only a settled verdict moves the power flag. While an off reading is still counting the
        // flag keeps its value, so one stray packet does not close the gates of the analog rows
        // that follow.
        if (i == 1) {
            if (verdict == Verdict::Nominal)
                afePower = true;
            else if (verdict == Verdict::Reported)
                afePower = false;
        }
    }
    m_engine.summarise(summary, fields, 14);
    m_engine.remember(*row, inputs, !counting);
}

// The byte holds five single bits, from bit 7 down to bit 3, and a three-bit page number. No gate
// applies here, so the byte alone is enough to tell whether anything changed.
void ProcessingUnitPages::codePageStatus(const PacketView& p, std::size_t at) {
    namespace C = ui::CODE_PAGE;
    static constexpr int kFields[6] = {C::FIELD_0, C::FIELD_1, C::FIELD_2,
                                       C::FIELD_3, C::FIELD_4, C::FIELD_5};
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned v = p.B(row->byteOffset);
    if (m_engine.unchanged(*row, v)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    m_engine.store(*row, text);
    const PageRow& def = m_engine.row(at);
    const F summary = m_engine.field(def.fields.f[0]);
    m_engine.show(summary, v, text);
    RowCounters& state = m_engine.counters(at);
    auto& counters = state.count;
    const StatusCodeSet& codes = m_engine.codesFor(def.block.name, state.blockReported);
    const int page = m_services.panel(P::CODE_PAGE);
    F fields[6];
    bool counting = false;
    for (int k = 0; k < 5; ++k) {
        fields[k] = F{page, kFields[k]};
        const unsigned bit = (v >> (7 - k)) & 1u;
        m_engine.show(fields[k], bit, bitText(bit));
        counting |= m_engine.judge(codes, int(bit), k, counters[std::size_t(k)],
                                   m_engine.labelOf(fields[k]), "", bitText(bit),
                                   fields[k]) == Verdict::Counting;
    }
    // Field 5, the page number, is judged with string 1 only when it is 1.
    fields[5] = F{page, kFields[5]};
    // The low three bits, 0 to 7. A byte of 0x81 gives field 0 set, fields 1 to 4 clear and page
    // 1.
    const unsigned number = v & 7u;
    char numberText[8];
    formatUnsigned(numberText, sizeof numberText, number);
    m_engine.show(fields[5], number, numberText);
    // Pages 2 and 3 are judged with the same code string, so without this reset a move between
    // them would carry the old count on to the new page.
    if (state.last[0] != int(number)) counters[5] = 0;
    state.last[0] = int(number);
    counting |=
        m_engine.judge(codes, number == 1 ? 1 : 0, 5, counters[5], m_engine.labelOf(fields[5]), "",
                       numberText, fields[5]) == Verdict::Counting;
    // Five, not six: the page number is coloured on its own field but does not take part in the
    // summary. It still counts towards whether the row is settled.
    m_engine.summarise(summary, fields, 5);
    m_engine.remember(*row, v, !counting);
}

// The first byte carries two four-bit counters and the second eight status bits, all shown on the
// MAG panel. The row declares no field of its own, so there is no summary to update here.
void ProcessingUnitPages::magHousekeeping(const PacketView& p, std::size_t at) {
    namespace M = ui::MAG;
    static constexpr int kBits[8] = {M::BIT_7, M::BIT_6, M::BIT_5, M::BIT_4,
                                     M::BIT_3, M::BIT_2, M::BIT_1, M::BIT_0};
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const int o = row->byteOffset;
    const unsigned low = p.B(o), high = p.B(o + 1);
    const std::uint64_t inputs = p.W(o) | (std::uint64_t(magGate()) << 16);
    if (m_engine.unchanged(*row, inputs)) return;
    char stored[16];
    formatUnsigned(stored, sizeof stored, p.W(o));
    m_engine.store(*row, stored);
    const int page = m_services.panel(P::MAG);
    const F errorField{page, M::ERROR_COUNTER}, commandField{page, M::COMMAND_COUNTER};
    // A first byte of 0x32 means 2 errors and 3 commands. Each counter runs from 0 to 15.
    const unsigned errors = low & 15u, commands = low >> 4;
    char errorText[8], commandText[8];
    formatUnsigned(errorText, sizeof errorText, errors);
    formatUnsigned(commandText, sizeof commandText, commands);
    m_engine.show(errorField, errors, errorText);
    // The error count has already been refreshed at this point, while the command count and the
    // bits keep their earlier text; all of them turn stale. Counters and last values are not
    // touched.
    if (!magGate()) {
        m_engine.setBack(errorField, colors::Stale);
        m_engine.setBack(commandField, colors::Stale);
        for (int bit : kBits)
            m_engine.setBack(F{page, bit}, colors::Stale);
        m_engine.remember(*row, inputs, true);
        return;
    }
    m_engine.show(commandField, commands, commandText);
    RowCounters& state = m_engine.counters(at);
    auto& counters = state.count;
    const StatusCodeSet& codes =
        m_engine.codesFor(m_engine.row(at).block.name, state.blockReported);
    // Slots 0 to 7 of the counters belong to the status bits, so the two counts use 8 and 9. A
    // count that goes from 1 to 2 restarts its persistence, although both values are judged with
    // the same code string. The comparison must come before last is overwritten.
    if (state.last[0] != int(errors)) counters[8] = 0;
    if (state.last[1] != int(commands)) counters[9] = 0;
    state.last = {int(errors), int(commands)};
    // Judged only as zero or nonzero, while the text carries the real number. Positions 15 and 11
    // are those of the lowest bit of each counter, by the same 15 - shift rule as in kDigFields;
    // the status bits below take positions 0 to 7.
    bool counting = m_engine.judge(codes, errors ? 1 : 0, 15, counters[8], "Mag Error Counter ", "",
                                   errorText, errorField) == Verdict::Counting;
    counting |= m_engine.judge(codes, commands ? 1 : 0, 11, counters[9], "Mag Command Counter", "",
                               commandText, commandField) == Verdict::Counting;
    for (int k = 0; k < 8; ++k) {
        const F f{page, kBits[k]};
        const unsigned bit = (high >> (7 - k)) & 1u;
        m_engine.show(f, bit, bitText(bit));
        counting |= m_engine.judge(codes, int(bit), k, counters[std::size_t(k)],
                                   m_engine.labelOf(f), "", bitText(bit), f) == Verdict::Counting;
    }
    m_engine.remember(*row, inputs, !counting);
}

} // namespace orv
