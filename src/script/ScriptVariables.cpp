/*
 * Keeps script variables in the rows of a list control, which is their only store: the row's text
 * holds the name and the shown digits, its value the number. Let() adds or replaces a row, Free()
 * and EditVar() remove one, and value() reads the number. All look a name up through find(), which
 * depends on the " = " that Let() writes between name and digits, so that format must stay the
 * same in both.
 */
#include "script/ScriptVariables.h"

#include "app/Services.h"
#include "db/Databases.h"
#include "ui/panels/Cmdbox.h"

#include <cstdio>
#include <cstdlib>

namespace orv {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

constexpr auto kList = ui::SCRIPT::VAR_LIST;

} // namespace

int ScriptVariables::count() const {
    // With the panel not loaded there are no variables, and find() reports none instead of reading
    // the list.
    if (!m_services.isLoaded(ui::PanelId::SCRIPT)) return 0;
    return m_services.ui().GetNumListItems(kList);
}

// The variable whose name is the item text before " = " (or, for free, before the first
// blank), compared ignoring letter case; -1 when none.
int ScriptVariables::find(std::string_view name, bool upToBlank) const {
    const UserInterface& ui = m_services.ui();
    const int n = count();
    for (int i = 0; i < n; ++i) {
        std::string_view text = ui.GetLabelFromIndex(kList, i);
        // A row without the separator is compared as a whole, since substr() takes everything up
        // to npos.
        auto end = upToBlank ? text.find(' ') : text.find(" = ");
        if (equalsNoCase(text.substr(0, end), name)) return i;
    }
    return -1;
}

std::optional<double> ScriptVariables::value(std::string_view name) const {
    int i = find(name, false);
    if (i < 0) return std::nullopt;
    return m_services.ui().GetValueFromIndex(kList, i);
}

bool ScriptVariables::Let(std::string_view squeezed) {
    auto equals = squeezed.find('=');
    auto let = squeezed.find("let");
    // The "=" must come after "let", or the length computed below would wrap around. In
    // "letvolt=3" it stands at 7, which leaves the four characters "volt".
    if (equals == std::string_view::npos || let == std::string_view::npos || equals < let + 3)
        return false;
    std::string_view name = squeezed.substr(let + 3, equals - let - 3);
    std::string valueText(squeezed.substr(equals + 1));
    double value = 0;
    char digits[64];
    // A first character past "@", such as a letter, means a name to look up in the databases. The
    // cast keeps bytes above 127 from comparing as negative. The row shows two decimals while its
    // value keeps the full number.
    if (!valueText.empty() && static_cast<unsigned char>(valueText[0]) > 64) {
        value = m_services.databases().GetCurrentValue(valueText);
        if (value == Databases::kNoSuchValue) return false;
        std::snprintf(digits, sizeof digits, "%.2f", value);
    } else if (!valueText.empty() &&
               (valueText[0] == '+' || valueText[0] == '-' || valueText[0] == '.' ||
                (valueText[0] >= '0' && valueText[0] <= '9'))) {
        // Without a "." the number is read as an integer with its base taken from the prefix:
        // "0x10" is 16, "010" is 8, and "1e3" stops at 1. With a "." it is read as a decimal
        // number.
        value = valueText.find('.') != std::string::npos
                    ? std::strtod(valueText.c_str(), nullptr)
                    : double(std::strtol(valueText.c_str(), nullptr, 0));
        std::snprintf(digits, sizeof digits, "%.3f", value);
    } else {
        return false;
    }
    m_text.assign(name);
    m_text += " = ";
    m_text += digits;
    UserInterface& ui = m_services.ui();
    // A variable set again keeps its row; a new one goes to the top of the list.
    int existing = find(name, false);
    if (existing >= 0)
        ui.ReplaceListItem(kList, existing, m_text, value);
    else
        ui.InsertListItem(kList, 0, m_text, value);
    return true;
}

bool ScriptVariables::Free(std::string_view squeezed) {
    auto free = squeezed.find("free");
    if (free == std::string_view::npos) return false;
    int i = find(squeezed.substr(free + 4), true);
    if (i < 0) return false;
    m_services.ui().DeleteListItem(kList, i, 1);
    return true;
}

int ScriptVariables::EditVar(const UiEvent& event) {
    if (event.kind != EventKind::LeftDoubleClick) return 0;
    UserInterface& ui = m_services.ui();
    int i = ui.GetCtrlIndex(kList);
    if (i < 0 || i >= count()) return 0;
    // Copied, because the text is still needed for the log after the row is deleted.
    std::string text = ui.GetLabelFromIndex(kList, i);
    if (event.data2 > kRemoveFromX) {
        ui.DeleteListItem(kList, i, 1);
        m_services.LogEvent("REMOVED LOCAL VARIABLE: " + text, colors::Yellow);
        return 0;
    }
    std::string answer = m_services.dialogs().PromptPopup(
        "Variable Editor", text + "\nEnter new value.", kAnswerChars);
    // An empty answer leaves the variable unchanged.
    if (!answer.empty()) {
        // The name and "= " are kept and the answer follows as typed: "volt = 3.000" answered with
        // 5 becomes "volt = 5". An answer that does not begin with a number is still shown, but
        // its value is 0.
        auto at = text.find("= ");
        std::string edited =
            (at == std::string::npos ? text + "= " : text.substr(0, at + 2)) + answer;
        ui.ReplaceListItem(kList, i, edited, std::strtod(answer.c_str(), nullptr));
    }
    m_services.focus().makeCommandLineActive();
    return 0;
}

} // namespace orv
