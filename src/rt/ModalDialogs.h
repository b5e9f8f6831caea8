#pragma once
// Wraps the dialogs so that the console knows when a popup is open. While one is open the held
// sources (ticks, the command link) run nothing; their bytes wait in their sockets and are handled
// once the popup closes. The telemetry road runs on.

#include "rt/Dialogs.h"
#include "rt/EventGate.h"

namespace orv {

class ModalDialogs {
  public:
    ModalDialogs(Dialogs& impl, EventGate& gate) : m_impl(impl), m_gate(gate) {}

    void MessagePopup(std::string_view title, std::string_view text);
    bool ConfirmPopup(std::string_view title, std::string_view text);
    std::string PromptPopup(std::string_view title, std::string_view text, int maxLength);
    FileSelection FileSelectPopup(std::string_view directory, std::string_view pattern,
                                  std::string_view title, bool save = false,
                                  std::string_view suggestedName = {});
    bool PrintPanel(int panel, std::string_view title);

    bool modal() const { return m_gate.closed(); }
    Dialogs& impl() { return m_impl; }

  private:
    template <class F> auto gated(F&& f);
    Dialogs& m_impl;
    EventGate& m_gate;
};

} // namespace orv
