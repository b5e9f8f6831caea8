#pragma once
// The command verification panel: every packet sent waits in its list until the unit's
// housekeeping reports it executed; the check removes what the report accounts for and warns
// about dropped and unexpected commands. Also the give-up of a message the MOC did not take.

#include "cmd/CommandReport.h"
#include "cmd/SentPacket.h"
#include "rt/UiEvent.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Commanding;
class Console;

class CommandVerification {
  public:
    static constexpr unsigned kWrapGuard = 65436;
    static constexpr int kEntriesInView = 8;

    CommandVerification(Console& console, Commanding& commanding)
        : m_console(console), m_commanding(commanding) {}

    // A message was sent: its packets join the list in order and become the last message.
    void addSentPackets(const std::vector<SentPacket>& packets);

    // The check, once per processing-unit housekeeping packet, with what that packet reported.
    int VerifyCommandCount(const CommandReport& report);
    int RemoveLastMessage();
    int ReturnSequenceCounts();
    int CVClear(const UiEvent& event);

    // Whether the start-up grace count was reached (warnings are withheld before); the link's
    // frame reception answers. Without an answer warnings are given.
    std::function<bool()> graceReached;
    // The e-mail alert body; nothing until e-mail alerts exist.
    std::function<void(std::string_view)> QueueAlertText;

  private:
    int list() const;
    void showCounts();
    void giveBackCounts();
    void warn(const std::string& text);
    std::string tail(const CommandReport& report) const;

    Console& m_console;
    Commanding& m_commanding;
};

} // namespace orv
