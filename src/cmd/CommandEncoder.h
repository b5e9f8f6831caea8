#pragma once
// Turns one command line into one CCSDS telecommand packet: expands names through the command
// database three levels deep, encodes numbers and quoted strings, fills the header from the SCM
// header panel's settings, takes a sequence count and computes the checksum; the packet goes to
// the message under assembly (or to the sequence recorder while recording).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class CommandLine;
class Commanding;
class ScmAssembler;
class ScmHeaderPanel;
class Services;

class CommandEncoder {
  public:
    static constexpr std::size_t kPacketCapacity = 2048;
    static constexpr int kDeepestLevel = 3;    // at this level only numbers are encoded
    static constexpr int kTokenBudget = 20000; // tokens walked per line, nesting included

    // What the script interpreter tells the encoder.
    struct ScriptFlags {
        bool scriptRunning = false;
        bool lineFromScript = false;
        bool badChecksum = false;
        bool sequenceRecording = false;
    };

    CommandEncoder(Services& services, Commanding& commanding, ScmHeaderPanel& header,
                   ScmAssembler& assembler, CommandLine& line)
        : m_services(services), m_commanding(commanding), m_header(header), m_assembler(assembler),
          m_line(line) {}

    // Encodes the raw line as typed, "/" or "cmd" prefix included. Results are side effects: a
    // packet handed on, event-log lines, or the not-sent report.
    void EncodeCommandLine(std::string_view raw);

    ScriptFlags& scriptFlags() { return m_flags; }
    // A hazardous command was cancelled: the script stops and the hazard name is forgotten.
    void commandCanceled();
    const std::string& rememberedHazardName() const { return m_hazardName; }

    // The sequence recorder (recording on): header, data and length are built, no checksum;
    // the recorder also gets the command line as written.
    std::function<void(const std::uint8_t* packet, std::size_t size, std::string_view line)>
        recorder;

    // ---- the encoding rules, usable on their own ----
    // C's "%i": optional sign, then 0x hexadecimal, leading-zero octal or decimal, into an int.
    static std::optional<std::int32_t> readCInteger(std::string_view token);
    // The bytes a number token appends (least significant first); `token` is the token as
    // written (its length widens the field).
    static void appendNumber(std::vector<std::uint8_t>& out, std::int32_t value,
                             std::string_view token);
    // True when a leading-zero number holds an 8 or a 9.
    static bool failsOctalCheck(std::string_view raw);
    // Where the command text starts after the "/" or "cmd" prefix.
    static std::size_t commandTextStart(std::string_view raw);
    static std::string hexText(const std::uint8_t* bytes, std::size_t size);

  private:
    bool walk(std::string_view text, int level);
    bool lookUp(std::string_view name, int level);
    bool append(const std::uint8_t* bytes, std::size_t size);
    void number(std::int32_t value, std::string_view token);
    void showCounters();

    Services& m_services;
    Commanding& m_commanding;
    ScmHeaderPanel& m_header;
    ScmAssembler& m_assembler;
    CommandLine& m_line;
    ScriptFlags m_flags;
    std::array<std::uint8_t, kPacketCapacity> m_packet{};
    std::size_t m_last = 6;
    bool m_haveIdentifier = false;
    bool m_overflow = false;
    bool m_firstLookupDone = false;
    int m_tokens = 0;
    std::string m_hazardName;
    std::vector<std::uint8_t> m_scratch;
};

} // namespace orv
