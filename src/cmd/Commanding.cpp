/*
 * Keeps the counters, the message being assembled and the list of sent packets consistent with
 * each other. Packets gather through addPacket, enter the verification list through enterSent, and
 * leave it when verifyThrough counts them as executed or removeLastMessage withdraws them.
 * m_entries and m_ids are parallel vectors and must change together. Indexes shift with every
 * removal, while ids do not.
 */
#include "cmd/Commanding.h"

#include <utility>

namespace orv {

namespace {
// A character that is not a hexadecimal digit counts as 0, and so does a byte whose two digits are
// not both present.
int hexByte(std::string_view s, std::size_t at) {
    auto d = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return 0;
    };
    return at + 1 < s.size() ? d(s[at]) * 16 + d(s[at + 1]) : 0;
}
} // namespace

unsigned Commanding::commandIdentifier(std::string_view hex, bool headerSwapped) {
    int b0 = hexByte(hex, 0), b1 = hexByte(hex, 2);
    if (headerSwapped) std::swap(b0, b1);
    // The low bit of the first byte becomes bit 7 above seven bits of the second: 0x19 and 0x23
    // give 128 + 35 = 163.
    return unsigned((b0 & 1) * 128 + (b1 & 0x7F));
}

unsigned Commanding::takeCount(int counter) {
    unsigned count = m_counters.take(counter);
    // Stream 0 is unused, so counter 0 maps to stream 1.
    m_tracking.currentStream = counter + 1;
    return count;
}

void Commanding::counterCommitted(int counter) {
    // Housekeeping supplies the low byte, so the offset holds just the part above it: a counter at
    // 0x1234 gives 0x1200, or 4608.
    m_tracking.wrapOffset[std::size_t(counter + 1)] = int(m_counters.value(counter) & ~0xFFu);
}

void Commanding::addPacket(const std::uint8_t* packet, std::size_t size, std::string_view hexText,
                           unsigned sequenceCount, std::string_view commandText) {
    // The limit is tested on m_stored, not on the size of m_pending, because clearPending empties
    // that list while the packet bytes stay in m_area.
    if (m_stored < kPendingLimit) {
        m_area.insert(m_area.end(), packet, packet + size);
        m_pending.push_back({std::string(hexText), sequenceCount});
        ++m_stored;
    }
    m_commandText = std::string(commandText);
}

void Commanding::discardMessage() {
    m_packetCount = 0;
    m_stored = 0;
    m_area.clear();
    m_pending.clear();
}

std::string Commanding::takeRemark() {
    std::string remark = std::move(m_remark);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    m_remark.clear();
    m_remarkLine = false;
    return remark;
}

bool Commanding::takeCanceled() {
    bool canceled = m_canceled;
    m_canceled = false;
    return canceled;
}

void Commanding::setLastMessage(std::vector<std::uint8_t> message, std::string text) {
    m_lastMessage = std::move(message);
    m_lastText = std::move(text);
}

void Commanding::enterSent(const std::vector<SentPacket>& packets) {
    // The message owns the ids from here up to m_lastFirstId + m_lastPackets: three packets
    // starting at id 7 own 7, 8 and 9.
    m_lastFirstId = m_nextId;
    m_lastPackets = int(packets.size());
    for (const SentPacket& s : packets) {
        m_entries.push_back(s);
        m_ids.push_back(m_nextId++);
        ++m_unverified;
    }
}

int Commanding::findReported(long sequenceCount, long identifier, bool headerSwapped) const {
    // Searching from the back picks the newest entry when an older one has the same count and
    // identifier.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        const SentPacket& e = m_entries[std::size_t(i)];
        if (long(e.sequenceCount) == sequenceCount &&
            long(commandIdentifier(e.hex, headerSwapped)) == identifier)
            return i;
    }
    return -1;
}

void Commanding::removeEntry(int index) {
    if (index < 0 || index >= int(m_ids.size())) return;
    m_entries.erase(m_entries.begin() + index);
    m_ids.erase(m_ids.begin() + index);
}

int Commanding::verifyThrough(int index) {
    int k = 0;
    // Going down from index removes that entry and the older ones without moving those still to be
    // removed.
    for (int i = index; i >= 0; --i) {
        removeEntry(i);
        ++k;
        if (m_unverified > 0) --m_unverified;
        m_verifiedLast = k;
        ++m_verifiedTotal;
    }
    return k;
}

std::vector<int> Commanding::removeLastMessage() {
    std::vector<int> removed;
    const std::uint64_t end = m_lastFirstId + std::uint64_t(m_lastPackets);
    for (int i = int(m_ids.size()) - 1; i >= 0; --i) {
        if (m_ids[std::size_t(i)] < m_lastFirstId || m_ids[std::size_t(i)] >= end) continue;
        removeEntry(i);
        removed.push_back(i);
    }
    for (int i = 0; i < m_lastPackets; ++i)
        if (m_unverified > 0) --m_unverified;
    // With no packets left in the id range, a second call removes nothing.
    m_lastPackets = 0;
    return removed;
}

void Commanding::clearVerification() {
    m_verifiedTotal = 0;
    m_verifiedLast = 0;
    // Commands already reported are taken as settled, so the next check sees just those executed
    // afterwards.
    m_tracking.referenceCount = m_lastReportedCount;
    m_tracking.previousByte.fill(0);
    m_tracking.wrapOffset.fill(0);
    m_unverified = 0;
    m_entries.clear();
    m_ids.clear();
    m_lastPackets = 0;
    for (int i = 0; i < SequenceCounters::kCount; ++i)
        m_counters.set(i, 0);
}

void Commanding::restartNumbering() {
    // Unlike clearVerification, this leaves the waiting entries and the verified totals alone.
    m_tracking.referenceCount = 0;
    for (int i = 0; i < SequenceCounters::kCount; ++i)
        m_counters.set(i, 0);
    for (int s = 1; s < SequenceTracking::kStreams; ++s)
        m_tracking.wrapOffset[std::size_t(s)] = 0;
}

} // namespace orv
