#pragma once
// Sequence recording: between `startsequence` and `endsequence` every command line the encoder
// builds is not sent but written, as one load command, into a generated script that later
// loads the sequence into the unit's RAM or one of its EEPROM banks.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace orv {

class CommandEncoder;
class Commanding;
class ScriptRunner;
class Services;

class SequenceRecorder {
  public:
    static constexpr std::size_t kLoadLineChars = 2048;
    static constexpr std::size_t kLoadHeadChars = 20; // load command name and address
    static constexpr unsigned kPage = 16384;
    static constexpr unsigned kSlotBytes = 128;

    SequenceRecorder(Services& services, CommandEncoder& encoder, Commanding& commanding,
                     const ScriptRunner& runner);
    ~SequenceRecorder();

    // startsequence DESTINATION NUMBER NAME; false (reported) when recording could not start.
    bool startsequence(std::string_view raw);
    bool endsequence();
    bool recording() const { return m_file != nullptr; }
    // The encoder's hook while recording: one command record.
    void record(const std::uint8_t* packet, std::size_t size, std::string_view commandLine);

    // A startsequence line names a destination the recorder knows and three words.
    static bool readsDestination(std::string_view raw);

    const std::string& loadLine() const { return m_loadLine; }
    unsigned byteCounter() const { return m_byteCounter; }

  private:
    void lamp(bool on);
    void appendByte(unsigned value);

    Services& m_services;
    CommandEncoder& m_encoder;
    Commanding& m_commanding;
    const ScriptRunner& m_runner;
    std::FILE* m_file = nullptr;
    unsigned m_byteCounter = 0;
    std::string m_loadLine;
};

} // namespace orv
