#pragma once
// Nearly every callback ends by giving the command line the focus again, so that the operator
// can type on at once; and a few parts run a line as if the operator had typed it.

#include "rt/KeyCodes.h"

#include <string_view>

namespace orv {

class Services;

class CommandLineFocus {
  public:
    explicit CommandLineFocus(Services& services) : m_services(services) {}

    // Makes the command panel active with its command line as the active control, then fakes
    // one key press on it (ignored by the command line's key handling); 0 fakes none.
    void makeCommandLineActive(int keyCode = keys::AfterMenu);
    // Types the text into the command line and presses Enter, as an operator would.
    void executeCommandLine(std::string_view text);

  private:
    Services& m_services;
};

} // namespace orv
