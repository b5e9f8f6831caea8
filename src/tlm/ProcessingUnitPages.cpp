/*
 * Hands each housekeeping packet to the page engine, which walks the row table and calls back here
 * for two things: whether a row's gate is open, and the decoding of rows that need code of their
 * own. A typical procedure looks its row up, reads the packet, stores and shows the value, then
 * has it checked or marked stale. Some procedures also set gate flags that outlive the packet, so
 * a row judged by such a flag sees this packet's state only if it is decoded after the row that
 * sets it. Where a procedure remembers its inputs, a packet with the same inputs skips the display
 * and check, so gate flags are updated before that early return.
 */
#include "tlm/ProcessingUnitPages.h"

#include "app/Services.h"
#include "cmd/CommandVerification.h"
#include "db/Conversions.h"
#include "tlm/CalendarTimeText.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageFieldSteps.h"
#include "tlm/ProcessingUnitRows.h"
#include "ui/panels/Orval.h"

#include <ctime>

namespace orv {

using P = ui::PanelId;

// The services, limit checker and verification are kept as references, so they must outlive this
// object.
ProcessingUnitPages::ProcessingUnitPages(Services& services, LimitChecker& limits,
                                         CommandVerification& verification)
    : m_services(services), m_limits(limits), m_verification(verification),
      m_engine(services, limits, processingUnitRows()) {}

void ProcessingUnitPages::ProcessUnitHousekeeping(const std::uint8_t* packet) {
    if (!packet) return;
    m_engine.run(PacketView(packet, kPacketBytes), *this);
}

void ProcessingUnitPages::markStale() {
    m_engine.markStale(processingUnitPanels());
}

bool ProcessingUnitPages::gateOpen(std::uint8_t gate) const {
    // The plate and analyzer high voltages are judged only while their enable bits are set.
    auto indicator = [&](int control) {
        // The answer comes from the number shown on the status page, not from the packet, so a
        // page that is not loaded counts as disabled and its high voltage is not judged.
        const int panel = m_services.panel(P::SWEA_STATUS);
        return panel > 0 && m_services.ui().GetCtrlNumber(panel, control) == 1.0;
    };
    switch (UnitGate(gate)) {
    case UnitGate::Open:
        return true;
    case UnitGate::NewSoftware:
        return m_newSoftware;
    case UnitGate::Steu:
        return steuGate();
    case UnitGate::Swea:
        return sweaGate();
    case UnitGate::SweaMcpHv:
        return sweaGate() && indicator(ui::SWEA_STATUS::MCPHVENB);
    case UnitGate::SweaNrHv:
        return sweaGate() && indicator(ui::SWEA_STATUS::NRHVENB);
    case UnitGate::Partner:
        return partnerInterfaceGate();
    case UnitGate::Ssd:
        return partnerInterfaceGate() && m_ssdGate;
    }
    // A gate number outside the enumeration counts as open, so its row is still checked.
    return true;
}

// The index matters beyond the dispatch: packetTime, errorReport and commandCounters also read the
// rows that follow theirs, so those must stay adjacent and in order in the row table.
void ProcessingUnitPages::procedure(const PacketView& p, std::size_t row) {
    switch (UnitProcedure(m_engine.row(row).procedure)) {
    case UnitProcedure::InterfaceActive:
        return interfaceActive(p, row);
    case UnitProcedure::SweaDigital:
        return digitalStatus(p, row, true);
    case UnitProcedure::SteuDigital:
        return digitalStatus(p, row, false);
    case UnitProcedure::PacketTime:
        return packetTime(p, row);
    case UnitProcedure::SampleTime:
        return sampleTime(p, row);
    case UnitProcedure::SoftwareVersion:
        return softwareVersion(p, row);
    case UnitProcedure::ErrorReport:
        return errorReport(p, row);
    case UnitProcedure::CommandCounters:
        return commandCounters(p, row);
    case UnitProcedure::CodePageStatus:
        return codePageStatus(p, row);
    case UnitProcedure::SequenceRunning:
        return sequenceRunning(p, row);
    case UnitProcedure::MagHousekeeping:
        return magHousekeeping(p, row);
    case UnitProcedure::SsdStatus:
        return ssdStatus(p, row);
    }
}

// ---- rows the table cannot say ------------------------------------------------------------

void ProcessingUnitPages::ssdStatus(const PacketView& p, std::size_t at) {
    // Closed first, so that a point that cannot be looked up leaves the gate shut instead of
    // keeping the last packet's answer.
    m_ssdGate = false;
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned raw = p.W(row->byteOffset);
    const long value = long(LinearValue(raw, row->gain, row->offset));
    m_ssdGate = value == 0x8A10;
    const bool gate = partnerInterfaceGate();
    // Everything that can change the display or colour goes into one key, with the partner gate
    // above the raw value: a raw 0x8A10 with the gate open gives 0x18A10. Without that bit, a gate
    // change under a steady reading would be skipped and the old colour would stay.
    const std::uint64_t inputs = raw | (std::uint64_t(gate) << 16);
    if (m_engine.unchanged(*row, inputs)) return;
    FixedText<64> text;
    char hex[24], stored[24];
    // The mask keeps the low 32 bits, so a negative value prints as at most eight hex digits even
    // where long is 64 bits wide.
    formatHex(hex, sizeof hex, (unsigned long)value & 0xFFFFFFFFul, 4);
    text << hex << " " << m_engine.view(*row).units();
    formatSigned(stored, sizeof stored, value);
    m_engine.store(*row, stored);
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    m_engine.show(f, double(value), text.view());
    m_engine.remember(*row, inputs,
                      m_engine.checkOrStale(&f, 1, gate, false, double(value), row->limits));
}

void ProcessingUnitPages::packetTime(const PacketView& p, std::size_t at) {
    const RowMemo* seconds = m_engine.lookup(at);
    if (!seconds) return;
    // Widened before the configured offset is added, so the sum is formed in 64 bits. The stored
    // value includes the offset too.
    const long long t = (long long)p.T(seconds->byteOffset) + m_services.config().timeOffset;
    // "YYYY MON DD HH:MM:SS", the day padded with a blank, then the fraction's point and digits.
    FixedText<96> text;
    appendCalendarTime(text, t);
    char stored[32];
    formatUnsigned(stored, sizeof stored, (unsigned long long)t);
    m_engine.store(*seconds, stored);
    // The fraction is the next row of the table; if it cannot be looked up, the time is shown in
    // whole seconds.
    if (const RowMemo* fraction = m_engine.lookup(at + 1)) {
        char digits[40];
        const std::size_t n =
            formatFixed2(digits, sizeof digits, fraction->gain * p.W(fraction->byteOffset));
        m_engine.store(*fraction, digits);
        // The point and the digits after it, at most seven characters.
        text << std::string_view(digits + 1, n > 8 ? 7 : n - 1);
    }
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    m_engine.show(f, 0, text.view());
    m_engine.setBack(f, colors::White);
}

void ProcessingUnitPages::sampleTime(const PacketView& p, std::size_t at) {
    const RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned v = p.W(row->byteOffset);
    // Hours sit in the top four bits, minutes and seconds in six each. For example 0x5A9E gives 5,
    // 42 and 30, shown as 05:42:30.
    const int hh = int(v >> 12), mm = int((v >> 6) & 63), ss = int(v & 63);
    char text[16], stored[16];
    char* t = putTwoDigits(text, hh);
    *t++ = ':';
    t = putTwoDigits(t, mm);
    *t++ = ':';
    t = putTwoDigits(t, ss);
    *t = '\0';
    formatUnsigned(stored, sizeof stored, v);
    m_engine.store(*row, stored);
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    m_engine.show(f, v, text);
    m_engine.setBack(f, colors::White);
    // Seconds going back mean a new minute began; the next packet's activity latches use it.
    m_minuteFlag = ss < m_previousSeconds;
    // Replaced only after the comparison above. A repeated second does not raise the flag, nor
    // does the first packet, since the previous value starts at 0.
    m_previousSeconds = ss;
}

void ProcessingUnitPages::softwareVersion(const PacketView& p, std::size_t at) {
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned version = p.B(row->byteOffset);
    // Version 19 leaves the gate closed and 20 opens it. If the point is not found, the gate keeps
    // its former state, unlike the SSD gate.
    m_newSoftware = version > 19;
    if (m_engine.unchanged(*row, version)) return;
    char text[16];
    formatUnsigned(text, sizeof text, version);
    m_engine.store(*row, text);
    m_engine.show(f, version, text);
    m_engine.remember(*row, version,
                      m_engine.checkOrStale(&f, 1, true, true, version, row->limits));
}

void ProcessingUnitPages::sequenceRunning(const PacketView& p, std::size_t at) {
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned n = p.B(row->byteOffset);
    // The software gate sits at bit 8, above the sequence number, so number 5 gives 5 with the
    // gate closed and 261 with it open. A change of version alone therefore repeats the check.
    const std::uint64_t inputs = n | (std::uint64_t(m_newSoftware) << 8);
    if (m_engine.unchanged(*row, inputs)) return;
    char stored[16];
    formatUnsigned(stored, sizeof stored, n);
    m_engine.store(*row, stored);
    const Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    // 32 means that nothing is running and lower numbers have names in the sequence database; a
    // higher one is shown as the bare number.
    if (n == 32)
        m_engine.show(f, n, "No Command Sequence Running");
    else if (n < 32)
        m_engine.show(f, n, m_services.databases().sequences().SequenceName(int(n)));
    else
        m_engine.show(f, n, stored);
    m_engine.remember(*row, inputs,
                      m_engine.checkOrStale(&f, 1, m_newSoftware, true, n, row->limits));
}

// Called as the last step of commandCounters, when the report is filled. A field whose row was not
// found still holds the value of an earlier packet.
void ProcessingUnitPages::runCommandVerification() {
    // Once per packet, after the partner command rows: the report against the packets sent.
    m_verification.VerifyCommandCount(m_report);
}

} // namespace orv
