#pragma once
// The state the command road shares, in one place: the four sequence counters with the counts
// each gave since the last message went out, the message under assembly with its pending
// packets, the last message completed, the verification list of packets sent and not yet
// reported executed, and the sequence bytes housekeeping reported per counter. The encoder, the
// SCM assembly, the ARR handling, the SCM header panel and command verification change it only
// through these operations; the panels show what it holds.

#include "cmd/CommandReport.h"
#include "cmd/SentPacket.h"
#include "cmd/SequenceCounters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Commanding {
  public:
    static constexpr std::size_t kPendingLimit = 100;
    static constexpr std::size_t kRemarkChars = 72;

    // ---- the sequence counters A-D (0-3)
    const SequenceCounters& counters() const { return m_counters; }
    // The count the next packet takes from the counter; its stream becomes the one whose sequence
    // bytes housekeeping reports next.
    unsigned takeCount(int counter);
    void setCount(int counter, unsigned value) { m_counters.set(counter, value); }
    // A message that did not go out gives back the counts its packets took.
    void giveBackCounts() { m_counters.giveBack(); }
    // The MOC accepted the message: its counts stay taken.
    void keepCounts() { m_counters.clearIncrements(); }
    // A counter field was committed: the stream's sequence bytes count on from its value.
    void counterCommitted(int counter);

    // ---- the message under assembly
    // Every packet the encoder builds is counted, recorded ones included.
    void countPacket() { ++m_packetCount; }
    void clearPacketCount() { m_packetCount = 0; }
    int packetCount() const { return m_packetCount; }
    // A packet joins the message; one that never completes (a packet count that is not 01-99)
    // keeps at most kPendingLimit packets.
    void addPacket(const std::uint8_t* packet, std::size_t size, std::string_view hexText,
                   unsigned sequenceCount, std::string_view commandText);
    // The packets after the header, and the command text of the latest one.
    const std::vector<std::uint8_t>& messagePackets() const { return m_area; }
    const std::string& commandText() const { return m_commandText; }
    const std::vector<SentPacket>& pending() const { return m_pending; }
    void clearPending() { m_pending.clear(); }
    // The message is dropped with its pending packets; the packet count starts again.
    void discardMessage();

    // An srem line is being sent: its remark travels in the comment area of the message that
    // carries it, not in the packet.
    void beginRemarkLine() { m_remarkLine = true; }
    bool remarkLine() const { return m_remarkLine; }
    void setRemark(std::string_view remark) {
        m_remark = std::string(remark.substr(0, kRemarkChars));
    }
    // The message carrying the remark is complete: the remark, which is then forgotten.
    std::string takeRemark();

    // The operator cancelled a hazardous command; the not-sent report says so, once.
    void markCanceled() { m_canceled = true; }
    bool takeCanceled();

    // ---- the last message completed, for a resend
    // The message as written, and its text as the event log shows it.
    void setLastMessage(std::vector<std::uint8_t> message, std::string text);
    const std::vector<std::uint8_t>& lastMessage() const { return m_lastMessage; }
    const std::string& lastMessageText() const { return m_lastText; }

    // ---- the verification list
    // The packets of a message sent join the list in order and become its last message.
    void enterSent(const std::vector<SentPacket>& packets);
    const std::vector<SentPacket>& unverifiedPackets() const { return m_entries; }
    // The newest entry with this sequence count and command identifier, or -1.
    int findReported(long sequenceCount, long identifier, bool headerSwapped) const;
    // The entry and every older one were executed: removed and counted as verified; returns how
    // many.
    int verifyThrough(int index);
    // The entries of the last message sent, newest first, are removed (the MOC did not take it);
    // returns their indexes as they were, highest first.
    std::vector<int> removeLastMessage();
    int unverified() const { return m_unverified; }
    int verifiedLast() const { return m_verifiedLast; }
    int verifiedTotal() const { return m_verifiedTotal; }
    // The list is emptied, the counters start again from 0, and the next check counts from the
    // command count housekeeping reported last.
    void clearVerification();

    // ---- the sequence bytes housekeeping reports
    // The command count the next check compares with.
    unsigned referenceCount() const { return m_tracking.referenceCount; }
    void setReferenceCount(unsigned count) { m_tracking.referenceCount = count; }
    // The latest command count housekeeping reported.
    void countReported(unsigned count) { m_lastReportedCount = count; }
    // The sequence byte of the current stream extended to 14 bits (see SequenceTracking).
    int extendSequence(int sequenceByte, unsigned commandCount) {
        return m_tracking.extend(sequenceByte, commandCount);
    }
    const SequenceTracking& tracking() const { return m_tracking; }
    // The unit's command count went back (a reset): numbering starts again from 0.
    void restartNumbering();

    // The command identifier (0-255) of a packet's hexadecimal text, as housekeeping reports it.
    static unsigned commandIdentifier(std::string_view hex, bool headerSwapped);

  private:
    void removeEntry(int index);

    SequenceCounters m_counters;
    SequenceTracking m_tracking;

    std::vector<std::uint8_t> m_area;
    int m_packetCount = 0;
    std::size_t m_stored = 0;
    std::vector<SentPacket> m_pending;
    std::string m_commandText;
    bool m_remarkLine = false;
    std::string m_remark;
    bool m_canceled = false;

    std::vector<std::uint8_t> m_lastMessage;
    std::string m_lastText;

    // Each entry has an id, so the give-up removes its own message's entries even after a check
    // removed older ones.
    std::vector<SentPacket> m_entries;
    std::vector<std::uint64_t> m_ids;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_lastFirstId = 0;
    int m_lastPackets = 0;
    int m_unverified = 0;
    int m_verifiedLast = 0;
    int m_verifiedTotal = 0;
    unsigned m_lastReportedCount = 0;
};

} // namespace orv
