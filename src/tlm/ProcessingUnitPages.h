#pragma once
// The processing unit's housekeeping packet (APID 512) and the pages it fills: about 150 points
// decoded in a fixed order, each looked up, converted, shown, stored as the point's current value
// and checked against its limits or judged by its status codes. On the way the packet decides
// which units are active; those gates switch the checks of later points (and of the SEP page)
// on and off.

#include "cmd/CommandReport.h"
#include "db/StatusCodeSet.h"
#include "rt/Color.h"
#include "tlm/LimitChecker.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class CommandVerification;
class Services;
class TlmFieldView;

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
    void forgetInputs() { ++m_context; }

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

    struct Field {
        int panel = 0;
        int control = -1;
    };

  private:
    class Packet;
    enum class Kind;
    struct Fields {
        std::array<Field, 3> f{};
        int n = 0;
    };

    // What a row remembers between packets: which database row its name found and that row's
    // numbers, kept while the database's generation and the name stay; and the inputs (raw
    // reading and gates) it last decoded, in which context, and whether that pass left a
    // persistence count running. The same inputs again in the same context, with nothing
    // counting, would show, store and colour nothing new: the row is skipped.
    struct RowMemo {
        std::uint64_t generation = ~std::uint64_t(0);
        const char* name = nullptr;
        std::size_t nameSize = 0;
        int row = -1;
        int byteOffset = 0;
        double gain = 1, offset = 0, gainB = 1, offsetB = 0;
        RowLimits limits;
        std::uint64_t inputs = 0;
        std::uint64_t context = 0; // 0: never decoded
        bool settled = false;
    };

    // Shared steps of the row procedure.
    // Looks the next row of the packet's fixed order up: a table read after the first packet.
    // Null, and reported when asked, when the point is missing from the database.
    RowMemo* lookup(std::string_view mnemonic, bool reportMissing = true) {
        if (m_rowIndex < m_rows.size()) {
            RowMemo& r = m_rows[m_rowIndex];
            if (r.generation == m_seenGeneration && r.name == mnemonic.data() &&
                r.nameSize == mnemonic.size()) {
                ++m_rowIndex;
                m_lastRow = &r;
                return &r;
            }
        }
        return lookupAfresh(mnemonic, reportMissing);
    }
    RowMemo* lookupAfresh(std::string_view mnemonic, bool reportMissing);
    // The same by name alone, for rows read only in some packets.
    bool lookupByName(std::string_view mnemonic, bool reportMissing = true);
    bool unchanged(const RowMemo& r, std::uint64_t inputs) const {
        return r.settled && r.context == m_context && r.inputs == inputs;
    }
    // The bits of a word whose fields need drawing: those that changed since the last packet,
    // or all of them after another context or with other inputs beside the word.
    std::uint64_t changedBits(const RowMemo& r, std::uint64_t inputs, std::uint64_t word) const {
        if (!r.settled || r.context != m_context || (r.inputs & ~word) != (inputs & ~word))
            return word;
        return (r.inputs ^ inputs) & word;
    }
    void remember(RowMemo& r, std::uint64_t inputs, bool settled) const {
        r.inputs = inputs;
        r.context = m_context;
        r.settled = settled;
    }
    // Starts a packet: a new context when the database, the grace period, the spacecraft or
    // the persistence count changed since the last one.
    void beginPacket();
    // The row found by the last lookup by name, and a row found by its slot.
    const TlmFieldView& view() const;
    const TlmFieldView& view(const RowMemo& r) const;
    void show(Field f, double number, std::string_view text);
    void setBack(Field f, Rgb colour);
    Rgb backOf(Field f) const;
    void store(std::string_view mnemonic, std::string_view text);
    static unsigned reading(const Packet& p, Kind kind, int o);
    void valueRow(const Packet& p, std::string_view mnemonic, Kind kind, Fields fields,
                  bool gateOpen, bool reportMissing = true);
    // Checks the first field (or colours them all stale); true when nothing is left counting.
    bool checkOrStale(Fields fields, bool gateOpen, bool integer, double value,
                      const RowLimits& limits);

    // Status words.
    enum class Verdict { Nominal, Reported, Coloured, Counting };
    // The message is head followed by tail, put together only when it is reported.
    Verdict judge(const StatusCodeSet& codes, int string, int position, std::uint8_t& counter,
                  std::string_view head, std::string_view tail, std::string_view valueText, Field f,
                  bool whiteWhenNominal = true);
    const StatusCodeSet& codesFor(std::string_view block, bool& reported);
    void summarise(Field summary, const Field* fields, int count);
    struct BitWord;
    void judgedBits(const Packet& p, const BitWord& word, std::uint8_t* counters,
                    bool& blockReported);
    void interfaceEnables(const Packet& p);
    void interfaceActive(const Packet& p);
    void digitalStatus(const Packet& p, bool swea);
    void telemetryEnables(const Packet& p);
    void partnerTelemetryEnables(const Packet& p);
    void spacecraftStatus(const Packet& p);
    void codePageStatus(const Packet& p);
    void magHousekeeping(const Packet& p);

    // Special rows.
    void packetTime(const Packet& p);
    void sampleTime(const Packet& p);
    void softwareVersion(const Packet& p);
    void errorReport(const Packet& p);
    void commandCounters(const Packet& p);
    void sequenceRunning(const Packet& p);
    void sequenceMask(const Packet& p);
    void autoLut(const Packet& p);
    void ssdStatus(const Packet& p);
    void partnerRows(const Packet& p);
    void runCommandVerification();

    Services& m_services;
    LimitChecker& m_limits;
    CommandVerification& m_verification;
    std::string_view m_lastLookup;      // the mnemonic of the last successful lookup by name
    const RowMemo* m_lastRow = nullptr; // the row of the last lookup by slot
    std::vector<RowMemo> m_rows;        // per row, in processing order
    std::size_t m_rowIndex = 0;
    // Moves with the stale marking and when the database, the grace period, the spacecraft or
    // the persistence count change.
    std::uint64_t m_context = 1;
    std::uint64_t m_seenGeneration = ~std::uint64_t(0);
    bool m_seenGrace = false;
    Spacecraft m_seenSpacecraft = Spacecraft::None;
    int m_seenPersistence = -1;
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

    // Persistence counters, one per status bit or field.
    std::array<std::uint8_t, 8> m_ifEnableCount{};
    std::array<std::uint8_t, 8> m_ifActiveCount{};
    std::array<std::uint8_t, 16> m_telemCount{};
    std::array<std::uint8_t, 8> m_scCount{};
    std::array<std::uint8_t, 6> m_codePageCount{};
    std::array<std::uint8_t, 10> m_magCount{};
    std::array<std::uint8_t, 16> m_sweaCount{};
    std::array<std::uint8_t, 16> m_steuCount{};
    // Last values of the multi-bit fields, whose counters restart when the value changes.
    int m_codePageLast = -1;
    std::array<int, 2> m_magLast{-1, -1};
    std::array<int, 2> m_sweaLast{-1, -1};
    std::array<int, 2> m_steuLast{-1, -1};
    // Status words whose code block is missing are reported once.
    std::array<bool, 8> m_blockReported{};

    // Error report.
    int m_lastErrorCount = 0;
    int m_errorPersistence = 0;

    CommandReport m_report;
};

} // namespace orv
