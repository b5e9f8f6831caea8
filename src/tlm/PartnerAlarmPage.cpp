/*
 * Decodes one partner packet by handing it to a PageEngine, which walks the rows of partnerRows()
 * and calls back here for the gates and for the rows declared as procedures. Plain value rows stay
 * in the engine; the packet time and the alarm bytes are decoded here in a fixed order: look up
 * the row, read, stop if the reading is unchanged, store, draw, remember. Which alarms were
 * already reported is kept in the engine's row counters, apart from the remembered inputs, so a
 * redraw forced by forgetInputs() colours a field again without logging its alarm again.
 */
#include "tlm/PartnerAlarmPage.h"

#include "app/Services.h"
#include "tlm/CalendarTimeText.h"
#include "tlm/FixedText.h"
#include "tlm/LimitChecker.h"
#include "tlm/PageFieldSteps.h"
#include "tlm/PartnerRows.h"
#include "tlm/ProcessingUnitPages.h"

namespace orv {

// The bits of an alarm byte and what each logs after the field's label.
struct PartnerAlarmPage::AlarmRule {
    // Masks within the byte, not bit numbers: 0x10 is bit 4. The messages begin with a blank
    // because report() puts them straight after the label.
    unsigned redBit;
    const char* redMessage;
    unsigned yellowBit;
    const char* yellowMessage;
};

namespace {

// Close to 1/65536: turns the 16-bit fraction word into parts of a second, so 32768 gives about
// 0.5.
constexpr double kFractionGain = 0.0000152588;

// The two reported flags of an alarm field, kept in its row's counters.
constexpr std::size_t kRedReported = 0, kYellowReported = 1;

} // namespace

PartnerAlarmPage::PartnerAlarmPage(Services& services, LimitChecker& limits,
                                   const ProcessingUnitPages& unit)
    : m_services(services), m_limits(limits), m_unit(unit),
      m_engine(services, limits, partnerRows(), PointSource::Queldar) {}

void PartnerAlarmPage::ProcessPartnerAlarmPacket(const std::uint8_t* packet) {
    if (!packet) return;
    m_engine.run(PacketView(packet, kPacketBytes), *this);
}

void PartnerAlarmPage::markStale() {
    m_engine.markStale(partnerPanels());
}

bool PartnerAlarmPage::gateOpen(std::uint8_t gate) const {
    // Rows declared Open pass without asking the unit; any other gate value takes the interface's
    // answer.
    return PartnerGate(gate) == PartnerGate::Open || m_unit.partnerInterfaceGate();
}

void PartnerAlarmPage::procedure(const PacketView& p, std::size_t row) {
    static constexpr AlarmRule kPac{0x10, " PAC Discharge detected.", 0x04,
                                    " Number of PAC Safing/Recovery sequences exceeded."};
    static constexpr AlarmRule kLimit{0x10, " Red Limit failure detected.", 0x08,
                                      " SW exceeded safing limit for at least 1 point."};
    static constexpr AlarmRule kAnalog{0x10, " Analog Red Limit Failure.", 0x08,
                                       " Analog Yellow Limit Failure."};
    switch (PartnerProcedure(m_engine.row(row).procedure)) {
    case PartnerProcedure::PacketTime:
        return packetTime(p, row);
    case PartnerProcedure::PacAlarm:
        return alarmFlags(p, row, kPac);
    case PartnerProcedure::LimitAlarm:
        return alarmFlags(p, row, kLimit);
    case PartnerProcedure::AnalogAlarm:
        return alarmFlags(p, row, kAnalog);
    }
}

void PartnerAlarmPage::packetTime(const PacketView& p, std::size_t at) {
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const std::uint32_t seconds = p.T(row->byteOffset);
    const unsigned fraction = p.W(row->byteOffset + 4);
    // Both readings share one key without overlapping, the seconds in bits 0 to 31 and the
    // fraction above them: 1 and 0x8000 give 0x800000000001.
    const std::uint64_t inputs = seconds | (std::uint64_t(fraction) << 32);
    if (m_engine.unchanged(*row, inputs)) return;
    // Widened before the offset is added, so the sum does not wrap at 32 bits.
    const long long t = (long long)seconds + m_services.config().timeOffset;
    FixedText<96> text;
    appendCalendarTime(text, t);
    appendFraction(text, kFractionGain * fraction, 2);
    char stored[32];
    formatUnsigned(stored, sizeof stored, (unsigned long long)t);
    m_engine.store(*row, stored);
    const PageRow& def = m_engine.row(at);
    for (int k = 0; k < def.fields.n; ++k) {
        const PageEngine::Field f = m_engine.field(def.fields.f[k]);
        m_engine.show(f, double(t), text.view());
        m_engine.setBack(f, colors::White);
    }
    m_engine.remember(*row, inputs, true);
}

void PartnerAlarmPage::alarmFlags(const PacketView& p, std::size_t at, const AlarmRule& rule) {
    RowMemo* row = m_engine.lookup(at);
    if (!row) return;
    const unsigned flags = p.B(row->byteOffset);
    // The same byte again shows, stores and reports nothing new: a set flag was reported.
    if (m_engine.unchanged(*row, flags)) return;
    char shown[4], stored[8];
    formatHexDigits(shown, sizeof shown, flags, 2);
    formatUnsigned(stored, sizeof stored, flags);
    m_engine.store(*row, stored);
    const PageEngine::Field f = m_engine.field(m_engine.row(at).fields.f[0]);
    m_engine.show(f, flags, shown);
    // The alarms are the unit's own: neither its interface gate, nor the start-up grace, nor the
    // partner-message suppression holds them back.
    std::array<std::uint8_t, 16>& reported = m_engine.counters(at).count;
    const std::string_view label = m_engine.labelOf(f);
    const bool red = flags & rule.redBit, yellow = flags & rule.yellowBit;
    if (red) {
        m_engine.setBack(f, colors::Red);
        if (!reported[kRedReported]) report(label, rule.redMessage, colors::Red);
    }
    // Written whether the flag is set or not, so that a cleared flag can be reported afresh. Under
    // kPac, 0x14 logs both messages and shows red; 0x04 next turns the field yellow and logs
    // nothing; 0x14 after that logs the red message again.
    reported[kRedReported] = red;
    if (yellow) {
        if (!red) m_engine.setBack(f, colors::Yellow);
        if (!reported[kYellowReported]) report(label, rule.yellowMessage, colors::Yellow);
    }
    reported[kYellowReported] = yellow;
    // Bits outside the rule do not colour the field: 0x03 under kPac shows 03 on white.
    if (!red && !yellow) m_engine.setBack(f, colors::White);
    m_engine.remember(*row, flags, true);
}

void PartnerAlarmPage::report(std::string_view label, const char* message, Rgb colour) {
    FixedText<LimitChecker::kMessageChars> text;
    text << label << message;
    m_services.LogEvent(text.view(), colour);
    m_limits.QueueAlertText(text.view());
}

} // namespace orv
