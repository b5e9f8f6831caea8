// The status words of the processing-unit housekeeping packet: each bit or field judged by its
// code letters with its own persistence counter, the interface-activity latches that open and
// close the unit gates, and the word summaries.

#include "app/Services.h"
#include "tlm/FixedText.h"
#include "tlm/HousekeepingPacket.h"
#include "tlm/LimitChecker.h"
#include "tlm/ProcessingUnitFieldSteps.h"
#include "tlm/ProcessingUnitPages.h"

#include <algorithm>

namespace orv {

using P = ui::PanelId;
using F = ProcessingUnitPages::Field;

namespace {

const StatusCodeSet kNominalCodes{}; // every position blank: nominal

const char* bitText(unsigned bit) {
    return bit ? "1" : "0";
}

} // namespace

ProcessingUnitPages::Verdict
ProcessingUnitPages::judge(const StatusCodeSet& codes, int string, int position,
                           std::uint8_t& counter, std::string_view head, std::string_view tail,
                           std::string_view valueText, Field f, bool whiteWhenNominal) {
    const char letter = codes.letter(string, position);
    if (letter < 'R') {
        if (whiteWhenNominal) setBack(f, colors::White);
        counter = 0;
        return Verdict::Nominal;
    }
    // Status alarms stay silent, and counters still, during the start-up grace period.
    if (!m_limits.graceReached()) return Verdict::Counting;
    const int p = m_limits.persistence();
    if (counter == p) {
        counter = std::uint8_t(p + 1);
        FixedText<128> message;
        message << head << tail;
        if (f.panel > 0)
            m_limits.ReportStatusAlarm(message.view(), letter, f.panel, f.control, valueText);
        return Verdict::Reported;
    }
    if (counter > p) {
        if (f.panel > 0) m_limits.ColourStatusField(letter, f.panel, f.control);
        return Verdict::Coloured;
    }
    ++counter;
    return Verdict::Counting;
}

const StatusCodeSet& ProcessingUnitPages::codesFor(std::string_view block, bool& reported) {
    Databases& db = m_services.databases();
    if (db.FindStatusBlock(block) >= 0) return db.statusCodes();
    // Without its block the word is judged nominal; the database is told about once.
    if (!reported && m_limits.graceReached()) {
        m_limits.ReportMissingPoint(block);
        reported = true;
    }
    return kNominalCodes;
}

void ProcessingUnitPages::summarise(Field summary, const Field* fields, int count) {
    Rgb colour = colors::White;
    for (int i = 0; i < count; ++i) {
        const Rgb c = backOf(fields[i]);
        if (c == colors::Red)
            colour = colors::Red;
        else if (c == colors::Yellow && colour != colors::Red)
            colour = colors::Yellow;
    }
    setBack(summary, colour);
}

namespace {

std::string_view labelOf(Services& c, F f) {
    if (f.panel <= 0 || f.control < 0) return {};
    return c.ui().control(f.panel, f.control).label;
}

} // namespace

// A word of single bits, each shown and judged at its own code position (the bit's value
// chooses the code string), the word's summary field coloured from them.
struct ProcessingUnitPages::BitWord {
    const char* mnemonic;
    const char* block; // its code block
    int bits;          // 8: a byte, 16: a word
    ui::PanelId page;
    const int* fields;                    // most significant bit first
    int summary;                          // its field on the summary page
    const char* const* oneText = nullptr; // what each field shows for 1 and 0; null: "1", "0"
    const char* const* zeroText = nullptr;
    int keepsColour = -1; // the field that keeps its colour while nominal
};

void ProcessingUnitPages::judgedBits(const Packet& p, const BitWord& w, std::uint8_t* counters,
                                     bool& blockReported) {
    RowMemo* row = lookup(w.mnemonic);
    if (!row) return;
    const unsigned v = w.bits == 8 ? p.B(row->byteOffset) : p.W(row->byteOffset);
    if (unchanged(*row, v)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    store(w.mnemonic, text);
    const F summary{m_services.panel(P::IDPU_SUMMARY), w.summary};
    show(summary, v, text);
    const StatusCodeSet& codes = codesFor(w.block, blockReported);
    const int page = m_services.panel(w.page);
    F fields[16];
    bool counting = false;
    for (int k = 0; k < w.bits; ++k) {
        fields[k] = F{page, w.fields[k]};
        const unsigned bit = (v >> (w.bits - 1 - k)) & 1u;
        const char* t = !w.oneText ? bitText(bit) : bit ? w.oneText[k] : w.zeroText[k];
        show(fields[k], bit, t);
        counting |= judge(codes, int(bit), k, counters[k], labelOf(m_services, fields[k]), "", t,
                          fields[k], k != w.keepsColour) == Verdict::Counting;
    }
    summarise(summary, fields, w.bits);
    remember(*row, v, !counting);
}

void ProcessingUnitPages::interfaceEnables(const Packet& p) {
    namespace E = ui::IF_ENABLE;
    static constexpr int kBits[8] = {E::BIT_7, E::BIT_6, E::BIT_5, E::BIT_4,
                                     E::BIT_3, E::BIT_2, E::BIT_1, E::BIT_0};
    // A nominal field 2 keeps whatever colour it has.
    static constexpr BitWord kWord{"InterfaceEnables",
                                   "InterfaceEnables",
                                   8,
                                   P::IF_ENABLE,
                                   kBits,
                                   ui::IDPU_SUMMARY::INTERFACEENABLES,
                                   nullptr,
                                   nullptr,
                                   2};
    judgedBits(p, kWord, m_ifEnableCount.data(), m_blockReported[0]);
}

void ProcessingUnitPages::interfaceActive(const Packet& p) {
    namespace A = ui::IF_ACTIVE;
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
    RowMemo* row = lookup("InterfaceActive");
    if (!row) return;
    const unsigned v = p.B(row->byteOffset);
    // The latches and gates are inputs too: a minute boundary moves them.
    std::uint64_t inputs = v | (std::uint64_t(m_minuteFlag) << 8);
    for (int g = 0; g < 5; ++g)
        inputs |=
            (std::uint64_t(m_latch[g]) << (9 + g)) | (std::uint64_t(m_gateFlag[g]) << (14 + g));
    if (unchanged(*row, inputs)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    store("InterfaceActive", text);
    const F summary{m_services.panel(P::IDPU_SUMMARY), ui::IDPU_SUMMARY::INTERFACEACTIVE};
    show(summary, v, text);
    const StatusCodeSet& codes = codesFor("InterfaceActive", m_blockReported[1]);
    const int page = m_services.panel(P::IF_ACTIVE);
    const int persistence = m_limits.persistence();
    F fields[8];
    bool counting = false;
    for (int k = 0; k < 8; ++k) {
        const F f{page, kBits[k]};
        fields[k] = f;
        const unsigned bit = (v >> (7 - k)) & 1u;
        show(f, bit, bitText(bit));
        if (k < 3) {
            counting |= judge(codes, int(bit), k, m_ifActiveCount[k], kNames[k], "", bitText(bit),
                              f) == Verdict::Counting;
            continue;
        }
        // Fields 3-7: the gate follows the latch at each minute boundary, so an interface is
        // reported (and its gate closed) only after a whole minute without a nominal reading.
        const int g = k - 3;
        if (m_minuteFlag) {
            m_gateFlag[g] = m_latch[g];
            m_latch[g] = false;
        }
        std::uint8_t& c = m_ifActiveCount[k];
        const char letter = codes.letter(int(bit), k);
        if (letter < 'R') {
            setBack(f, colors::White);
            m_latch[g] = m_gateFlag[g] = true;
            c = 0;
        } else if (!m_limits.graceReached()) {
            // silent during the start-up grace period
        } else if (c == persistence) {
            m_limits.ColourStatusField(letter, f.panel, f.control);
            if (!m_gateFlag[g]) {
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
    summarise(summary, fields, 8);
    remember(*row, inputs, !counting);
}

namespace {

// One field of ISWEASTEDDig or ISTEUDig, bit 0 first. Messages follow the word's name; an empty
// message means the field is shown but not judged.
struct DigField {
    int shift;    // lowest bit of the field
    int width;    // 1 or 2 bits
    int position; // code position
    const char* swea;
    const char* steu;
};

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
constexpr const char* kPositionText[4] = {"ILLEGAL", "MOVING", "CLOSED", "OPEN"};
constexpr int kActuatorString[4] = {0, 3, 2, 1}; // 00 off, 01 open, 10 close, 11 illegal
constexpr const char* kActuatorText[4] = {"OFF", "ILLEGAL", "CLOSE", "OPEN"};

} // namespace

void ProcessingUnitPages::digitalStatus(const Packet& p, bool swea) {
    const char* word = swea ? "ISWEASTEDDig" : "ISTEUDig";
    RowMemo* row = lookup(word);
    if (!row) return;
    const unsigned w = p.W(row->byteOffset);
    const bool gate = m_gateFlag[swea ? 2 : 3];
    const std::uint64_t inputs = w | (std::uint64_t(gate) << 16);
    if (unchanged(*row, inputs)) return;
    char text[16], stored[16];
    formatHex(text, sizeof text, w, 4);
    formatUnsigned(stored, sizeof stored, w);
    store(word, stored);
    const F summary = swea ? F{m_services.panel(P::SWEA), ui::SWEA::ISWEASTEDDIG}
                           : F{m_services.panel(P::STEU), ui::STEU::ISTEUDIG};
    show(summary, w, text);

    const int page = m_services.panel(swea ? P::SWEA_STATUS : P::STEU_STATUS);
    const int door = m_services.panel(P::DOOR);
    int controls[14];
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
        const unsigned v = (w >> d.shift) & (d.width == 2 ? 3u : 1u);
        if (i == 3) {
            const char* t = v ? "CLOSED" : "OPEN";
            show(fields[i], v, t);
            show(copies[i], v, t);
        } else if (i == 4 || i == 5) {
            const char* t =
                i == 4 ? kPositionText[kPositionString[v]] : kActuatorText[kActuatorString[v]];
            show(fields[i], v, t);
            show(copies[i], v, t);
        } else {
            show(fields[i], v, bitText(v));
        }
    }
    if (!gate) {
        for (int i = 0; i < 14; ++i) {
            setBack(fields[i], colors::Stale);
            setBack(copies[i], colors::Stale);
        }
        setBack(summary, colors::Stale);
        remember(*row, inputs, true);
        return;
    }

    const StatusCodeSet& codes = codesFor(word, m_blockReported[swea ? 2 : 3]);
    auto& counters = swea ? m_sweaCount : m_steuCount;
    auto& last = swea ? m_sweaLast : m_steuLast;
    bool& afePower = swea ? m_sweaAfePower : m_steuAfePower;
    FixedText<24> doorText;
    FixedText<24> wordHead;
    wordHead << word << " ";
    bool counting = false;
    for (int i = 0; i < 14; ++i) {
        const DigField& d = kDigFields[i];
        const char* name = swea ? d.swea : d.steu;
        const unsigned v = (w >> d.shift) & (d.width == 2 ? 3u : 1u);
        if (!name) {
            setBack(fields[i], colors::White);
            setBack(copies[i], colors::White);
            continue;
        }
        int string = int(v);
        const char* valueText = bitText(v);
        std::string_view head = wordHead.view(), tail = name;
        if (i == 3 || i == 4 || i == 5) {
            head = labelOf(m_services, fields[i]);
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
                valueText = bitText((v >> 1) & 1u); // the higher bit
                int& previous = last[i - 4];
                if (previous != int(v)) counters[i] = 0;
                previous = int(v);
            }
        }
        const Verdict verdict =
            judge(codes, string, d.position, counters[i], head, tail, valueText, fields[i]);
        counting |= verdict == Verdict::Counting;
        if (copies[i].panel > 0) setBack(copies[i], backOf(fields[i]));
        if (i == 1) {
            if (verdict == Verdict::Nominal)
                afePower = true;
            else if (verdict == Verdict::Reported)
                afePower = false;
        }
    }
    summarise(summary, fields, 14);
    remember(*row, inputs, !counting);
}

void ProcessingUnitPages::telemetryEnables(const Packet& p) {
    namespace E = ui::TLM_ENABLE;
    static constexpr int kBits[16] = {
        E::BIT_15, E::BIT_14, E::BIT_13, E::BIT_12, E::BIT_11, E::BIT_10, E::BIT_9, E::BIT_8,
        E::BIT_7,  E::BIT_6,  E::BIT_5,  E::BIT_4,  E::BIT_3,  E::BIT_2,  E::BIT_1, E::BIT_0};
    static constexpr BitWord kWord{
        "ITelemEnables", "ITelemEnables", 16,
        P::TLM_ENABLE,   kBits,           ui::IDPU_SUMMARY::ITELEMENABLES};
    judgedBits(p, kWord, m_telemCount.data(), m_blockReported[4]);
}

void ProcessingUnitPages::partnerTelemetryEnables(const Packet& p) {
    namespace E = ui::PTLM_ENABLE;
    static constexpr int kBits[16] = {
        E::BIT_15, E::BIT_14, E::BIT_13, E::BIT_12, E::BIT_11, E::BIT_10, E::BIT_9, E::BIT_8,
        E::BIT_7,  E::BIT_6,  E::BIT_5,  E::BIT_4,  E::BIT_3,  E::BIT_2,  E::BIT_1, E::BIT_0};
    RowMemo* row = lookup("PTelemEnables");
    if (!row) return;
    const unsigned v = p.W(row->byteOffset);
    if (unchanged(*row, v)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    store("PTelemEnables", text);
    const F summary{m_services.panel(P::IDPU_SUMMARY), ui::IDPU_SUMMARY::PTELEMENABLES};
    show(summary, v, text);
    setBack(summary, colors::White);
    const int page = m_services.panel(P::PTLM_ENABLE);
    const std::uint64_t changed = changedBits(*row, v, 0xFFFFu);
    for (int k = 0; k < 16; ++k) {
        if (!((changed >> (15 - k)) & 1u)) continue;
        const unsigned bit = (v >> (15 - k)) & 1u;
        show(F{page, kBits[k]}, bit, bitText(bit));
        setBack(F{page, kBits[k]}, colors::White);
    }
    remember(*row, v, true);
}

void ProcessingUnitPages::spacecraftStatus(const Packet& p) {
    namespace S = ui::SC_STATUS;
    static constexpr int kFields[8] = {S::FIELD_0, S::FIELD_1, S::FIELD_2, S::FIELD_3,
                                       S::FIELD_4, S::FIELD_5, S::FIELD_6, S::FIELD_7};
    static constexpr const char* kOne[8] = {" A",   " OFF", " BAD", " FIRE",
                                            " OFF", " OFF", " OFF", " OFF"};
    static constexpr const char* kZero[8] = {" B",  " ON", " OK", " IDLE",
                                             " ON", " ON", " ON", " ON"};
    static constexpr BitWord kWord{"ISCStatus", "ISpacecraftStatus",         8,    P::SC_STATUS,
                                   kFields,     ui::IDPU_SUMMARY::ISCSTATUS, kOne, kZero};
    judgedBits(p, kWord, m_scCount.data(), m_blockReported[5]);
}

void ProcessingUnitPages::codePageStatus(const Packet& p) {
    namespace C = ui::CODE_PAGE;
    static constexpr int kFields[6] = {C::FIELD_0, C::FIELD_1, C::FIELD_2,
                                       C::FIELD_3, C::FIELD_4, C::FIELD_5};
    RowMemo* row = lookup("ICodePageStatus");
    if (!row) return;
    const unsigned v = p.B(row->byteOffset);
    if (unchanged(*row, v)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    store("ICodePageStatus", text);
    const F summary{m_services.panel(P::IDPU_SUMMARY), ui::IDPU_SUMMARY::ICODEPAGESTATUS};
    show(summary, v, text);
    const StatusCodeSet& codes = codesFor("ICodePageStatus", m_blockReported[6]);
    const int page = m_services.panel(P::CODE_PAGE);
    F fields[6];
    bool counting = false;
    for (int k = 0; k < 5; ++k) {
        fields[k] = F{page, kFields[k]};
        const unsigned bit = (v >> (7 - k)) & 1u;
        show(fields[k], bit, bitText(bit));
        counting |= judge(codes, int(bit), k, m_codePageCount[k], labelOf(m_services, fields[k]),
                          "", bitText(bit), fields[k]) == Verdict::Counting;
    }
    // Field 5, the page number, is judged with string 1 only when it is 1.
    fields[5] = F{page, kFields[5]};
    const unsigned number = v & 7u;
    char numberText[8];
    formatUnsigned(numberText, sizeof numberText, number);
    show(fields[5], number, numberText);
    if (m_codePageLast != int(number)) m_codePageCount[5] = 0;
    m_codePageLast = int(number);
    counting |=
        judge(codes, number == 1 ? 1 : 0, 5, m_codePageCount[5], labelOf(m_services, fields[5]), "",
              numberText, fields[5]) == Verdict::Counting;
    summarise(summary, fields, 5);
    remember(*row, v, !counting);
}

void ProcessingUnitPages::magHousekeeping(const Packet& p) {
    namespace M = ui::MAG;
    static constexpr int kBits[8] = {M::BIT_7, M::BIT_6, M::BIT_5, M::BIT_4,
                                     M::BIT_3, M::BIT_2, M::BIT_1, M::BIT_0};
    RowMemo* row = lookup("IMagHKP");
    if (!row) return;
    const int o = row->byteOffset;
    const unsigned low = p.B(o), high = p.B(o + 1);
    const std::uint64_t inputs = p.W(o) | (std::uint64_t(magGate()) << 16);
    if (unchanged(*row, inputs)) return;
    char stored[16];
    formatUnsigned(stored, sizeof stored, p.W(o));
    store("IMagHKP", stored);
    const int page = m_services.panel(P::MAG);
    const F errorField{page, M::ERROR_COUNTER}, commandField{page, M::COMMAND_COUNTER};
    const unsigned errors = low & 15u, commands = low >> 4;
    char errorText[8], commandText[8];
    formatUnsigned(errorText, sizeof errorText, errors);
    formatUnsigned(commandText, sizeof commandText, commands);
    show(errorField, errors, errorText);
    if (!magGate()) {
        setBack(errorField, colors::Stale);
        setBack(commandField, colors::Stale);
        for (int bit : kBits)
            setBack(F{page, bit}, colors::Stale);
        remember(*row, inputs, true);
        return;
    }
    show(commandField, commands, commandText);
    const StatusCodeSet& codes = codesFor("IMagHKP", m_blockReported[7]);
    if (m_magLast[0] != int(errors)) m_magCount[8] = 0;
    if (m_magLast[1] != int(commands)) m_magCount[9] = 0;
    m_magLast = {int(errors), int(commands)};
    bool counting = judge(codes, errors ? 1 : 0, 15, m_magCount[8], "Mag Error Counter ", "",
                          errorText, errorField) == Verdict::Counting;
    counting |= judge(codes, commands ? 1 : 0, 11, m_magCount[9], "Mag Command Counter", "",
                      commandText, commandField) == Verdict::Counting;
    for (int k = 0; k < 8; ++k) {
        const F f{page, kBits[k]};
        const unsigned bit = (high >> (7 - k)) & 1u;
        show(f, bit, bitText(bit));
        counting |= judge(codes, int(bit), k, m_magCount[k], labelOf(m_services, f), "",
                          bitText(bit), f) == Verdict::Counting;
    }
    remember(*row, inputs, !counting);
}

} // namespace orv
