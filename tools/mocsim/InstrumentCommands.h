#pragma once
// The simulated instrument's command handling: accepted telecommands move the command count,
// the last command identifier and the last sequence byte that housekeeping reports; a packet
// whose checksum is wrong is rejected; a few commands have visible effects.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orv::sim {

// A telecommand as the unit read it.
struct ExecutedCommand {
    unsigned apid = 0;
    std::uint8_t function = 0;                // 0 when the packet carries none
    const std::uint8_t* parameters = nullptr; // the data bytes after the function code
    std::size_t parameterCount = 0;
    std::uint8_t sequence = 0; // the low byte of the packet's sequence count
};

// Told of every command the unit executes or rejects (the unit's reports follow them).
class CommandListener {
  public:
    virtual ~CommandListener() = default;
    virtual void commandExecuted(const ExecutedCommand& command) = 0;
    virtual void commandRejected(const ExecutedCommand& command) = 0;
};

class InstrumentCommands {
  public:
    static constexpr std::uint8_t kNoSequence = 32;

    // The header words of command packets arrive exchanged (configuration line 4).
    explicit InstrumentCommands(bool headerSwapped = false) : m_swapped(headerSwapped) {}

    // One telecommand packet as it came in the SCM.
    void execute(const std::uint8_t* packet, std::size_t size);
    CommandListener* listener = nullptr;
    // The next `n` good commands are lost on board: neither counted nor executed.
    void dropNext(unsigned n) { m_drop += n; }

    std::uint16_t commandCount() const { return m_count; }
    std::uint8_t lastId() const { return m_lastId; }
    std::uint8_t lastSequence() const { return m_lastSeq; }
    unsigned rejected() const { return m_rejected; }
    std::uint8_t interfaceActive() const { return m_interfaces; }
    std::uint8_t sequenceRunning() const { return m_sequence; }

    // The housekeeping points that follow commanding: which one a mnemonic is (once, when a
    // packet's points are made), and its raw value.
    enum class Reported : std::uint8_t {
        CommandCount,
        LastId,
        LastSequence,
        InterfaceActive,
        SequenceRunning
    };
    static std::optional<Reported> reportedBy(std::string_view mnemonic);
    long reported(Reported point) const;
    // The same by mnemonic.
    std::optional<long> rawFor(std::string_view mnemonic) const;

  private:
    bool m_swapped;
    std::uint16_t m_count = 0;
    std::uint8_t m_lastId = 0;
    std::uint8_t m_lastSeq = 0;
    unsigned m_rejected = 0;
    unsigned m_drop = 0;
    std::uint8_t m_interfaces = 0xFF;
    std::uint8_t m_sequence = kNoSequence;
};

} // namespace orv::sim
