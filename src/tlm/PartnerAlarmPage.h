#pragma once
// The partner unit's alarm packet (APID 787) and the five partner digital housekeeping pages it
// fills: the packet time, then every value field, each looked up in the queldar housekeeping
// database by its label, shown in hexadecimal, stored as the point's current value and coloured
// white or stale by the partner interface. The fields of page 5 carrying alarm flags turn red or
// yellow while a flag is set; each alarm is logged once until its flag clears.

#include "tlm/PageEngine.h"

#include <cstddef>
#include <cstdint>

namespace orv {

class LimitChecker;
class ProcessingUnitPages;
class Services;

class PartnerAlarmPage {
  public:
    // The packet area of a telemetry frame; offsets beyond it read as 0.
    static constexpr std::size_t kPacketBytes = 272;

    PartnerAlarmPage(Services& services, LimitChecker& limits, const ProcessingUnitPages& unit);

    // One valid APID 787 packet, as the packet validation leaves it.
    void ProcessPartnerAlarmPacket(const std::uint8_t* packet);
    // Every value display of the five pages takes the stale colour, until the next packet.
    void markStale();
    // The next packet is decoded in full, even where its readings are those of the one before.
    void forgetInputs() { m_engine.forgetInputs(); }

    // What the engine asks of the page.
    bool gateOpen(std::uint8_t gate) const;
    void procedure(const PacketView& p, std::size_t row);

  private:
    struct AlarmRule;
    void packetTime(const PacketView& p, std::size_t row);
    void alarmFlags(const PacketView& p, std::size_t row, const AlarmRule& rule);
    void report(std::string_view label, const char* message, Rgb colour);

    Services& m_services;
    LimitChecker& m_limits;
    const ProcessingUnitPages& m_unit;
    PageEngine m_engine;
};

} // namespace orv
