#pragma once
// The message under assembly: packets from the encoder join it until it holds the number the
// header announces; the completed SCM gets its length, sequence number and comment area, is
// written on the command link and its packets go to the verification list.

#include "cmd/SentPacket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Console;

class ScmAssembler {
  public:
    static constexpr std::size_t kPendingLimit = 100;
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr std::size_t kNotSentTextChars = 145;

    // The script's place, for the comment area (offsets 60-131).
    struct ScriptInfo {
        int line = 0;
        std::string procedure = "0000";
        std::string name;
    };

    explicit ScmAssembler(Console& console) : m_console(console) {}

    // The encoder counts every packet it builds, recorded ones included.
    void countPacket() { ++m_packetCount; }
    // The sequence recorder takes the packet instead: the count starts again.
    void clearPacketCount() { m_packetCount = 0; }
    int packetCount() const { return m_packetCount; }

    void AddPacketToMessage(const std::uint8_t* packet, std::size_t size, std::string_view hexText,
                            unsigned sequenceCount, std::string_view commandText);
    // A header commit discards the message under assembly, its pending entries with it.
    void discard();
    void clearPending() { m_pending.clear(); }
    const std::vector<SentPacket>& pending() const { return m_pending; }

    // The remark of an srem line, for the comment area of the message that carries it.
    void setSremRemark(std::string_view remark) { m_remark = std::string(remark.substr(0, 72)); }
    ScriptInfo& scriptInfo() { return m_script; }
    // Script keyword savecmd: sent messages are appended to the day's .svc file.
    void setSavingCommands(bool on) { m_saving = on; }
    bool savingCommands() const { return m_saving; }

    // The last completed message, for a resend.
    const std::vector<std::uint8_t>& LastMessage() const { return m_lastMessage; }
    const std::string& lastMessageText() const { return m_lastText; }

    // Header bytes 0-131 as characters, then every byte from 132 on as two hexadecimal digits.
    static std::string messageText(const std::uint8_t* message, std::size_t size);

  private:
    void complete();
    void send();
    void clearCommandField();

    Console& m_console;
    std::vector<std::uint8_t> m_area; // the packets after the header
    int m_packetCount = 0;
    int m_stored = 0; // packets kept in the area
    std::vector<SentPacket> m_pending;
    std::string m_commandText;
    std::string m_remark;
    ScriptInfo m_script;
    bool m_saving = false;
    std::vector<std::uint8_t> m_lastMessage;
    std::string m_lastText;
};

} // namespace orv
