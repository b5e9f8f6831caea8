#pragma once
// The script variables: the list of the script panel, one item per variable, its text
// "name = value" and its value. Scripts and typed lines share them; `let` sets one, `free`
// deletes one, and a double click edits or removes one (EditVar).

#include "rt/UiEvent.h"

#include <optional>
#include <string>
#include <string_view>

namespace orv {

class Services;

class ScriptVariables {
  public:
    // A double click beyond this panel position removes the variable.
    static constexpr int kRemoveFromX = 264;
    static constexpr int kAnswerChars = 99;

    explicit ScriptVariables(Services& services) : m_services(services) {}

    // `let name = value`; false when the line is not recognised.
    bool Let(std::string_view squeezed);
    // `free name`; false when there is no such variable.
    bool Free(std::string_view squeezed);
    int EditVar(const UiEvent& event);

    // The value of the variable of that name (letter case ignored).
    std::optional<double> value(std::string_view name) const;
    int count() const;

  private:
    int find(std::string_view name, bool upToBlank) const;

    Services& m_services;
    std::string m_text;
};

} // namespace orv
