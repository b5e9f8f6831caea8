/*
 * Turns the command link's byte stream into fixed-size replies and tracks whether the last message
 * sent was answered. dataReady() fills m_buffer, alignOnMarker() keeps it in step, and interpret()
 * moves m_state from Waiting to Success or Error. waitDuty(), polled from outside, then settles
 * the success or asks the operator whether to resend or give up. messageSent() has to follow a
 * write, since a reply arriving in another state is treated as unexpected.
 */
#include "cmd/ArrHandler.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "cmd/CommandLinkPort.h"
#include "cmd/CommandVerification.h"
#include "cmd/Commanding.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <algorithm>

namespace orv {

namespace {

// Indexed directly by code, so the order matters and each text's number must equal its position.
// The parenthesised pair of literals is one entry.
const char* const kStatusTexts[] = {
    "  0  Success",
    "  1  Invalid Socket Control Header",
    "  2  Packet size exceeds 1088 bytes",
    ("  3  Number of packets received does not match the number of packets specified in the MOC "
     "control header"),
    "  4  Heartbeat (NO OP)",
    "  5  Command Message Format and version not supported by the MOC",
    "  6  The amount of data available on the socket is more than the length of the message",
    "  7  The amount of data available on the socket is less than the length of the message",
    "  8  Invalid facility ID (Not VANTOR, QUELDAR,LUMVEX, or TRIDON)",
    "  9  Invalid facility ID for the current socket port number",
    " 10  Invalid spacecraft ID",
    " 11  Command delivery enable time after timeout time",
    " 12  Command delivery timeout time in the past",
    " 13  End of MOC control header missing",
    " 14  CCSDS telecommand packet APID invalid for the Facility ID",
    " 15  Sum of CCSDS telecommand packet lengths inconsistent with length of message received",
    " 16  Internal MOC processing error (e.g. could not save message to disk, socket read failure",
    " 17  A packet is less than the minimum required length",
    " 18  The packet data received is less than the number of bytes specified by the packet header",
    " 19  MOC will not accept any more SCM's",
    " 20  MOC not connected",
    " 21  GSE is busy",
    " 22  Checksum error",
    " 23  Unknown error",
    " 24  User cancelled Hazardous SCM",
};

} // namespace

// Maps 104 to 20 and 108 to 24. A raw 20 is outside 0-19 and so becomes 23, not the entry at 20.
std::string_view ArrHandler::ArrStatusText(int code) {
    if (code >= 104 && code <= 108)
        code -= 84;
    else if (code < 0 || code > 19)
        code = 23;
    return kStatusTexts[code];
}

// Reads up to three digits and stops at the first other character: "104" gives 104, "12 " gives
// 12.
int ArrHandler::statusOf(const std::uint8_t* arr) {
    int v = 0;
    for (int i = 27; i < 30; ++i) {
        if (arr[i] < '0' || arr[i] > '9') break;
        v = v * 10 + (arr[i] - '0');
    }
    return v;
}

// A zero byte among the first 62 returns early, without the caret or the hexadecimal part.
// Otherwise seven bytes become fourteen digits, high nibble first, so 0x3F adds "3F".
std::string ArrHandler::arrLine(const std::uint8_t* arr, bool success) {
    std::string line;
    for (int i = 0; i < 62; ++i) {
        if (arr[i] == 0) return line + "\r";
        line.push_back(static_cast<char>(arr[i]));
    }
    if (!success) line.push_back('^');
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 62; i < 69; ++i) {
        line.push_back(digits[arr[i] >> 4]);
        line.push_back(digits[arr[i] & 15]);
    }
    return line + "\r";
}

void ArrHandler::dataReady(CommandLinkPort& link) {
    bool first = true;
    for (;;) {
        // Asks only for what the current reply lacks, so the buffer can't overrun or take in bytes
        // of the next one: with 40 held, it requests 29.
        int n = link.read(m_buffer.data() + m_have, kArrSize - m_have);
        // Zero bytes on the first read is an error, as the call promised data; on a later read it
        // just means the link is drained.
        if (n < 0 || (n == 0 && first)) {
            m_services.LogEvent("TCP Server ARR read error!", colors::Yellow);
            return;
        }
        if (n == 0) return;
        first = false;
        m_have += std::size_t(n);
        alignOnMarker();
        if (m_have < kArrSize) continue; // the rest of this reply is still on its way
        // Only the count is reset; the bytes stay in place for interpret().
        m_have = 0;
        interpret(m_buffer.data());
    }
}

void ArrHandler::alignOnMarker() {
    // The first place from which the bytes held could still be the start of a reply.
    std::size_t from = 0;
    // Near the end of the buffer fewer than four bytes remain, so a partial marker counts as a
    // match: "xxAR" drops two bytes and keeps "AR" for the next read to complete. If nothing fits,
    // the buffer is emptied.
    for (; from < m_have; ++from) {
        const std::size_t n = std::min(kMarker.size(), m_have - from);
        if (std::equal(m_buffer.begin() + std::ptrdiff_t(from),
                       m_buffer.begin() + std::ptrdiff_t(from + n), kMarker.begin()))
            break;
    }
    if (from > 0) {
        std::copy(m_buffer.begin() + std::ptrdiff_t(from),
                  m_buffer.begin() + std::ptrdiff_t(m_have), m_buffer.begin());
        m_have -= from;
        m_stray += from;
    }
    // Four bytes held after aligning mean the whole marker was found. Waiting for that gives one
    // report for a stray run spread over several reads.
    if (m_stray > 0 && m_have >= kMarker.size()) reportStrayBytes("before \"ARR-\"");
}

void ArrHandler::reportStrayBytes(const char* how) {
    m_services.LogEvent("Command link out of step: " + std::to_string(m_stray) +
                            (m_stray == 1 ? " byte " : " bytes ") + how + " discarded",
                        colors::Yellow);
    m_stray = 0;
}

// Both counts end at zero, so old bytes can't be joined to a reply from the next connection.
void ArrHandler::linkClosed() {
    if (m_stray > 0) reportStrayBytes("without \"ARR-\"");
    if (m_have > 0)
        m_services.LogEvent("Command link closed inside a reply: its first " +
                                std::to_string(m_have) + " bytes discarded",
                            colors::Yellow);
    m_have = 0;
}

// The view gets the line without its carriage return, while the recording gets it whole, even when
// the panel is not loaded.
void ArrHandler::show(const std::string& line) {
    if (m_services.isLoaded(ui::PanelId::ARR_VIEW)) {
        UserInterface& ui = m_services.ui();
        std::string_view shown(line);
        if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
        ui.InsertTextBoxLine(ui::ARR_VIEW::ARR_TEXT, -1, shown);
        // Trimming in blocks avoids a deletion per line: the 1001st line removes the oldest 100
        // and leaves 901.
        if (ui.GetNumTextBoxLines(ui::ARR_VIEW::ARR_TEXT) > kViewLineLimit)
            for (int i = 0; i < kViewLinesTrimmed; ++i)
                ui.DeleteTextBoxLine(ui::ARR_VIEW::ARR_TEXT, 0);
    }
    m_recording.recordArr(line);
}

void ArrHandler::interpret(const std::uint8_t* arr) {
    int status = statusOf(arr);
    // A heartbeat only toggles its indicator. It returns before the state check, so it neither
    // ends a wait nor reaches the view or the recording.
    if (status == 4) {
        if (m_services.isLoaded(ui::PanelId::CMDPANEL)) {
            UserInterface& ui = m_services.ui();
            ui.SetCtrlVal(ui::CMDPANEL::HEARTBEAT,
                          ui.GetCtrlNumber(ui::CMDPANEL::HEARTBEAT) != 0 ? 0.0 : 1.0);
        }
        return;
    }
    if (m_state != Waiting) {
        // No SCM awaits a reply: taking this one would refuse the operator's next command or
        // ask about a resend of something never sent.
        m_services.LogEvent("Unexpected ARR, no SCM awaits a reply: " +
                                std::string(ArrStatusText(status)),
                            colors::Yellow);
        show(arrLine(arr, status == 0));
        return;
    }
    if (status == 0) {
        m_lastStatus = 0;
        // Set before the callback runs, so forwardSuccess already sees the wait as answered.
        m_state = Success;
        if (forwardSuccess) forwardSuccess(arr);
    } else {
        m_lastStatus = status;
        m_state = Error;
    }
    show(arrLine(arr, status == 0));
}

void ArrHandler::messageSent() {
    m_state = Waiting;
    m_counter = 0;
}

// Advances the wait by one step per call. With a timeout of 5, calls one to four return 0 and the
// fifth asks the operator.
std::optional<int> ArrHandler::waitDuty() {
    ModalDialogs& dialogs = m_services.dialogs();
    int timeout = m_services.config().arrTimeout;
    switch (m_state) {
    case Waiting:
        if (m_counter < timeout) {
            ++m_counter;
            if (m_counter != timeout) return 0;
        }
        // Restarted before the questions, so choosing to wait again allows another full timeout.
        m_counter = 0;
        if (dialogs.ConfirmPopup("No ARR Received!", "Wait for ARR again?")) return -1;
        if (dialogs.ConfirmPopup("No ARR Received!", "Attempt to resend?"))
            resend();
        else
            giveUp();
        return std::nullopt;
    case Success:
        settleSuccess();
        return std::nullopt;
    // The state is left at Error here; resend() or giveUp() moves it on.
    case Error: {
        m_counter = 0;
        std::string text(ArrStatusText(m_lastStatus));
        m_services.LogEvent("ARR Verify Error = " + text, colors::Red);
        if (dialogs.ConfirmPopup(text, "Attempt to resend?"))
            resend();
        else
            giveUp();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The one place where a success becomes Idle, shared by the tick and readyForMessage(), so
// keepCounts() runs once per success.
void ArrHandler::settleSuccess() {
    m_state = Idle;
    m_counter = 0;
    m_commanding.keepCounts();
}

// Waiting and Error both refuse, so an unanswered or rejected message must be resolved through
// waitDuty() first.
bool ArrHandler::readyForMessage() {
    if (m_state == Success) settleSuccess();
    return m_state == Idle;
}

// The old connection is dropped and its leftover bytes cleared before reconnecting, so the new
// reply starts in an empty buffer.
void ArrHandler::resend() {
    CommandLinkPort& link = m_link;
    link.disconnect();
    linkClosed();
    const bool status = m_services.isLoaded(ui::PanelId::STATUS);
    if (status) m_services.ui().SetCtrlVal(ui::STATUS::CMD_LAMP, 0.0);
    // The state is unchanged on failure: from Error the question returns on the next call, from
    // Waiting after another full timeout.
    if (!link.reconnect()) return; // the question comes again
    if (status) m_services.ui().SetCtrlVal(ui::STATUS::CMD_LAMP, 1.0);
    const auto& message = m_commanding.lastMessage();
    link.write(message.data(), message.size(), kWriteTimeoutMs);
    m_services.LogEvent(m_commanding.lastMessageText(), colors::Green);
    messageSent();
}

// Leaves the link disconnected but returns to Idle, so the wait state no longer holds back
// commands. Unlike settleSuccess(), it doesn't call keepCounts().
void ArrHandler::giveUp() {
    m_link.disconnect();
    linkClosed();
    m_state = Idle;
    m_verification.RemoveLastMessage();
}

} // namespace orv
