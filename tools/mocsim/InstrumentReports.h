#pragma once
// What the simulated processing unit reports besides housekeeping: table dumps (APID 513) in
// answer to the dump commands it executes, event records (APID 514) of what happened to the
// commands it was sent, of its stored sequences and of errors from the error database, and text
// messages (APID 576) on power-on, unit power-ons and table loads.

#include "tools/mocsim/HousekeepingModel.h"
#include "tools/mocsim/InstrumentCommands.h"
#include "tools/mocsim/TableImages.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace orv::sim {

class InstrumentReports : public CommandListener {
  public:
    static constexpr int kRecordsPerPacket = 26;

    // Registers its packet sources with the model; `exchanged`: configuration line 6 asks for
    // the packet area in the other byte order, so the words the console reads back in the
    // unit's order are sent that way.
    InstrumentReports(HousekeepingModel& model, bool exchanged);

    // Which APID the frame of a slot of the mix carries: a dump asked for takes any slot but
    // housekeeping's, a message the slots of the unit's reports, which otherwise carry events.
    int apidFor(int slotApid) const;

    void commandExecuted(const ExecutedCommand& command) override;
    void commandRejected(const ExecutedCommand& command) override;

    // What is waiting, for tests.
    std::size_t pendingDumps() const { return m_dumps.size(); }
    std::size_t pendingEvents() const { return m_events.size(); }
    std::size_t pendingMessages() const { return m_messages.size(); }
    const TableImages& tables() const { return m_tables; }

    void fillDump(std::uint8_t* packet, const PacketMoment& at);
    void fillEvents(std::uint8_t* packet, const PacketMoment& at);
    void fillMessage(std::uint8_t* packet, const PacketMoment& at);

  private:
    using Packet = std::array<std::uint8_t, kPacketBytes>;
    struct Event {
        std::array<std::uint8_t, 4> bytes;
        std::uint32_t seconds;
    };

    void event(std::uint8_t type, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
    void message(std::string text);
    void error(std::uint8_t code, std::uint8_t b1, std::uint8_t b3);
    void dumpTable(int table);
    Packet dumpHeader(int table) const;
    Packet listingPacket(int table, int page) const;
    void runSequence(int slot);
    void loadTable(const ExecutedCommand& command);
    static std::uint32_t now();

    HousekeepingModel& m_model;
    bool m_exchanged;
    TableImages m_tables;
    std::vector<std::uint8_t> m_errorCodes; // the codes the error database knows
    std::deque<Packet> m_dumps;
    std::deque<Event> m_events;
    std::deque<std::string> m_messages;
};

} // namespace orv::sim
