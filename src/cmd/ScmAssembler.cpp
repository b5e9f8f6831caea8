/*
 * Gathers encoded packets into one SCM and sends it. When the packet count reaches the number in
 * the header, complete() fills the comment area, has the header panel stamp length and message
 * number, and joins header and packets into the last message held by Commanding. send() then
 * writes that message on the command link. Only after a successful write is it saved, logged and
 * handed to the ARR wait and the verification list; on a failure it is discarded.
 */
#include "cmd/ScmAssembler.h"

#include "app/RecordingFiles.h"
#include "app/Services.h"
#include "cmd/ArrHandler.h"
#include "cmd/CommandEncoder.h"
#include "cmd/CommandLinkPort.h"
#include "cmd/CommandVerification.h"
#include "cmd/Commanding.h"
#include "cmd/ScmHeaderPanel.h"
#include "rt/TcpError.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"

#include <cstdio>
#include <cstring>

namespace orv {

namespace {

// Right-aligned, blank-filled, cut to the width from the left as a "%*s" field would not be:
// the header has no room for more.
void putRight(std::uint8_t* at, std::size_t width, std::string_view text) {
    // A text that is too long keeps its first characters; a 5-character text in a 32-byte field
    // gets 27 blanks in front.
    if (text.size() > width) text = text.substr(0, width);
    std::memset(at, ' ', width);
    std::memcpy(at + (width - text.size()), text.data(), text.size());
}

} // namespace

std::string ScmAssembler::messageText(const std::uint8_t* message, std::size_t size) {
    std::size_t head = std::min<std::size_t>(size, 132);
    std::string text(reinterpret_cast<const char*>(message), head);
    // The hexadecimal part starts with byte 132, the last one of the 133-byte header, ahead of the
    // packets.
    if (size > 132) text += CommandEncoder::hexText(message + 132, size - 132);
    return text;
}

void ScmAssembler::AddPacketToMessage(const std::uint8_t* packet, std::size_t size,
                                      std::string_view hexText, unsigned sequenceCount,
                                      std::string_view commandText) {
    m_commanding.addPacket(packet, size, hexText, sequenceCount, commandText);
    // Tests for equality, so with "03" in the header the third packet completes the message and
    // the first two only wait.
    if (m_commanding.packetCount() != m_road.header.packetsPerMessage()) return;
    complete();
}

void ScmAssembler::complete() {
    // The comment area: the remark of an srem line, or the script's place and the command.
    ScmHeaderPanel::CommentArea comment;
    auto* c = reinterpret_cast<std::uint8_t*>(comment.data());
    if (m_commanding.remarkLine()) {
        putRight(c, comment.size(), m_commanding.takeRemark());
    } else {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", m_script.line % 10000);
        std::memcpy(c, digits, 4);
        std::string procedure = m_script.procedure;
        // Pads or cuts a copy to four characters, so the copy below never reads past a short
        // procedure name and the script state stays as it was.
        procedure.resize(4, ' ');
        std::memcpy(c + 4, procedure.data(), 4);
        putRight(c + 8, 32, m_script.name);
        putRight(c + 40, 32, m_commanding.commandText());
    }
    const std::vector<std::uint8_t>& packets = m_commanding.messagePackets();
    const ScmHeaderPanel::Header& h =
        m_road.header.stampMessage(ScmHeaderPanel::kHeaderSize + packets.size(), comment);
    // The header is copied because the panel stamps the next message into the same storage.
    std::vector<std::uint8_t> message(h.begin(), h.end());
    message.insert(message.end(), packets.begin(), packets.end());
    // Done before sending, so the next packet starts a new message whether or not this one goes
    // out.
    m_commanding.clearPacketCount();
    std::string text = messageText(message.data(), message.size());
    m_commanding.setLastMessage(std::move(message), std::move(text));
    send();
}

void ScmAssembler::clearCommandField() {
    if (m_services.isLoaded(ui::PanelId::CMDPANEL))
        m_services.ui().SetCtrlVal(ui::CMDPANEL::CMD_LINE, "");
}

void ScmAssembler::saveSent(const std::uint8_t* message, std::size_t size) {
    if (!m_saving) return;
    RecordingFiles& files = m_road.recording;
    // The file is opened at the first message to be saved, not when saving is switched on.
    if (!files.scmFile().isOpen()) files.open(RecordingKind::Scm);
    files.recordScm(message, size);
}

void ScmAssembler::send() {
    CommandLinkPort& link = m_road.link;
    const std::vector<std::uint8_t>& message = m_commanding.lastMessage();
    const std::string& text = m_commanding.lastMessageText();
    // Copied now because message and text refer to what Commanding holds, and discardMessage()
    // comes before the log line. The 145 characters are the 132 header characters and 13
    // hexadecimal digits.
    std::string notSent = "NOT SENT! " + text.substr(0, kNotSentTextChars);
    if (!link.isOpen()) link.reconnect();
    if (!link.isOpen()) {
        // The message is gone: its packets must not reach the verification list later.
        m_commanding.discardMessage();
        m_services.LogEvent(notSent, colors::Red);
        clearCommandField();
        m_commanding.giveBackCounts();
        m_road.header.showCounters();
        return;
    }
    if (m_services.isLoaded(ui::PanelId::STATUS)) {
        m_services.ui().SetCtrlVal(ui::STATUS::CMD_LAMP, 1.0);
        m_services.ui().SetCtrlVal(ui::STATUS::CMD_SWITCH, 1.0);
    }
    int written = link.write(message.data(), message.size(), kWriteTimeoutMs);
    // Unlike with a closed link, the counts stay taken after a failed write.
    if (written < 0) {
        std::string error(tcpErrorText(written));
        m_services.dialogs().MessagePopup("Socket write error!", error);
        m_services.LogEvent("Socket write error! " + error, colors::Red);
        m_services.LogEvent(notSent, colors::Red);
        clearCommandField();
        m_commanding.discardMessage();
        return;
    }

    saveSent(message.data(), message.size());
    m_road.arr.messageSent();
    m_services.LogEvent(text, colors::Green);
    // The pending packets must be handed over before discardMessage() drops the message.
    m_road.verification.addSentPackets(m_commanding.pending());
    m_commanding.discardMessage();
}

} // namespace orv
