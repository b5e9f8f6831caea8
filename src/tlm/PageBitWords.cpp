// Words of bits on a page: status codes judged with a persistence counter per bit or field, the
// word summaries coloured from them, and masks whose bits are shown as they are.

#include "app/Services.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageEngine.h"
#include "tlm/PageFieldSteps.h"

namespace orv {

namespace {

const StatusCodeSet kNominalCodes{}; // every position blank: nominal

const char* bitText(unsigned bit) {
    return bit ? "1" : "0";
}

} // namespace

// Any letter below 'R', a blank included, is nominal and clears the counter, even during the grace
// period. With a persistence of 2, the first two bad readings raise the counter to 1 and 2, the
// third reports and sets 3, and later ones only colour. A field without a panel still counts but
// reports nothing.
PageEngine::Verdict PageEngine::judge(const StatusCodeSet& codes, int string, int position,
                                      std::uint8_t& counter, std::string_view head,
                                      std::string_view tail, std::string_view valueText, Field f,
                                      bool whiteWhenNominal) {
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

const StatusCodeSet& PageEngine::codesFor(std::string_view block, bool& reported) {
    Databases& db = m_services.databases();
    if (db.FindStatusBlock(block) >= 0) return db.statusCodes();
    // Without its block the word is judged nominal; the database is told about once.
    if (!reported && m_limits.graceReached()) {
        // During the grace period this would stay silent, so the flag is left unset until the
        // report can really be logged.
        m_limits.ReportMissingPoint(block);
        reported = true;
    }
    return kNominalCodes;
}

// The worst colour wins: red over yellow, and everything else, stale included, counts as white.
// The colours are read back from the fields, so the bits must be judged first; a bit still
// counting contributes the colour it had before.
void PageEngine::summarise(Field summary, const Field* fields, int count) {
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

// Field 0 takes the highest bit: for an 8-bit word of 0x81, fields 0 and 7 show 1. A word may have
// at most 16 bits, the size of the fields array.
void PageEngine::judgedBits(const PacketView& p, std::size_t i) {
    RowMemo* row = lookup(i);
    if (!row) return;
    const PageRow& def = m_rows[i];
    const BitWord& w = *def.word;
    const unsigned v = p.read(def.reading, row->byteOffset);
    if (unchanged(*row, v)) return;
    char text[16];
    formatUnsigned(text, sizeof text, v);
    store(*row, text);
    const Field summary = field(def.fields.f[0]);
    show(summary, v, text);
    RowCounters& state = m_counters[i];
    const StatusCodeSet& codes = codesFor(def.block.name, state.blockReported);
    const int page = m_services.panel(w.page);
    Field fields[16];
    bool counting = false;
    for (int k = 0; k < w.bits; ++k) {
        fields[k] = Field{page, w.fields[k]};
        const unsigned bit = (v >> (w.bits - 1 - k)) & 1u;
        const char* t = !w.oneText ? bitText(bit) : bit ? w.oneText[k] : w.zeroText[k];
        show(fields[k], bit, t);
        // The bit's value picks the code string and its field number the position. The |= does not
        // short-circuit, so each bit is judged and counted even after one is found counting.
        counting |= judge(codes, int(bit), k, state.count[std::size_t(k)], labelOf(fields[k]), "",
                          t, fields[k], k != w.keepsColour) == Verdict::Counting;
    }
    summarise(summary, fields, w.bits);
    // While a bit is counting the row is not at rest, so an identical reading in the next packet
    // must still be judged to advance the count.
    remember(*row, v, !counting);
}

void PageEngine::bitMask(const PacketView& p, std::size_t i, bool gateOpen) {
    RowMemo* row = lookup(i);
    if (!row) return;
    const PageRow& def = m_rows[i];
    const BitMask& m = *def.mask;
    const std::uint32_t v = p.read(def.reading, row->byteOffset);
    // The gate sits in bit 32, above the reading, so opening or closing it counts as a change even
    // when the reading stays the same.
    const std::uint64_t inputs = v | (std::uint64_t(gateOpen) << 32);
    if (unchanged(*row, inputs)) return;
    auto write = [v](char* out, std::size_t size, int hexDigits) {
        if (hexDigits > 0)
            formatHex(out, size, v, hexDigits);
        else
            formatUnsigned(out, size, v);
    };
    // The page and the database may want different forms of the same word, so the text is written
    // twice.
    char shown[24], stored[24];
    write(shown, sizeof shown, m.shownHex);
    write(stored, sizeof stored, m.storedHex);
    store(*row, stored);
    const Rgb colour = gateOpen ? colors::White : colors::Stale;
    const Field summary = field(def.fields.f[0]);
    show(summary, v, shown);
    setBack(summary, colour);
    const int page = m_services.panel(m.page);
    // Covers the mask's own bits, 0xFFF for 12 of them, and stops at 32 so that the gate bit is
    // never taken for a field.
    const std::uint64_t word = m.bits >= 32 ? 0xFFFFFFFFull : (1ull << m.bits) - 1;
    const std::uint64_t changed = changedBits(*row, inputs, word);
    for (int k = 0; k < m.bits; ++k) {
        const int at = m.bits - 1 - k;
        if (!((changed >> at) & 1u)) continue;
        const unsigned bit = (v >> at) & 1u;
        const Field f{page, m.fields[k]};
        show(f, bit, bitText(bit));
        if (k != m.keepsColour) setBack(f, colour);
    }
    // Nothing is counted here, so the row is at rest after one pass.
    remember(*row, inputs, true);
}

} // namespace orv
