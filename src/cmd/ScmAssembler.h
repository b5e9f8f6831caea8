#pragma once
// The message under assembly: packets from the encoder join it until it holds the number the
// header announces; the completed SCM gets its length, sequence number and comment area, is
// written on the command link and its packets go to the verification list.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

class Commanding;
class Console;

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

    ScmAssembler(Console& console, Commanding& commanding)
        : m_console(console), m_commanding(commanding) {}

    void AddPacketToMessage(const std::uint8_t* packet, std::size_t size, std::string_view hexText,
                            unsigned sequenceCount, std::string_view commandText);

    ScriptInfo& scriptInfo() { return m_script; }
    // Script keyword savecmd: sent messages are appended to the day's .svc file.
    void setSavingCommands(bool on) { m_saving = on; }
    bool savingCommands() const { return m_saving; }

    // Header bytes 0-131 as characters, then every byte from 132 on as two hexadecimal digits.
    static std::string messageText(const std::uint8_t* message, std::size_t size);

  private:
    void complete();
    void send();
    void clearCommandField();

    Console& m_console;
    Commanding& m_commanding;
    ScriptInfo m_script;
    bool m_saving = false;
};

} // namespace orv
