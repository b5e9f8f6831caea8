#include "main/HeadlessHarness.h"

#include "app/Console.h"
#include "main/HeadlessDialogs.h"

#include <QtCore/QTimer>
#include <sstream>

namespace orv {

namespace {
std::string valueText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}
} // namespace

HeadlessHarness::HeadlessHarness(Console& console, HeadlessDialogs& dialogs, std::FILE* out)
    : m_console(console), m_dialogs(dialogs), m_out(out) {}

void HeadlessHarness::addLine(std::string line) {
    m_lines.push_back(std::move(line));
    schedule(0);
}

void HeadlessHarness::endOfInput() {
    m_inputEnded = true;
    schedule(0);
}

void HeadlessHarness::schedule(int delayMs) {
    if (m_scheduled || m_done) return;
    m_scheduled = true;
    QTimer::singleShot(delayMs, [this] {
        m_scheduled = false;
        m_sleeping = false;
        pump();
    });
}

void HeadlessHarness::pump() {
    if (m_done || m_sleeping) return;
    if (m_console.finished()) {
        quit();
        return;
    }
    if (m_lines.empty()) {
        if (m_inputEnded) quit();
        return;
    }
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    if (line.rfind(":sleep", 0) == 0) {
        int ms = std::atoi(line.c_str() + 6);
        m_sleeping = true;
        m_scheduled = true;
        QTimer::singleShot(ms > 0 ? ms : 0, [this] {
            m_scheduled = false;
            m_sleeping = false;
            pump();
        });
        return;
    }
    if (!execute(line))
        std::fprintf(stderr, "orvalet-headless: not understood: %s\n", line.c_str());
    std::fflush(m_out);
    // Let sockets and timers run between two actions, as they would between two keystrokes.
    schedule(0);
}

bool HeadlessHarness::execute(const std::string& line) {
    if (line.empty() || line[0] != ':') {
        m_console.executeCommandLine(line);
        return true;
    }
    std::istringstream in(line);
    std::string verb, a, b;
    in >> verb;
    if (verb == ":answer") {
        std::string rest = line.size() > 8 ? line.substr(8) : std::string();
        m_dialogs.queueAnswer(rest);
        return true;
    }
    if (verb == ":key") return in >> a && key(a);
    if (verb == ":switch")
        return in >> a >> b && (b == "on" || b == "off") && setSwitch(a, b == "on");
    if (verb == ":click") return in >> a >> b && click(a, b);
    if (verb == ":rclick") {
        int y = 0, x = 0;
        if (!(in >> a >> b)) return false;
        in >> y >> x;
        return rightClick(a, b, y, x);
    }
    if (verb == ":dclick" || verb == ":close") {
        int y = 0, x = 0;
        if (!(in >> a)) return false;
        in >> y >> x;
        int panel = m_console.ui().findPanel(a);
        if (panel < 0) return false;
        EventKind kind = verb == ":close" ? EventKind::Close : EventKind::LeftDoubleClick;
        m_console.ui().firePanelEvent(UiEvent{panel, -1, kind, y, x});
        return true;
    }
    if (verb == ":menu") {
        int item = 0;
        return in >> a >> item && menu(a, item);
    }
    if (verb == ":tick") {
        int n = 1;
        in >> n;
        for (int i = 0; i < n && !m_console.finished(); ++i) {
            if (!m_console.gate().closed()) m_console.Tick();
        }
        return true;
    }
    if (verb == ":show") {
        if (!(in >> a)) return false;
        in >> b;
        return show(a, b);
    }
    if (extraVerb) {
        std::string rest;
        std::getline(in >> std::ws, rest);
        if (extraVerb(verb, rest)) return true;
        in.clear();
    }
    if (verb == ":quit") {
        if (!m_console.finished())
            m_console.ui().firePanelEvent(
                UiEvent{m_console.panel(ui::PanelId::MAIN), -1, EventKind::Close, 0, 0});
        quit();
        return true;
    }
    return false;
}

bool HeadlessHarness::key(const std::string& name) {
    int code = name == "enter" ? keys::Enter
               : name == "esc" ? keys::Escape
               : name == "up"  ? keys::Up
               : name == "f12" ? keys::F12
                               : 0;
    if (code == 0) return false;
    int cmd = m_console.panel(ui::PanelId::CMDPANEL);
    m_console.ui().SetActivePanel(cmd);
    m_console.ui().SetActiveCtrl(cmd, ui::CMDPANEL::CMD_LINE);
    m_console.ui().FakeKeystroke(code);
    return true;
}

bool HeadlessHarness::setSwitch(const std::string& name, bool on) {
    struct Target {
        const char* name;
        ui::PanelId panel;
        int control;
    };
    static const Target targets[] = {
        {"tlm", ui::PanelId::STATUS, ui::STATUS::TLM_SWITCH},
        {"cmd", ui::PanelId::STATUS, ui::STATUS::CMD_SWITCH},
        {"rec", ui::PanelId::STATUS, ui::STATUS::REC_SWITCH},
        {"tserv", ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::TSERV_SWITCH},
        {"sserv", ui::PanelId::RELAY_SERVERS, ui::RELAY_SERVERS::SSERV_SWITCH},
        {"email", ui::PanelId::CMDPANEL, ui::CMDPANEL::EMAIL_SWITCH},
    };
    for (const Target& t : targets) {
        if (name != t.name) continue;
        int panel = m_console.panel(t.panel);
        m_console.ui().SetCtrlVal(panel, t.control, on ? 1.0 : 0.0);
        m_console.ui().fireControlEvent(UiEvent{panel, t.control, EventKind::Commit, 0, 0});
        return true;
    }
    return false;
}

bool HeadlessHarness::click(const std::string& panelName, const std::string& controlName) {
    UserInterface& ui = m_console.ui();
    int panel = ui.findPanel(panelName);
    int control = ui.findControl(panel, controlName);
    if (control < 0) return false;
    // A click on a switch flips it, as it would under the mouse.
    if (ui.control(panel, control).kind == ControlKind::Switch)
        ui.SetCtrlVal(panel, control, ui.GetCtrlNumber(panel, control) != 0 ? 0.0 : 1.0);
    ui.fireControlEvent(UiEvent{panel, control, EventKind::Commit, 0, 0});
    return true;
}

bool HeadlessHarness::rightClick(const std::string& panelName, const std::string& controlName,
                                 int y, int x) {
    UserInterface& ui = m_console.ui();
    int panel = ui.findPanel(panelName);
    if (panel < 0) return false;
    if (controlName == "-") {
        ui.firePanelEvent(UiEvent{panel, -1, EventKind::RightClick, y, x});
        return true;
    }
    int control = ui.findControl(panel, controlName);
    if (control < 0) return false;
    ui.fireControlEvent(UiEvent{panel, control, EventKind::RightClick, y, x});
    return true;
}

bool HeadlessHarness::menu(const std::string& callback, int item) {
    int main = m_console.panel(ui::PanelId::MAIN);
    const MenuItem* mi = m_console.ui().findMenuItem(main, callback, item);
    if (mi) {
        m_console.ui().fireMenuItem(main, *mi);
        return true;
    }
    int id = m_console.callbacks().menuCallbackId(callback);
    if (id < 0) return false;
    m_console.callbacks().invokeMenu(id, item);
    return true;
}

bool HeadlessHarness::show(const std::string& panelName, const std::string& controlName) {
    UserInterface& ui = m_console.ui();
    int panel = ui.findPanel(panelName);
    if (panel < 0) return false;
    if (!controlName.empty()) {
        int control = ui.findControl(panel, controlName);
        if (control < 0) return false;
        showControl(panel, control);
        return true;
    }
    const Panel& p = ui.panel(panel);
    static const char* states[] = {"normal", "minimized", "maximized"};
    std::fprintf(m_out,
                 "SHOW %s - %s visible=%d top=%d left=%d width=%d height=%d state=%s bg=%s\n",
                 p.name.c_str(), HeadlessDialogs::quoted(p.title).c_str(), p.visible ? 1 : 0, p.top,
                 p.left, p.width, p.height, states[int(p.state)], rgbHex(p.backColor).c_str());
    for (std::size_t c = 0; c < p.controls.size(); ++c)
        showControl(panel, int(c));
    return true;
}

void HeadlessHarness::showControl(int panel, int control) {
    const Panel& p = m_console.ui().panel(panel);
    const Control& c = p.controls[control];
    std::string value;
    switch (c.kind) {
    case ControlKind::String:
    case ControlKind::TextMessage:
    case ControlKind::Button:
        value = HeadlessDialogs::quoted(c.text);
        break;
    case ControlKind::List:
        value = "items=" + std::to_string(c.items.size());
        break;
    case ControlKind::TextBox:
        value = "lines=" + std::to_string(c.lines.size());
        break;
    default:
        value = valueText(c.number);
        break;
    }
    std::fprintf(m_out, "SHOW %s %s %s fg=%s bg=%s bold=%d visible=%d dimmed=%d\n", p.name.c_str(),
                 c.name.c_str(), value.c_str(), rgbHex(c.textColor).c_str(),
                 rgbHex(c.backColor).c_str(), c.bold ? 1 : 0, c.visible ? 1 : 0, c.dimmed ? 1 : 0);
    auto line = [&](std::size_t i, std::string_view text) {
        ColoredText ct = splitColorEscape(text);
        std::fprintf(m_out, "SHOW %s %s[%zu] %s fg=%s\n", p.name.c_str(), c.name.c_str(), i,
                     HeadlessDialogs::quoted(ct.text).c_str(),
                     rgbHex(ct.hasColor ? ct.color : c.textColor).c_str());
    };
    if (c.kind == ControlKind::List)
        for (std::size_t i = 0; i < c.items.size(); ++i)
            line(i, c.items[i].label);
    if (c.kind == ControlKind::TextBox)
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            line(i, c.lines[i]);
}

void HeadlessHarness::quit() {
    if (m_done) return;
    m_done = true;
    std::fflush(m_out);
    if (onDone) onDone(m_console.exitStatus());
}

} // namespace orv
