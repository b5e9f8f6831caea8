/*
 * Keeps sixteen command lines in the panel's fields, runs one when its button is pressed and reads
 * or writes them as a text file with one line per field. The fields themselves are the only store:
 * load fills them, CommandPanel reads the one beside the button, and CommandStr writes them all
 * out after an edit.
 */
#include "ui/QuickCommandPanel.h"

#include "app/Services.h"
#include "ui/panels/Orval.h"

#include <filesystem>
#include <fstream>

namespace orv {

namespace {
namespace Q = ui::QUICKCMD;
// Index i here and in kRunButtons means the same row, so both lists must keep the same order:
// RUN_3 is found at index 2, which gives CMD_3.
constexpr ui::Ctrl<ui::PanelId::QUICKCMD> kFieldControls[QuickCommandPanel::kFields] = {
    Q::CMD_1, Q::CMD_2,  Q::CMD_3,  Q::CMD_4,  Q::CMD_5,  Q::CMD_6,  Q::CMD_7,  Q::CMD_8,
    Q::CMD_9, Q::CMD_10, Q::CMD_11, Q::CMD_12, Q::CMD_13, Q::CMD_14, Q::CMD_15, Q::CMD_16};
constexpr int kRunButtons[QuickCommandPanel::kFields] = {
    Q::RUN_1, Q::RUN_2,  Q::RUN_3,  Q::RUN_4,  Q::RUN_5,  Q::RUN_6,  Q::RUN_7,  Q::RUN_8,
    Q::RUN_9, Q::RUN_10, Q::RUN_11, Q::RUN_12, Q::RUN_13, Q::RUN_14, Q::RUN_15, Q::RUN_16};
constexpr const char* kTitle = "Command Button File";

// For example, "cfg/a.txt" gives "a.txt"; both kinds of slash count, and a path without one is
// returned whole.
std::string afterLastSeparator(const std::string& path) {
    auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}
} // namespace

void QuickCommandPanel::registerCallbacks() {
    CallbackRegistry& r = m_services.callbacks();
    r.addControlCallback("CommandPanel", [this](const UiEvent& e) { return CommandPanel(e); });
    r.addControlCallback("CommandStr", [this](const UiEvent& e) { return CommandStr(e); });
}

// The field must lie in 0 to kFields - 1; it is not checked here.
ui::Ctrl<ui::PanelId::QUICKCMD> QuickCommandPanel::fieldControl(int field) const {
    return kFieldControls[field];
}

int QuickCommandPanel::fieldOfButton(int control) const {
    for (int i = 0; i < kFields; ++i)
        if (kRunButtons[i] == control) return i;
    return -1;
}

void QuickCommandPanel::setTitleFromPath(const std::string& path) {
    m_services.ui().SetPanelAttribute(m_services.panel(ui::PanelId::QUICKCMD), PanelAttr::Title,
                                      "COMMAND FILE: " + afterLastSeparator(path));
}

bool QuickCommandPanel::load(const std::string& path) {
    std::ifstream in(m_services.path(path), std::ios::binary);
    // Leaves before the title or any field changes, so a failed load keeps what was shown.
    if (!in) return false;
    setTitleFromPath(path);
    UserInterface& ui = m_services.ui();
    std::string line;
    for (int i = 0; i < kFields; ++i) {
        // A file with fewer than sixteen lines blanks the remaining fields instead of leaving old
        // commands in them.
        if (!std::getline(in, line)) line.clear();
        // The file is opened in binary mode, so a CRLF line end leaves its '\r' on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ui.SetCtrlVal(fieldControl(i), line);
    }
    return true;
}

int QuickCommandPanel::CommandPanel(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    int field = fieldOfButton(event.control);
    if (field < 0) return 0;
    // At most the first 1023 characters of the field are run.
    std::string text = m_services.ui().GetCtrlString(fieldControl(field)).substr(0, 1023);
    m_services.focus().executeCommandLine(text);
    return 0;
}

int QuickCommandPanel::CommandStr(const UiEvent& event) {
    if (event.kind != EventKind::Commit) return 0;
    UserInterface& ui = m_services.ui();
    ModalDialogs& d = m_services.dialogs();
    int panel = m_services.panel(ui::PanelId::QUICKCMD);
    if (!d.ConfirmPopup(kTitle, "Save a new configuration file?")) {
        ui.SetPanelAttribute(panel, PanelAttr::Title, "COMMAND FILE: Changed,not saved");
        m_services.focus().makeCommandLineActive(0);
        return 0;
    }
    std::string name = d.PromptPopup(kTitle, "Name of file to save?", 260);
    std::string path = "cfg/" + name;
    std::string full = m_services.path(path);
    std::error_code ec;
    // With the error_code, a failing lookup counts as "not there" instead of throwing.
    if (!name.empty() && std::filesystem::exists(full, ec) &&
        !d.ConfirmPopup(kTitle, "File exists, overwrite?"))
        return 0;
    if (!name.empty()) {
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        for (int i = 0; out && i < kFields; ++i)
            out << ui.GetCtrlString(fieldControl(i)) << '\n';
    }
    setTitleFromPath(path);
    m_services.focus().makeCommandLineActive(0);
    return 0;
}

} // namespace orv
