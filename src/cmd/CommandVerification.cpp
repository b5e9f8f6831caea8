#include "cmd/CommandVerification.h"

#include "app/Console.h"

#include <algorithm>

namespace orv {

namespace V = ui::VERIFY;

namespace {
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

unsigned CommandVerification::commandIdentifier(std::string_view hex, bool headerSwapped) {
    int b0 = hexByte(hex, 0), b1 = hexByte(hex, 2);
    if (headerSwapped) std::swap(b0, b1);
    return unsigned((b0 & 1) * 128 + (b1 & 0x7F));
}

int CommandVerification::list() const {
    return m_console.panel(ui::PanelId::VERIFY);
}

void CommandVerification::showCounts() {
    int p = list();
    if (p <= 0) return;
    UserInterface& ui = m_console.ui();
    ui.SetCtrlVal(p, V::UNVERIFIED, double(m_unverified));
    ui.SetCtrlVal(p, V::VERIFIED_LAST, double(m_verifiedLast));
    ui.SetCtrlVal(p, V::VERIFIED_TOTAL, double(m_verifiedTotal));
}

void CommandVerification::addSentPackets(const std::vector<SentPacket>& packets) {
    int p = list();
    UserInterface& ui = m_console.ui();
    m_lastFirstId = m_nextId;
    m_lastPackets = int(packets.size());
    for (const SentPacket& s : packets) {
        if (p > 0) ui.InsertListItem(p, V::VERIFY_LIST, -1, s.hex, double(s.sequenceCount));
        m_ids.push_back(m_nextId++);
        ++m_unverified;
    }
    if (p <= 0) return;
    showCounts();
    int n = ui.GetNumListItems(p, V::VERIFY_LIST);
    ui.SetCtrlAttribute(p, V::VERIFY_LIST, CtrlAttr::FirstVisibleLine,
                        std::max(0, n - kEntriesInView));
}

void CommandVerification::removeEntry(int index) {
    int p = list();
    if (p > 0) m_console.ui().DeleteListItem(p, V::VERIFY_LIST, index, 1);
    if (index >= 0 && index < int(m_ids.size())) m_ids.erase(m_ids.begin() + index);
}

std::string CommandVerification::tail(const CommandReport& r) const {
    return " CommandLastID:" + std::string(r.lastName) +
           " CommandLastSequence:" + std::to_string(r.extendedSequence) +
           " CommandCount:" + std::to_string(r.commandCount) + " ";
}

void CommandVerification::warn(const std::string& text) {
    if (graceReached && !graceReached()) return;
    m_console.LogEvent(text, colors::Red);
    if (QueueAlertText) QueueAlertText(text);
}

int CommandVerification::VerifyCommandCount(const CommandReport& r) {
    SequenceTracking& t = *m_tracking;
    m_lastReportedCount = r.commandCount;
    long delta = long(r.commandCount) - long(t.referenceCount);
    if (delta == 0) return 0;
    if (delta < 0) {
        if (t.referenceCount > kWrapGuard) {
            delta += 65536;
        } else {
            // The unit's count went back (a reset): numbering starts again from 0.
            t.referenceCount = 0;
            SequenceCounters& counters = m_console.encoder().counters();
            for (int i = 0; i < 4; ++i) {
                counters.set(i, 0);
                m_console.scmHeader().setCounterField(i, 0);
            }
            for (int s = 1; s < SequenceTracking::kStreams; ++s)
                t.wrapOffset[s] = 0;
            return 0;
        }
    }

    int p = list();
    UserInterface& ui = m_console.ui();
    int count = p > 0 ? ui.GetNumListItems(p, V::VERIFY_LIST) : 0;
    bool swapped = m_console.config().commandByteOrder != 0;
    int found = -1;
    for (int i = count - 1; i >= 0; --i) {
        if (long(ui.GetValueFromIndex(p, V::VERIFY_LIST, i)) == r.extendedSequence &&
            long(commandIdentifier(ui.GetLabelFromIndex(p, V::VERIFY_LIST, i), swapped)) ==
                r.lastId) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        long k = 0;
        for (int i = found; i >= 0; --i) {
            removeEntry(i);
            ++k;
            if (m_unverified > 0) --m_unverified;
            m_verifiedLast = int(k);
            ++m_verifiedTotal;
        }
        showCounts();
        if (k > delta)
            warn("WARNING:  " + std::to_string(k - delta) + " Dropped Commands:" + tail(r));
        else if (k < delta)
            warn("WARNING:  " + std::to_string(delta - k) + " Unexpected Commands:" + tail(r));
    } else if (count == 0) {
        warn("WARNING:  " + std::to_string(delta) + " Unexpected Commands:" + tail(r));
    }
    t.referenceCount = r.commandCount;
    return 0;
}

void CommandVerification::giveBackCounts() {
    SequenceCounters& counters = m_console.encoder().counters();
    counters.giveBack();
    for (int i = 0; i < 4; ++i)
        m_console.scmHeader().setCounterField(i, counters.value(i));
}

int CommandVerification::RemoveLastMessage() {
    for (int i = int(m_ids.size()) - 1; i >= 0; --i)
        if (m_ids[i] >= m_lastFirstId && m_ids[i] < m_lastFirstId + std::uint64_t(m_lastPackets))
            removeEntry(i);
    for (int i = 0; i < m_lastPackets; ++i)
        if (m_unverified > 0) --m_unverified;
    m_lastPackets = 0;
    showCounts();
    int status = m_console.panel(ui::PanelId::STATUS);
    if (status > 0) {
        m_console.ui().SetCtrlVal(status, ui::STATUS::CMD_LAMP, 0.0);
        m_console.ui().SetCtrlVal(status, ui::STATUS::CMD_SWITCH, 0.0);
    }
    m_console.LogEvent("BAD OR NO ARR, REMOVED CMD FROM VERIFICATION PANEL", colors::Red);
    giveBackCounts();
    return 0;
}

int CommandVerification::ReturnSequenceCounts() {
    m_console.scmAssembler().clearPending();
    giveBackCounts();
    return 0;
}

void CommandVerification::counterCommitted(int counter, unsigned value) {
    m_tracking->wrapOffset[counter + 1] = int(value & ~0xFFu);
}

int CommandVerification::CVClear(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_verifiedTotal = 0;
    m_verifiedLast = 0;
    m_tracking->referenceCount = m_lastReportedCount;
    m_tracking->previousByte.fill(0);
    m_tracking->wrapOffset.fill(0);
    m_unverified = 0;
    showCounts();
    int p = list();
    if (p > 0) m_console.ui().ClearListCtrl(p, V::VERIFY_LIST);
    m_ids.clear();
    m_lastPackets = 0;
    SequenceCounters& counters = m_console.encoder().counters();
    for (int i = 0; i < 4; ++i) {
        m_console.scmHeader().setCounterField(i, 0);
        counters.set(i, 0);
    }
    m_console.scmHeader().MocHeader(
        {m_console.panel(ui::PanelId::SCM_HEADER), -1, EventKind::Commit, 0, 0});
    m_console.makeCommandLineActive();
    return 0;
}

} // namespace orv
