#pragma once
// The command verification panel: every packet sent waits in its list until the unit's
// housekeeping reports it executed; the check removes what the report accounts for and warns
// about dropped and unexpected commands. Also the give-up of a message the MOC did not take.

#include "cmd/CommandReport.h"
#include "cmd/SentPacket.h"
#include "rt/Subscribers.h"
#include "rt/UiEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Commanding;
class ScmHeaderPanel;
class Services;
class TelemetryGrace;

class CommandVerification {
  public:
    static constexpr unsigned kWrapGuard = 65436;
    static constexpr int kEntriesInView = 8;

    CommandVerification(Services& services, Commanding& commanding, ScmHeaderPanel& header,
                        const TelemetryGrace& grace)
        : m_services(services), m_commanding(commanding), m_header(header), m_grace(grace) {}

    // A message was sent: its packets join the list in order and become the last message.
    void addSentPackets(const std::vector<SentPacket>& packets);

    // The check, once per processing-unit housekeeping packet, with what that packet reported.
    int VerifyCommandCount(const CommandReport& report);
    int RemoveLastMessage();
    int ReturnSequenceCounts();
    int CVClear(const UiEvent& event);

    // The sequence byte housekeeping reports for the latest command, extended to 14 bits on the
    // stream of the counter that command used, and the part above the byte.
    int extendSequence(int sequenceByte, unsigned commandCount);
    int currentWrapOffset() const;

    // Every warning given (they are withheld until the start-up grace count is reached), for the
    // e-mail alert body.
    Subscribers<std::string_view> warningGiven;

  private:
    bool listShown() const;
    void showCounts();
    void giveBackCounts();
    void warn(const std::string& text);
    std::string tail(const CommandReport& report) const;

    Services& m_services;
    Commanding& m_commanding;
    ScmHeaderPanel& m_header;
    const TelemetryGrace& m_grace;
};

} // namespace orv
