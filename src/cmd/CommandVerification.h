#pragma once
// The command verification panel: every packet sent waits in its list until the unit's
// housekeeping reports it executed; the check removes what the report accounts for and warns
// about dropped and unexpected commands. Also the give-up of a message the MOC did not take.

#include "cmd/SentPacket.h"
#include "rt/UiEvent.h"
#include "tlm/CommandReport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Console;

class CommandVerification {
  public:
    static constexpr unsigned kWrapGuard = 65436;
    static constexpr int kEntriesInView = 8;

    explicit CommandVerification(Console& console) : m_console(console) {}

    // A message was sent: its packets join the list in order and become the last message.
    void addSentPackets(const std::vector<SentPacket>& packets);

    // The check, once per processing-unit housekeeping packet, with what that packet reported.
    int VerifyCommandCount(const CommandReport& report);
    int RemoveLastMessage();
    int ReturnSequenceCounts();
    int CVClear(const UiEvent& event);
    // A counter field of the SCM header panel was committed (counter 0-3 = A-D).
    void counterCommitted(int counter, unsigned value);

    // The per-stream sequence bytes and wrap offsets, the reference count and the current
    // stream. The housekeeping page extends sequence bytes with it; it lives here unless the page
    // attaches its own.
    SequenceTracking& tracking() { return *m_tracking; }
    void attachSequenceTracking(SequenceTracking& tracking) { m_tracking = &tracking; }
    // The encoder and the SCM paths: the latest packet took a count of stream 1-4.
    void setCurrentStream(int stream) { m_tracking->currentStream = stream; }

    int unverified() const { return m_unverified; }
    int verifiedTotal() const { return m_verifiedTotal; }

    // Whether the start-up grace count was reached (warnings are withheld before); the link's
    // frame reception answers. Without an answer warnings are given.
    std::function<bool()> graceReached;
    // The e-mail alert body; nothing until e-mail alerts exist.
    std::function<void(std::string_view)> QueueAlertText;

    // The command identifier (0-255) of a packet's hexadecimal text, as housekeeping reports it.
    static unsigned commandIdentifier(std::string_view hex, bool headerSwapped);

  private:
    int list() const;
    void removeEntry(int index);
    void showCounts();
    void giveBackCounts();
    void warn(const std::string& text);
    std::string tail(const CommandReport& report) const;

    Console& m_console;
    SequenceTracking m_ownTracking;
    SequenceTracking* m_tracking = &m_ownTracking;
    unsigned m_lastReportedCount = 0;
    int m_unverified = 0;
    int m_verifiedLast = 0;
    int m_verifiedTotal = 0;
    // An id for each list entry, in list order, so the give-up removes its own message's
    // entries even after a check removed older ones.
    std::vector<std::uint64_t> m_ids;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_lastFirstId = 0;
    int m_lastPackets = 0;
};

} // namespace orv
