/*
 * Compares the command count in each housekeeping report with a stored reference count and settles
 * the difference against the packets waiting in Commanding. The waiting list lives in Commanding
 * and is kept up whether or not the panel is loaded; the list control is a mirror in which row i
 * is entry i. Deletions therefore have to reach both sides with the same indexes.
 */
#include "cmd/CommandVerification.h"

#include "app/Services.h"
#include "app/TelemetryGrace.h"
#include "cmd/Commanding.h"
#include "cmd/ScmHeaderPanel.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <algorithm>

namespace orv {

namespace V = ui::VERIFY;

bool CommandVerification::listShown() const {
    return m_services.isLoaded(ui::PanelId::VERIFY);
}

void CommandVerification::showCounts() {
    if (!listShown()) return;
    UserInterface& ui = m_services.ui();
    ui.SetCtrlVal(V::UNVERIFIED, double(m_commanding.unverified()));
    ui.SetCtrlVal(V::VERIFIED_LAST, double(m_commanding.verifiedLast()));
    ui.SetCtrlVal(V::VERIFIED_TOTAL, double(m_commanding.verifiedTotal()));
}

void CommandVerification::addSentPackets(const std::vector<SentPacket>& packets) {
    m_commanding.enterSent(packets);
    if (!listShown()) return;
    UserInterface& ui = m_services.ui();
    for (const SentPacket& s : packets)
        ui.InsertListItem(V::VERIFY_LIST, -1, s.hex, double(s.sequenceCount));
    showCounts();
    int n = ui.GetNumListItems(V::VERIFY_LIST);
    ui.SetCtrlAttribute(V::VERIFY_LIST, CtrlAttr::FirstVisibleLine,
                        std::max(0, n - kEntriesInView));
}

std::string CommandVerification::tail(const CommandReport& r) const {
    return " CommandLastID:" + std::string(r.lastName) +
           " CommandLastSequence:" + std::to_string(r.extendedSequence) +
           " CommandCount:" + std::to_string(r.commandCount) + " ";
}

void CommandVerification::warn(const std::string& text) {
    // Before the grace count is reached the text goes neither to the event log nor to the
    // subscribers.
    if (!m_grace.reached()) return;
    m_services.LogEvent(text, colors::Red);
    warningGiven.notify(text);
}

int CommandVerification::VerifyCommandCount(const CommandReport& r) {
    // Stored ahead of the early returns, because clearVerification takes this value as its new
    // reference.
    m_commanding.countReported(r.commandCount);
    const unsigned reference = m_commanding.referenceCount();
    long delta = long(r.commandCount) - long(reference);
    if (delta == 0) return 0;
    if (delta < 0) {
        // A count that went back near the top of the 16-bit range has wrapped: reference 65530 and
        // report 4 give -65526 + 65536 = 10 commands. From a lower reference, such as 500, it
        // means a restart.
        if (reference > kWrapGuard) {
            delta += 65536;
        } else {
            // The reference becomes 0, not the reported count, so the next check still sees the
            // commands executed since the restart.
            m_commanding.restartNumbering();
            m_header.showCounters();
            return 0;
        }
    }

    const int count = int(m_commanding.unverifiedPackets().size());
    const int found = m_commanding.findReported(r.extendedSequence, r.lastId,
                                                m_services.config().commandByteOrder != 0);
    if (found >= 0) {
        const bool shown = listShown();
        // Counting down keeps the lower row numbers valid while rows are deleted.
        for (int i = found; i >= 0; --i)
            if (shown) m_services.ui().DeleteListItem(V::VERIFY_LIST, i, 1);
        const long k = m_commanding.verifyThrough(found);
        showCounts();
        // k is the number of entries removed, delta the number the unit counted. Five removed
        // against a delta of 3 gives 2 dropped; three against 5 gives 2 unexpected.
        if (k > delta)
            warn("WARNING:  " + std::to_string(k - delta) + " Dropped Commands:" + tail(r));
        else if (k < delta)
            warn("WARNING:  " + std::to_string(delta - k) + " Unexpected Commands:" + tail(r));
    } else if (count == 0) {
        // Reached when nothing was waiting; if entries wait but none matches, they stay and no
        // warning is given.
        warn("WARNING:  " + std::to_string(delta) + " Unexpected Commands:" + tail(r));
    }
    m_commanding.setReferenceCount(r.commandCount);
    return 0;
}

void CommandVerification::giveBackCounts() {
    m_commanding.giveBackCounts();
    m_header.showCounters();
}

int CommandVerification::RemoveLastMessage() {
    const bool shown = listShown();
    // The indexes come highest first, so each one is still right for the control when its turn
    // comes.
    for (int index : m_commanding.removeLastMessage())
        if (shown) m_services.ui().DeleteListItem(V::VERIFY_LIST, index, 1);
    showCounts();
    if (m_services.isLoaded(ui::PanelId::STATUS)) {
        m_services.ui().SetCtrlVal(ui::STATUS::CMD_LAMP, 0.0);
        m_services.ui().SetCtrlVal(ui::STATUS::CMD_SWITCH, 0.0);
    }
    m_services.LogEvent("BAD OR NO ARR, REMOVED CMD FROM VERIFICATION PANEL", colors::Red);
    giveBackCounts();
    return 0;
}

int CommandVerification::ReturnSequenceCounts() {
    m_commanding.clearPending();
    giveBackCounts();
    return 0;
}

// Call this before VerifyCommandCount for the same report: the wrap test needs the reference count
// of the previous check, which VerifyCommandCount replaces.
int CommandVerification::extendSequence(int sequenceByte, unsigned commandCount) {
    return m_commanding.extendSequence(sequenceByte, commandCount);
}

int CommandVerification::currentWrapOffset() const {
    return m_commanding.tracking().currentWrapOffset();
}

int CommandVerification::CVClear(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    m_commanding.clearVerification();
    showCounts();
    if (listShown()) m_services.ui().ClearListCtrl(V::VERIFY_LIST);
    m_header.showCounters();
    m_header.MocHeader({m_services.panel(ui::PanelId::SCM_HEADER), -1, EventKind::Commit, 0, 0});
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
