#include "cmd/ScmAssembler.h"

#include "app/Console.h"

#include <cstdio>
#include <cstring>

namespace orv {

namespace {

// Right-aligned, blank-filled, cut to the width from the left as a "%*s" field would not be:
// the header has no room for more.
void putRight(std::uint8_t* at, std::size_t width, std::string_view text) {
    if (text.size() > width) text = text.substr(0, width);
    std::memset(at, ' ', width);
    std::memcpy(at + (width - text.size()), text.data(), text.size());
}

} // namespace

std::string ScmAssembler::messageText(const std::uint8_t* message, std::size_t size) {
    std::size_t head = std::min<std::size_t>(size, 132);
    std::string text(reinterpret_cast<const char*>(message), head);
    if (size > 132) text += CommandEncoder::hexText(message + 132, size - 132);
    return text;
}

void ScmAssembler::discard() {
    m_packetCount = 0;
    m_stored = 0;
    m_area.clear();
    m_pending.clear();
}

void ScmAssembler::AddPacketToMessage(const std::uint8_t* packet, std::size_t size,
                                      std::string_view hexText, unsigned sequenceCount,
                                      std::string_view commandText) {
    // A message that never completes (a packet count that is not 01-99) keeps at most
    // kPendingLimit packets.
    if (m_stored < int(kPendingLimit)) {
        m_area.insert(m_area.end(), packet, packet + size);
        m_pending.push_back({std::string(hexText), sequenceCount});
        ++m_stored;
    }
    m_commandText = std::string(commandText);
    if (m_packetCount != m_console.scmHeader().packetsPerMessage()) return;
    complete();
}

void ScmAssembler::complete() {
    ScmHeaderPanel::Header& h = m_console.scmHeader().header();
    std::vector<std::uint8_t> message(h.begin(), h.end());
    message.insert(message.end(), m_area.begin(), m_area.end());

    char digits[16];
    std::snprintf(digits, sizeof digits, "%06zu", (message.size() - 14) % 1000000);
    std::memcpy(&h[4], digits, 6);
    long number = (decimalValue(std::string_view(&h[10], 4)) + 1) % 10000;
    std::snprintf(digits, sizeof digits, "%04ld", number);
    std::memcpy(&h[10], digits, 4);
    m_packetCount = 0;

    CommandLine& line = m_console.commandLine();
    if (line.sremFlag()) {
        std::string remark = m_remark;
        putRight(reinterpret_cast<std::uint8_t*>(&h[60]), 72, remark);
        line.setSremFlag(false);
        m_remark.clear();
    } else {
        std::snprintf(digits, sizeof digits, "%04d", m_script.line % 10000);
        std::memcpy(&h[60], digits, 4);
        std::string procedure = m_script.procedure;
        procedure.resize(4, ' ');
        std::memcpy(&h[64], procedure.data(), 4);
        putRight(reinterpret_cast<std::uint8_t*>(&h[68]), 32, m_script.name);
        putRight(reinterpret_cast<std::uint8_t*>(&h[100]), 32, m_commandText);
    }
    std::memcpy(message.data(), h.data(), h.size());

    m_lastMessage = std::move(message);
    m_lastText = messageText(m_lastMessage.data(), m_lastMessage.size());
    send();
}

void ScmAssembler::clearCommandField() {
    int cmd = m_console.panel(ui::PanelId::CMDPANEL);
    if (cmd > 0) m_console.ui().SetCtrlVal(cmd, ui::CMDPANEL::CMD_LINE, "");
}

void ScmAssembler::send() {
    CommandLinkPort& link = m_console.commandLink();
    std::string notSent = "NOT SENT! " + m_lastText.substr(0, kNotSentTextChars);
    if (!link.isOpen()) link.reconnect();
    if (!link.isOpen()) {
        // The message is gone: its packets must not reach the verification list later.
        discard();
        m_console.LogEvent(notSent, colors::Red);
        clearCommandField();
        m_console.encoder().counters().giveBack();
        m_console.scmHeader().showCounters();
        return;
    }
    int status = m_console.panel(ui::PanelId::STATUS);
    if (status > 0) {
        m_console.ui().SetCtrlVal(status, ui::STATUS::CMD_LAMP, 1.0);
        m_console.ui().SetCtrlVal(status, ui::STATUS::CMD_SWITCH, 1.0);
    }
    int written = link.write(m_lastMessage.data(), m_lastMessage.size(), kWriteTimeoutMs);
    if (written < 0) {
        std::string error(tcpErrorText(written));
        m_console.dialogs().MessagePopup("Socket write error!", error);
        m_console.LogEvent("Socket write error! " + error, colors::Red);
        m_console.LogEvent(notSent, colors::Red);
        clearCommandField();
        discard();
        return;
    }

    if (m_saving) {
        RecordingFiles& files = m_console.recording();
        if (!files.scmFile().isOpen()) files.open(RecordingKind::Scm);
        files.recordScm(m_lastMessage.data(), m_lastMessage.size());
    }
    m_console.arr().messageSent();
    m_console.LogEvent(m_lastText, colors::Green);
    m_console.verification().addSentPackets(m_pending);
    discard();
}

} // namespace orv
