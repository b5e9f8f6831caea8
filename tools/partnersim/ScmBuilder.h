#pragma once
// The partner simulator's SCMs: telecommand packets built from the command database's rows, in
// an SCM with a full 133-byte MOC control header, and the faults a test asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {
class CommandDatabase;
}

namespace orv::partnersim {

struct ScmRequest {
    std::vector<std::string> commands; // "NAME [PARAMETER...]", one packet each
    bool secondaryHeader = false;
    std::string enableTime = "0000000000000";
    std::string storeName; // not empty: a store request under this name
    std::string number = "0042";
    int badChecksumPacket = 0;   // 1-based; 0: every checksum right
    bool exchangeHeader = false; // configuration line 11: header words exchanged
    std::string lengthField;     // not empty: announced instead of the true length
    std::size_t padDataTo = 0;   // data bytes of the first packet are padded to this many
};

// The packet bytes a command name gives (its APID first, then the data bytes), or nullopt with
// a message when the name is unknown.
std::optional<std::vector<std::uint8_t>>
commandBytes(const CommandDatabase& db, const std::string& command, std::string& error);

// One telecommand packet of the request's kind around the command's bytes (checksum right).
std::vector<std::uint8_t> buildPacket(const std::vector<std::uint8_t>& command,
                                      bool secondaryHeader);
// The 133-byte header of the request before the packets, which follow it unchanged.
std::vector<std::uint8_t> wrapPackets(const std::vector<std::uint8_t>& packets, int count,
                                      const std::string& commandText, const ScmRequest& request);

// The whole SCM, or nullopt with a message.
std::optional<std::vector<std::uint8_t>> buildScm(const CommandDatabase& db,
                                                  const ScmRequest& request, std::string& error);

} // namespace orv::partnersim
