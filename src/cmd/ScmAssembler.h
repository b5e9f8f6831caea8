#pragma once
// The message under assembly: packets from the encoder join it until it holds the number the
// header announces; the completed SCM gets its length, sequence number and comment area, is
// written on the command link and its packets go to the verification list.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

class ArrHandler;
class CommandLinkPort;
class CommandVerification;
class Commanding;
class RecordingFiles;
class ScmHeaderPanel;
class Services;

class ScmAssembler {
  public:
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr std::size_t kNotSentTextChars = 145;

    // The script's place, for the comment area (offsets 60-131).
    struct ScriptInfo {
        int line = 0;
        std::string procedure = "0000";
        std::string name;
    };

    // The collaborators: where the header comes from, where the message goes, where the SCM
    // file is, who waits for the reply and who verifies the packets.
    struct Road {
        ScmHeaderPanel& header;
        CommandLinkPort& link;
        RecordingFiles& recording;
        ArrHandler& arr;
        CommandVerification& verification;
    };

    ScmAssembler(Services& services, Commanding& commanding, Road road)
        : m_services(services), m_commanding(commanding), m_road(road) {}

    void AddPacketToMessage(const std::uint8_t* packet, std::size_t size, std::string_view hexText,
                            unsigned sequenceCount, std::string_view commandText);

    ScriptInfo& scriptInfo() { return m_script; }
    // Script keyword savecmd: sent messages are appended to the day's .svc file.
    void setSavingCommands(bool on) { m_saving = on; }
    bool savingCommands() const { return m_saving; }
    // A message was sent: with command saving on, it is appended to the day's .svc file.
    void saveSent(const std::uint8_t* message, std::size_t size);

    // Header bytes 0-131 as characters, then every byte from 132 on as two hexadecimal digits.
    static std::string messageText(const std::uint8_t* message, std::size_t size);

  private:
    void complete();
    void send();
    void clearCommandField();

    Services& m_services;
    Commanding& m_commanding;
    Road m_road;
    ScriptInfo m_script;
    bool m_saving = false;
};

} // namespace orv
