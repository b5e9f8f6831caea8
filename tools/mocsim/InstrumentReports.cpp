/*
 * Turns the commands the simulated unit executes or rejects into its report packets. The listener
 * calls fill three queues: table dumps, event records and text messages. The model later asks for
 * packets of APIDs 513, 514 and 576, and the fill methods drain the queues oldest first through
 * the sources registered in the constructor. apidFor() lets a sender give waiting reports a slot.
 * Times come from the system clock, not from the onboard time the model passes in.
 */
#include "tools/mocsim/InstrumentReports.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace orv::sim {

namespace {

constexpr int kImageStart = 15;
constexpr int kListedFrom = 16;
constexpr int kSecondSequenceAt = kImageStart + TableImages::kSequenceBytes;
constexpr int kFirstSequenceTable = 32;
constexpr int kLimitSplit = 256; // table 10: the image bytes of the first packet
constexpr std::uint8_t kCommandChecksumError = 1;
constexpr std::uint8_t kParameterOutOfRange = 4;
constexpr std::uint8_t kTableLoadAddressError = 7;
constexpr std::uint8_t kSequenceSlotEmpty = 27;

// Squeezes an APID into one byte, with bit 7 marking those from 0x300 up: 0x221 becomes 0x21 and
// 0x310 becomes 0x90.
std::uint8_t apidByte(unsigned apid) {
    return apid >= 0x300 ? std::uint8_t(0x80 | ((apid - 0x300) & 0x7F))
                         : std::uint8_t((apid - 0x200) & 0x7F);
}

const char* unitPoweredBy(unsigned apid) {
    switch (apid) {
    case 0x205:
        return "MAGNETOMETER";
    case 0x210:
        return "ELECTRON ANALYZER";
    case 0x220:
        return "UPSTREAM TELESCOPE";
    case 0x221:
        return "DOWNSTREAM TELESCOPE";
    case 0x250:
        return "PARTICLE SUITE";
    case 0x260:
        return "PARTNER UNIT";
    default:
        return nullptr;
    }
}

bool isListing(int table) {
    return table == 0 || table == 9 || (table >= 16 && table <= 21);
}

// The chain of tables a dump of table t carries: t, the later tables of 1-5, then 8.
std::vector<int> chainFrom(int table) {
    // The list is in ascending order, so table 3 gives 3, 4, 5, 8 and table 8 gives itself alone.
    std::vector<int> chain;
    for (int t : {1, 2, 3, 4, 5, 8})
        if (t >= table) chain.push_back(t);
    return chain;
}

// A packet kind of the reports, filled by one of their members.
class ReportSource : public PacketSource {
  public:
    using Fill = void (InstrumentReports::*)(std::uint8_t*, const PacketMoment&);
    ReportSource(InstrumentReports& reports, Fill fill) : m_reports(reports), m_fill(fill) {}
    void fill(std::uint8_t* packet, const PacketMoment& at) override {
        (m_reports.*m_fill)(packet, at);
    }

  private:
    // Not owned. The model keeps the source alive, so the reports must exist for as long as the
    // model still builds packets of these APIDs.
    InstrumentReports& m_reports;
    Fill m_fill;
};

} // namespace

// The model must have been loaded before this runs, since the error codes are collected here,
// once, from its databases, and the table images are made from them too.
InstrumentReports::InstrumentReports(HousekeepingModel& model, bool exchanged)
    : m_model(model), m_exchanged(exchanged), m_tables(model.databases(), model.random()) {
    for (unsigned code = 1; code < 256; ++code)
        if (model.databases().ErrorTextForCode(code)) m_errorCodes.push_back(std::uint8_t(code));
    model.addSource(513, std::make_shared<ReportSource>(*this, &InstrumentReports::fillDump));
    model.addSource(514, std::make_shared<ReportSource>(*this, &InstrumentReports::fillEvents));
    model.addSource(576, std::make_shared<ReportSource>(*this, &InstrumentReports::fillMessage));
    message("IDPU POWER ON: FLIGHT SOFTWARE 21, BOOT BANK 0");
}

std::uint32_t InstrumentReports::now() {
    return std::uint32_t(std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
}

// Chooses what a telemetry slot carries. Slots of 512 are never given away; a waiting dump takes
// any other slot, even 787; after that the three report slots carry a message if one waits and
// events if not. Remaining slots keep their APID.
int InstrumentReports::apidFor(int slotApid) const {
    if (slotApid == 512) return slotApid;
    if (!m_dumps.empty()) return 513;
    if (slotApid == 513 || slotApid == 514 || slotApid == 576)
        return m_messages.empty() ? 514 : 576;
    return slotApid;
}

void InstrumentReports::event(std::uint8_t type, std::uint8_t b1, std::uint8_t b2,
                              std::uint8_t b3) {
    // The time is taken when the event happens, not when its packet is built.
    m_events.push_back({{type, b1, b2, b3}, now()});
}

void InstrumentReports::message(std::string text) {
    // The console writes the text right after the time's fraction: the unit's texts begin with
    // a blank.
    m_messages.push_back(" " + std::move(text));
}

// An error is an event of type 1 with the code in its third byte, after b1.
void InstrumentReports::error(std::uint8_t code, std::uint8_t b1, std::uint8_t b3) {
    event(1, b1, code, b3);
}

void InstrumentReports::commandRejected(const ExecutedCommand& c) {
    error(kCommandChecksumError, apidByte(c.apid), c.function);
}

// Logs the command itself first, so that the events and messages it causes follow it in the
// queues.
void InstrumentReports::commandExecuted(const ExecutedCommand& c) {
    event(2, c.function, apidByte(c.apid), c.sequence);
    // -1 stands for a missing parameter. dumpTable() and runSequence() both refuse it and report
    // an error, so the command doesn't act on table or slot 0 by accident.
    const int parameter = c.parameterCount > 0 ? c.parameters[0] : -1;
    if (c.function == 1)
        if (const char* unit = unitPoweredBy(c.apid)) message(std::string(unit) + " POWERED ON");
    switch (c.apid) {
    case 0x200:
        if (c.function == 1) {
            message("IDPU RESET BY COMMAND");
            message("IDPU POWER ON: FLIGHT SOFTWARE 21, BOOT BANK 0");
        }
        break;
    case 0x201:
        if (c.function == 1) dumpTable(parameter);
        if (c.function == 2) loadTable(c);
        break;
    case 0x202:
        if (c.function == 3 || c.function == 4)
            m_dumps.push_back(listingPacket(c.function == 3 ? 0 : 18, std::max(parameter, 0)));
        break;
    case 0x203:
        if (c.function == 1) runSequence(parameter);
        // A slot out of range is passed over without an error event here, unlike function 1, where
        // runSequence() reports it.
        if (c.function == 4 && parameter >= 0 && parameter < TableImages::kSequences)
            dumpTable(kFirstSequenceTable + parameter);
        break;
    default:
        break;
    }
}

// Bytes 0 to 5 stay 0: the model writes the primary header, and the fill methods copy from byte 6
// on.
InstrumentReports::Packet InstrumentReports::dumpHeader(int table) const {
    Packet p{};
    const std::uint32_t s = now();
    p[6] = std::uint8_t(s >> 24);
    p[7] = std::uint8_t(s >> 16);
    p[8] = std::uint8_t(s >> 8);
    p[9] = std::uint8_t(s);
    // Milliseconds become 256ths of a second: 500 ms gives 128 and 999 ms gives 255, so the byte
    // can't overflow.
    p[10] = std::uint8_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count() %
                         1000 * 256 / 1000);
    p[11] = std::uint8_t(table);
    return p;
}

// Queues the packets of one table in the layout its number calls for: a chain of small tables, the
// split table 10, memory listings, or a pair of stored sequences.
void InstrumentReports::dumpTable(int table) {
    if (table < 0 || table > 63) return error(kParameterOutOfRange, 0x01, std::uint8_t(table));
    if ((table >= 1 && table <= 5) || table == 8) {
        Packet p = dumpHeader(table);
        std::size_t at = kImageStart;
        for (int t : chainFrom(table)) {
            const auto& image = m_tables.image(t);
            const std::size_t n = std::min(image.size(), kPacketBytes - 1 - at);
            std::copy(image.begin(), image.begin() + std::ptrdiff_t(n),
                      p.begin() + std::ptrdiff_t(at));
            // Each table advances by a fixed stride whatever its image size, so the later ones
            // start at known places: from table 1 the starts are 15, 31, 47, 79, 127 and 191.
            // Table 8 then has at most 80 bytes before the checksum.
            at += t == 8 ? n : std::size_t(t == 3 ? 32 : t == 4 ? 48 : t == 5 ? 64 : 16);
            if (at >= kPacketBytes - 1) break;
        }
        m_dumps.push_back(p);
        return;
    }
    if (table == 10) {
        const auto& image = m_tables.image(10);
        Packet first = dumpHeader(10), second = dumpHeader(10);
        first[14] = 10;
        // Image byte 255 is the last in the first packet, at 270; byte 256 starts the second one
        // at 15.
        for (std::size_t i = 0; i < image.size(); ++i) {
            const std::size_t p = kImageStart + i;
            if (i < kLimitSplit && p < kPacketBytes - 1) first[p] = image[i];
            if (i >= kLimitSplit && p - kLimitSplit < kPacketBytes - 1)
                second[p - kLimitSplit] = image[i];
        }
        m_dumps.push_back(first);
        m_dumps.push_back(second);
        return;
    }
    if (isListing(table)) {
        // Tables 9 and 16 take four packets, the pages one after the other.
        const int packets = table == 9 || table == 16 ? 4 : 1;
        for (int page = 0; page < packets; ++page)
            m_dumps.push_back(listingPacket(table, page));
        return;
    }
    if (table >= kFirstSequenceTable) {
        const int k = table - kFirstSequenceTable;
        Packet p = dumpHeader(table);
        const auto& a = m_tables.sequence(k);
        std::copy(a.begin(), a.end(), p.begin() + kImageStart);
        // The packet also carries the following slot's sequence, less its last byte. The last slot
        // has no successor, and that space stays 0.
        if (k + 1 < TableImages::kSequences) {
            const auto& b = m_tables.sequence(k + 1);
            std::copy(b.begin(), b.end() - 1, p.begin() + kSecondSequenceAt);
        }
        m_dumps.push_back(p);
        return;
    }
    // Reached by the numbers without a layout: 6, 7, 11 to 15 and 22 to 31.
    error(kParameterOutOfRange, 0x01, std::uint8_t(table));
}

InstrumentReports::Packet InstrumentReports::listingPacket(int table, int page) const {
    Packet p = dumpHeader(table);
    p[12] = std::uint8_t(page);
    // Addresses wrap at 16 KiB: page 3 starts at 0x0300, page 64 at 0 again. The page byte is not
    // wrapped with it.
    const unsigned address = (unsigned(page) * 256u) & 0x3FFFu;
    p[13] = std::uint8_t(address);
    p[14] = std::uint8_t(address >> 8);
    const auto bytes = m_tables.memoryPage(table, page);
    // The last listed byte is the packet's checksum.
    std::copy(bytes.begin(), bytes.end() - 1, p.begin() + kListedFrom);
    return p;
}

void InstrumentReports::loadTable(const ExecutedCommand& c) {
    // Table number, offset, then the bytes to load.
    if (c.parameterCount < 3) return error(kParameterOutOfRange, 0x01, 2);
    const int table = c.parameters[0], offset = c.parameters[1];
    if (!m_tables.load(table, offset, c.parameters + 2, c.parameterCount - 2))
        return error(kTableLoadAddressError, 0x01, std::uint8_t(table));
    message("TABLE " + std::to_string(table) + " LOADED: " + std::to_string(c.parameterCount - 2) +
            " BYTES AT OFFSET " + std::to_string(offset) + ", CHECKSUM UPDATED");
}

// Reports a stored sequence as a start event, one event per command and an end event. The commands
// are not executed, so the unit's command count doesn't move; their sequence byte is 0xFF.
void InstrumentReports::runSequence(int slot) {
    if (slot < 0 || slot >= TableImages::kSequences) return error(kParameterOutOfRange, 0x03, 1);
    const auto commands = m_tables.sequenceCommands(slot);
    if (commands.empty()) return error(kSequenceSlotEmpty, 0x03, std::uint8_t(slot));
    event(3, 0x01, std::uint8_t(slot), 0);
    for (const auto& [apid, function] : commands)
        event(2, function, apidByte(apid), 0xFF);
    event(3, 0x02, std::uint8_t(slot), 0);
}

// Sends one queued dump per packet and leaves the packet as it is when none waits.
void InstrumentReports::fillDump(std::uint8_t* packet, const PacketMoment&) {
    if (m_dumps.empty()) return;
    Packet p = m_dumps.front();
    m_dumps.pop_front();
    // The exchange stops at byte 11, so it covers the time, its fraction and the table number but
    // not the table's own bytes.
    if (m_exchanged)
        for (int i = 6; i < 12; i += 2)
            std::swap(p[std::size_t(i)], p[std::size_t(i + 1)]);
    // The copy spares the primary header and the checksum byte.
    std::copy(p.begin() + 6, p.end() - 1, packet + 6);
}

void InstrumentReports::fillEvents(std::uint8_t* packet, const PacketMoment&) {
    std::memset(packet + 6, 0, kPacketBytes - 7);
    // Now and then the unit reports an error of its own.
    if (!m_errorCodes.empty() && m_model.random().oneIn(400))
        error(m_errorCodes[m_model.random().below(std::uint32_t(m_errorCodes.size()))], 0, 0);
    int r = 0;
    for (; r < kRecordsPerPacket && !m_events.empty(); ++r) {
        const Event& e = m_events.front();
        // Records take 8 bytes from byte 14 on, four of event and four of time: the third one
        // fills 30 to 37.
        std::uint8_t* rec = packet + 14 + 8 * r;
        std::copy(e.bytes.begin(), e.bytes.end(), rec);
        std::uint8_t t[4] = {std::uint8_t(e.seconds >> 24), std::uint8_t(e.seconds >> 16),
                             std::uint8_t(e.seconds >> 8), std::uint8_t(e.seconds)};
        if (m_exchanged) std::swap(t[0], t[1]), std::swap(t[2], t[3]);
        std::copy(std::begin(t), std::end(t), rec + 4);
        m_events.pop_front();
    }
    // More than a packet holds: the unit drops the rest and says so.
    if (!m_events.empty()) {
        m_events.clear();
        packet[270] = 1;
    }
}

// With no message waiting, the packet carries a time and an empty text.
void InstrumentReports::fillMessage(std::uint8_t* packet, const PacketMoment&) {
    Packet p = dumpHeader(0);
    p[11] = 0;
    if (!m_messages.empty()) {
        const std::string& text = m_messages.front();
        // Text beyond 200 bytes is cut off; a shorter one is followed by the packet's zeros.
        std::memcpy(p.data() + 11, text.data(), std::min<std::size_t>(text.size(), 200));
        m_messages.pop_front();
    }
    // Here the exchange runs through the whole packet, text included, unlike in fillDump(). The
    // fraction at byte 10 trades places with the text's first character.
    if (m_exchanged)
        for (std::size_t i = 6; i + 1 < p.size(); i += 2)
            std::swap(p[i], p[i + 1]);
    std::copy(p.begin() + 6, p.end() - 1, packet + 6);
}

} // namespace orv::sim
