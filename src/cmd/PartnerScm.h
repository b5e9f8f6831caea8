#pragma once
// SCMs a partner GSE hands the console through the SCM server, and SCMs stored in scm/ that a
// send line names: checked, renumbered with the console's own counters and message number,
// scanned for hazardous commands and forwarded on the command link; a partner's store request
// is written to scm/ instead. The partner is answered with 69-byte replies, and after a send the
// MOC's success ARR is handed on to it.

#include "cmd/PartnerReply.h"
#include "cmd/SentPacket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class ArrHandler;
class CommandDecoder;
class CommandLinkPort;
class CommandVerification;
class Commanding;
class LineInterpreter;
class PartnerLink;
class ScmAssembler;
class ScmHeaderPanel;
class Services;

class PartnerScm {
  public:
    static constexpr std::size_t kScmMax = 110000;
    static constexpr std::size_t kHeaderSize = 133;
    static constexpr std::size_t kStoredPacketMax = 1081;
    static constexpr int kPartnerReplyMs = 5000;
    static constexpr int kStoredReplyMs = 2000;
    static constexpr int kForwardWriteMs = 5000;
    static constexpr int kStoredWriteMs = 3000;

    // Interpreter status of a send line.
    enum SendStatus { NotOpened = 0, Opened = 1, ChosenInDialog = 3 };

    // The collaborators: where the counters are shown and the message number comes from, the
    // hazard scan, the command link, the ARR wait, the verification list, the .svc file, the
    // script state and the partner's connection.
    struct Road {
        ScmHeaderPanel& header;
        CommandDecoder& decoder;
        CommandLinkPort& link;
        ArrHandler& arr;
        CommandVerification& verification;
        ScmAssembler& assembler;
        LineInterpreter& interpreter;
        PartnerLink& partner;
    };

    PartnerScm(Services& services, Commanding& commanding, Road road);

    // One complete SCM collected by the SCM server.
    void ForwardPartnerScm(const std::uint8_t* scm, std::size_t size);
    // The send keyword: the raw line "send NAME". Returns the interpreter status.
    int SendStoredScm(std::string_view line);
    // The file a dialog chose for the last send line, as the event log echoes it.
    const std::string& chosenFile() const { return m_file; }

    // A success ARR came from the MOC: a partner waiting for it gets it unchanged.
    void arrSucceeded(const std::uint8_t* arr);
    // The current partner disconnected: no ARR goes to whoever comes next.
    void partnerGone() { m_partnerWaiting = false; }
    bool partnerWaiting() const { return m_partnerWaiting; }

    // The bytes of the SCM's command text (offsets 100-131) with every blank removed.
    static std::string commandText(const std::uint8_t* scm, std::size_t size);

  private:
    enum class Prepared { Ready, BadChecksum, TooLong, Malformed };
    // What the walk over the packets does: only checks them (a store request), checks and
    // prepares them (a partner SCM), or prepares them under the packet-size rule (a stored SCM).
    enum class Walk { CheckOnly, PrepareForwarded, PrepareStored };

    // The SCM becomes the one handled; its first bytes are kept as they came, for the replies.
    void take(const std::uint8_t* scm, std::size_t size);
    Prepared walkPackets(Walk walk);
    int scanForHazards();
    void send(int writeTimeoutMs);
    void reply(std::string_view code, int timeoutMs);
    // Logs the text in red, answers the partner with the code, gives back the counts the
    // packets took, forgets the partner's wait and gives up the partner lock.
    void refuse(const std::string& text, std::string_view code, int timeoutMs);
    void giveBackCounts();
    void letPartnerGo();
    void forward(const std::string& text);
    // A partner's packets that are not right refuse its SCM: true when they did.
    bool refusedForPackets(Prepared prepared, const std::string& badChecksumText);
    void store(const std::string& text);
    // The file a send line names in scm/: empty when none is there (or none is named), nullopt
    // when the name is not a plain file name.
    std::optional<std::string> storedPath(std::string_view line) const;
    void makeCommandLineActive();

    Services& m_services;
    Commanding& m_commanding;
    Road m_road;
    std::vector<std::uint8_t> m_scm; // the SCM being handled, prepared in place
    std::array<std::uint8_t, kHeaderSize + 6> m_received{};
    std::size_t m_receivedSize = 0;
    std::size_t m_packetsEnd = kHeaderSize;
    std::vector<SentPacket> m_pending;
    std::vector<std::uint8_t> m_scratch;
    bool m_countsTaken = false;
    bool m_partnerWaiting = false;
    std::string m_file;
};

} // namespace orv
