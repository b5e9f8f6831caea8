/*
 * Checks a telecommand packet and applies it to the small state that housekeeping reports.
 * execute() rejects a bad checksum first, then uses up pending drops, then counts the command,
 * tells the listener and carries out its effect. Housekeeping reads the result through reported(),
 * with mnemonics resolved by reportedBy().
 */
#include "tools/mocsim/InstrumentCommands.h"

namespace orv::sim {

void InstrumentCommands::execute(const std::uint8_t* p, std::size_t size) {
    // Shorter packets are ignored, neither counted nor rejected; this also covers the fixed header
    // reads below.
    if (size < 7) return;
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += p[i];
    // When exchanged, 0x1A05 arrives as 05 1A. The checksum is unaffected, as a sum ignores byte
    // order.
    std::uint8_t b0 = m_swapped ? p[1] : p[0], b1 = m_swapped ? p[0] : p[1];
    std::uint8_t b3 = m_swapped ? p[2] : p[3];
    unsigned apid = ((b0 << 8) | b1) & 0x7FF;
    bool secondary = (b0 & 0x08) != 0;
    std::size_t fcAt = secondary ? 13 : 7;
    // The parameters point into the caller's packet, so a listener that wants them later must copy
    // them.
    ExecutedCommand told{apid, fcAt < size ? p[fcAt] : std::uint8_t(0),
                         fcAt + 1 < size ? p + fcAt + 1 : nullptr,
                         fcAt + 1 < size ? size - fcAt - 1 : 0, b3};
    if (sum % 256 != 0) {
        ++m_rejected;
        if (listener) listener->commandRejected(told);
        return;
    }
    // Tested after the checksum, so rejected packets don't use up drops; the listener isn't told
    // of a drop.
    if (m_drop > 0) {
        --m_drop;
        return;
    }
    ++m_count;
    // APID bit 8 moves to bit 7 above the low seven bits: 0x205 gives 5, 0x310 gives 0x90.
    m_lastId = std::uint8_t((b0 & 1) * 128 + (b1 & 0x7F));
    m_lastSeq = b3;
    // At this point the count is new, but interfaces and sequence still hold their state before
    // the command.
    if (listener) listener->commandExecuted(told);
    if (fcAt >= size) return;
    std::uint8_t fc = p[fcAt];
    std::uint8_t parameter = fcAt + 1 < size ? p[fcAt + 1] : 0;
    auto power = [&](int bit) {
        if (fc == 1) m_interfaces = std::uint8_t(m_interfaces | (1u << bit));
        if (fc == 2) m_interfaces = std::uint8_t(m_interfaces & ~(1u << bit));
    };
    switch (apid) {
    case 0x203: // stored sequences
        if (fc == 1) m_sequence = parameter;
        if (fc == 2) m_sequence = kNoSequence;
        break;
    case 0x205:
        power(0);
        break; // magnetometer
    case 0x210:
        power(2);
        break; // electron analyzer
    case 0x220:
        power(1);
        break; // upstream telescope
    default:
        break;
    }
}

std::optional<InstrumentCommands::Reported> InstrumentCommands::reportedBy(std::string_view name) {
    if (name == "ICommandCount") return Reported::CommandCount;
    if (name == "ICommandLastID") return Reported::LastId;
    if (name == "ICommandLastSeq") return Reported::LastSequence;
    if (name == "InterfaceActive") return Reported::InterfaceActive;
    if (name == "ICmdSeqRunning") return Reported::SequenceRunning;
    return std::nullopt;
}

long InstrumentCommands::reported(Reported point) const {
    switch (point) {
    case Reported::CommandCount:
        return m_count;
    case Reported::LastId:
        return m_lastId;
    case Reported::LastSequence:
        return m_lastSeq;
    case Reported::InterfaceActive:
        return m_interfaces;
    case Reported::SequenceRunning:
        return m_sequence;
    }
    return 0;
}

// An empty result means the mnemonic doesn't follow commanding, which differs from a reported 0.
std::optional<long> InstrumentCommands::rawFor(std::string_view name) const {
    if (const auto point = reportedBy(name)) return reported(*point);
    return std::nullopt;
}

} // namespace orv::sim
