#pragma once
// The particle suite's housekeeping packet (APID 577) and the SEP pages it fills: the points of
// SepRows.cpp decoded in order, each looked up in the SEP housekeeping table, converted, shown,
// stored as the point's current value and checked while the processing unit reports the SEP
// interface active; the telescopes' status bytes, the flag words, the LET leakage block and the
// SIT conversions of the spacecraft identified. `SepTables` shows and hides the sub-panels.

#include "rt/UiEvent.h"
#include "tlm/PageEngine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

class LimitChecker;
class ProcessingUnitPages;
class Services;

class SepPages {
  public:
    // The packet area of a telemetry frame; offsets beyond it read as 0.
    static constexpr std::size_t kPacketBytes = 272;

    SepPages(Services& services, LimitChecker& limits, const ProcessingUnitPages& unit);

    // One APID 577 packet, as the packet validation leaves it (its body words exchanged).
    void ShowSepHousekeeping(const std::uint8_t* packet);
    // Every value display of the SEP pages, and their copies on the temperature overview, takes
    // the stale colour until the next packet.
    void markStale();
    // The next packet is decoded in full, even where its inputs are those of the packet before.
    void forgetInputs() { m_engine.forgetInputs(); }
    void registerCallbacks();
    int SepTables(const UiEvent& event);

    // 0 nominal, 1 warning, 2 error: the telescopes' status bytes as their fields show them.
    int severity(bool ecliptic) const { return m_severity[ecliptic ? 1 : 0]; }
    double sitSupplyCount() const { return m_sitSupply; }

    // What the engine asks of the page.
    bool gateOpen(std::uint8_t gate) const;
    void procedure(const PacketView& p, std::size_t row);

  private:
    using Field = PageEngine::Field;

    void packetTime(const PacketView& p, std::size_t row);
    void statusByte(const PacketView& p, std::size_t row, int unit);
    void leakageBlock(const PacketView& p, std::size_t row);
    void commandTable(std::size_t row, bool gated);
    void sitPoint(const PacketView& p, std::size_t row, bool temperature);
    void sitSpare(std::size_t row);
    void greySpares();

    Services& m_services;
    LimitChecker& m_limits;
    const ProcessingUnitPages& m_unit;
    PageEngine m_engine;
    std::array<std::int8_t, 2> m_severity{};
    std::array<std::array<bool, 8>, 2> m_reported{};
    double m_sitSupply = 0;
    // Per row: the SIT table row of a SIT point, -1 for the others.
    std::vector<std::int8_t> m_sitRow;
};

} // namespace orv
