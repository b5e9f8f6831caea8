#pragma once
// The e-mail body of limit alerts: event texts that pass the operator's red/yellow/other
// selection are collected here, each prefixed by the spacecraft letter, until the supervisor
// sends and empties the body. The body has a fixed capacity; a line that would not fit is
// dropped until the body has been sent.

#include "app/Spacecraft.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace orv {

// What the operator asked to be mailed; set from the command panel's e-mail switch and the
// e-mail settings panel.
struct AlertSelection {
    bool enabled = false;
    bool red = true;
    bool yellow = true;
    bool other = false;
};

class AlertQueue {
  public:
    static constexpr std::size_t kBodyCapacity = 4096;

    // The e-mail filter: upper-cases the text and appends it, with the spacecraft prefix and a
    // CR LF, when it qualifies. Returns true when the line joined the body.
    bool QueueAlertText(std::string_view text, Spacecraft spacecraft);
    // Whether an upper-case text qualifies under the selection (the enable switch aside).
    static bool qualifies(std::string_view upperText, const AlertSelection& selection);

    AlertSelection& selection() { return m_selection; }
    const AlertSelection& selection() const { return m_selection; }
    std::string_view body() const { return std::string_view(m_body.data(), m_size); }
    bool empty() const { return m_size == 0; }
    void clearBody() { m_size = 0; }

  private:
    AlertSelection m_selection;
    std::array<char, kBodyCapacity> m_body{};
    std::size_t m_size = 0;
};

} // namespace orv
