#pragma once
// The processing unit's housekeeping packet (APID 512) and the pages it fills: about 150 points
// decoded in the order ProcessingUnitRows.cpp declares them, each looked up, converted, shown,
// stored as the point's current value and checked against its limits or judged by its status
// codes. On the way the packet decides which units are active; those gates switch the checks
// of later points (and of the SEP page) on and off.

#include "cmd/CommandReport.h"
#include "tlm/PageEngine.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace orv {

class CommandVerification;
class LimitChecker;
class Services;

class ProcessingUnitPages {
  public:
    // The packet area of a telemetry frame; offsets beyond it read as 0.
    static constexpr std::size_t kPacketBytes = 272;

    ProcessingUnitPages(Services& services, LimitChecker& limits,
                        CommandVerification& verification);

    // One valid APID 512 packet, as the packet validation leaves it (byte-swapped if configured).
    void ProcessUnitHousekeeping(const std::uint8_t* packet);
    // Every value display of these pages takes the stale colour, until the next packet.
    void markStale();
    // The next packet is decoded in full, as after a database reload, even where its inputs are
    // those of the packet before. Code that changes these pages' fields, or the current values
    // or limit states of their points, from outside calls it: rows whose reading did not change
    // are otherwise skipped.
    void forgetInputs() { m_engine.forgetInputs(); }

    // Unit gates decided by the latest packets.
    bool partnerInterfaceGate() const { return m_gateFlag[0]; }
    bool sepInterfaceGate() const { return m_gateFlag[1]; }
    bool sweaGate() const { return m_gateFlag[2] && m_sweaAfePower; }
    bool steuGate() const { return m_gateFlag[3] && m_steuAfePower; }
    bool magGate() const { return m_gateFlag[4]; }
    bool newSoftwareGate() const { return m_newSoftware; }
    bool ssdGate() const { return m_ssdGate; }
    bool minuteFlag() const { return m_minuteFlag; }

    // What the latest packet reported to command verification.
    const CommandReport& commandReport() const { return m_report; }

    // What the engine asks of the page: whether a gate of ProcessingUnitRows.h is open, and the
    // decoding of a procedure row.
    bool gateOpen(std::uint8_t gate) const;
    void procedure(const PacketView& p, std::size_t row);

  private:
    using Field = PageEngine::Field;
    using Verdict = PageEngine::Verdict;

    // Status words.
    void interfaceActive(const PacketView& p, std::size_t row);
    void digitalStatus(const PacketView& p, std::size_t row, bool swea);
    void codePageStatus(const PacketView& p, std::size_t row);
    void magHousekeeping(const PacketView& p, std::size_t row);

    // Other rows the table cannot say.
    void packetTime(const PacketView& p, std::size_t row);
    void sampleTime(const PacketView& p, std::size_t row);
    void softwareVersion(const PacketView& p, std::size_t row);
    void errorReport(const PacketView& p, std::size_t row);
    void commandCounters(const PacketView& p, std::size_t row);
    void sequenceRunning(const PacketView& p, std::size_t row);
    void ssdStatus(const PacketView& p, std::size_t row);
    void runCommandVerification();

    Services& m_services;
    LimitChecker& m_limits;
    CommandVerification& m_verification;
    PageEngine m_engine;
    // Interface activity: per gate (partner, SEP, SWEA, STEU, MAG) the latch "nominal seen this
    // minute" and the gate flag.
    std::array<bool, 5> m_latch{};
    std::array<bool, 5> m_gateFlag{};
    bool m_sweaAfePower = false;
    bool m_steuAfePower = false;
    bool m_newSoftware = false;
    bool m_ssdGate = false;
    bool m_minuteFlag = false;
    int m_previousSeconds = 0;

    // Error report.
    int m_lastErrorCount = 0;
    int m_errorPersistence = 0;

    CommandReport m_report;
};

} // namespace orv
