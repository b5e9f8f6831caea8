/*
 * Runs an operator script against a console through its user interface, one line per turn of the
 * Qt event loop. Lines are queued by addLine; schedule arms a zero timer, pump takes one line,
 * execute acts on it, and pump schedules the next. While a wait is active or a dialog is held
 * nothing is scheduled, so whatever ends that state must call schedule again: waitEnded for waits,
 * the released callback for dialogs. The run ends through quit, which reports the exit status
 * once.
 */
#include "main/HeadlessHarness.h"

#include "console/Console.h"
#include "main/HeadlessDialogs.h"
#include "main/HeadlessInput.h"
#include "main/HeadlessShow.h"
#include "main/HeadlessText.h"
#include "main/HeadlessWait.h"
#include "ui/panels/Cmdbox.h"
#include "ui/panels/Orval.h"
#include "ui/panels/Sep.h"

#include <QtCore/QTimer>
#include <charconv>

namespace orv {

namespace {

// The whole word must be a number: "12x" fails because parsing stops at the x, though value has by
// then become 12. An empty or overflowing word leaves value as it was.
bool parseInt(std::string_view word, int& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

// A number that may be left out: `fallback` when absent, 0 when not a number.
int numberOr(std::string_view word, int fallback) {
    int n = 0;
    if (word.empty()) return fallback;
    return parseInt(word, n) ? n : 0;
}

// An optional time-out in milliseconds, last on the line.
bool timeOut(ScriptWords& words, int& ms) {
    // The default is stored first and stays when the word is missing. A negative number or a
    // further word after the time-out makes the line fail.
    std::string_view w = words.next();
    ms = HeadlessHarness::kDefaultWaitMs;
    return (w.empty() || (parseInt(w, ms) && ms >= 0)) && words.atEnd();
}

} // namespace

HeadlessHarness::HeadlessHarness(Console& console, HeadlessDialogs& dialogs, std::FILE* out)
    : m_console(console), m_dialogs(dialogs), m_out(out),
      m_wait(std::make_shared<HeadlessWait>(console.ui())) {
    // The listener holds a weak pointer, so a line logged after the harness has gone finds no wait
    // object and is ignored.
    console.eventLog().addListener(
        [wait = std::weak_ptr<HeadlessWait>(m_wait)](Rgb, std::string_view line) {
            if (auto w = wait.lock()) w->logged(line);
        });
    // A dialog held open by a socket's or a tick's event leaves the script's lines waiting.
    dialogs.released = [this] { schedule(); };
    // A dialog is held only if a later line can release it; queued lines or the end of input mean
    // it should go on at once.
    dialogs.inputWaiting = [this] { return !m_lines.empty() || m_inputEnded; };
}

// Both callbacks capture this harness, and the dialogs object is only referenced here and may live
// longer.
HeadlessHarness::~HeadlessHarness() {
    m_dialogs.released = nullptr;
    m_dialogs.inputWaiting = nullptr;
}

void HeadlessHarness::addLine(std::string line) {
    m_lines.push_back(std::move(line));
    // A held dialog closes when the next line arrives; that line runs once it has closed.
    m_dialogs.release();
    // Does nothing while a dialog is held, since release() only asks its loop to stop and
    // holding() stays true until that loop has returned. The released callback then schedules
    // instead.
    schedule();
}

// An ended script still needs one more pump: that is where the empty queue together with this flag
// closes the console.
void HeadlessHarness::endOfInput() {
    m_inputEnded = true;
    m_dialogs.release();
    schedule();
}

// Keeps at most one timer pending, however many callers ask, so that lines run one at a time and
// in order.
void HeadlessHarness::schedule() {
    if (m_scheduled || m_done || m_wait->active() || m_dialogs.holding()) return;
    m_scheduled = true;
    QTimer::singleShot(0, [this] {
        m_scheduled = false;
        pump();
    });
}

void HeadlessHarness::pump() {
    // Checked again because other events may have run between arming the timer and this call, for
    // instance one that opened a dialog now being held.
    if (m_done || m_wait->active() || m_dialogs.holding()) return;
    // Once the console has finished, the lines still queued are dropped.
    if (m_console.finished()) {
        quit();
        return;
    }
    if (m_lines.empty()) {
        // The end of the script closes the console as :quit does, so its recording is written.
        if (m_inputEnded) {
            closeConsole();
            quit();
        }
        return;
    }
    std::string line = std::move(m_lines.front());
    // The line leaves the queue before it runs. If it opens a dialog to be held, inputWaiting
    // looks at the queue, and the line itself would otherwise count as waiting input and prevent
    // the hold.
    m_lines.pop_front();
    // A failed line is reported and the script goes on; only a timed-out wait ends the run early.
    if (!execute(line)) {
        if (m_refusal.empty())
            std::fprintf(stderr, "orvalet-headless: not understood: %s\n", line.c_str());
        else
            std::fprintf(stderr, "orvalet-headless: refused: %s (%s)\n", line.c_str(),
                         m_refusal.c_str());
    }
    std::fflush(m_out);
    // Let sockets and timers run between two actions, as they would between two keystrokes; a
    // wait goes on when it ends.
    schedule();
}

bool HeadlessHarness::execute(const std::string& line) {
    // Cleared for each line, so that false with an empty reason means "not understood" and with a
    // reason means "refused".
    m_refusal.clear();
    // Anything without a leading colon, an empty line included, goes to the console's command line
    // and counts as run whatever the console makes of it.
    if (line.empty() || line[0] != ':') {
        m_console.executeCommandLine(line);
        return true;
    }
    ScriptWords words(line);
    const std::string_view verb = words.next();
    if (verb == ":answer") {
        // ":answer" and one space take 8 characters, so ":answer yes" queues "yes" and further
        // spaces are kept. A bare ":answer" queues an empty answer.
        m_dialogs.queueAnswer(line.size() > 8 ? line.substr(8) : std::string());
        return true;
    }
    if (verb == ":hold") {
        m_dialogs.holdNext();
        return words.atEnd();
    }
    if (verb == ":sleep" || verb.rfind(":wait-", 0) == 0) return startWait(verb, line);
    if (verb == ":key") return key(words.next());
    if (verb == ":switch") {
        // Declarators in one declaration are initialised from left to right, so the words are
        // taken in the order written; the same holds for the pairs and triples below.
        std::string_view name = words.next(), position = words.next();
        return (position == "on" || position == "off") && setSwitch(name, position == "on");
    }
    if (verb == ":set") {
        std::string_view panel = words.next(), control = words.next();
        std::string_view value = words.rest();
        // A quoted value is the text between its quotes, so that any text can be typed.
        ScriptWords one(value);
        if (!value.empty() && value[0] == '"' && one.next().size() == value.size())
            return set(panel, control, unquoted(value));
        return !control.empty() && set(panel, control, value);
    }
    if (verb == ":click") {
        std::string_view panel = words.next(), control = words.next();
        return click(panel, control);
    }
    if (verb == ":rclick" || verb == ":lclick") {
        std::string_view panel = words.next(), control = words.next();
        if (control.empty()) return false;
        // The row comes before the column: after the control, "3 7" means y 3 and x 7.
        int y = numberOr(words.next(), 0);
        int x = numberOr(words.next(), 0);
        return pointerClick(verb == ":rclick" ? EventKind::RightClick : EventKind::LeftClick, panel,
                            control, y, x);
    }
    if (verb == ":dclick" || verb == ":close") {
        std::string_view name = words.next();
        if (name.empty()) return false;
        int y = numberOr(words.next(), 0);
        int x = numberOr(words.next(), 0);
        int panel = m_console.ui().findPanel(name);
        if (panel < 0) {
            m_refusal = "no panel " + std::string(name);
            return false;
        }
        EventKind kind = verb == ":close" ? EventKind::Close : EventKind::LeftDoubleClick;
        // Control -1 marks an event of the panel itself rather than of one of its controls.
        m_console.ui().firePanelEvent(UiEvent{panel, -1, kind, y, x});
        return true;
    }
    if (verb == ":menu") {
        std::string_view callback = words.next();
        int item = 0;
        // The item number is required, since an empty word does not parse.
        return parseInt(words.next(), item) && menu(callback, item);
    }
    if (verb == ":tick") {
        int n = numberOr(words.next(), 1);
        // Stops early when a tick finishes the console. A pass with the gate closed is counted but
        // does not tick, so ":tick 5" may tick fewer than five times; a count that is not a number
        // gives none.
        for (int i = 0; i < n && !m_console.finished(); ++i) {
            if (!m_console.gate().closed()) m_console.Tick();
        }
        return true;
    }
    if (verb == ":show") {
        std::string_view panel = words.next();
        return !panel.empty() && show(panel, words.next());
    }
    if (extraVerb) {
        // Asked after the verbs above but before :quit, so a front end that returns true for :quit
        // replaces it. On false the line falls through.
        if (extraVerb(std::string(verb), std::string(words.rest()))) return true;
    }
    if (verb == ":quit") {
        closeConsole();
        quit();
        return true;
    }
    return false;
}

bool HeadlessHarness::startWait(std::string_view verb, const std::string& line) {
    ScriptWords words(line);
    words.next();
    int ms = 0;
    // Builds the callback for a wait. It copies the line because the caller's string is gone by
    // the time the wait ends, and takes the limit as an argument because ms is not yet read here.
    auto ended = [this, line](int limit) {
        return [this, line, limit](bool happened) { waitEnded(happened, line, limit); };
    };
    if (verb == ":sleep") {
        ms = numberOr(words.next(), 0);
        m_wait->sleep(ms, ended(ms));
        return true;
    }
    if (verb == ":wait-log") {
        std::string_view text = words.next();
        if (text.empty() || !timeOut(words, ms)) return false;
        m_wait->forLogLine(unquoted(text), ms, ended(ms));
        return true;
    }
    if (verb == ":wait-show") {
        std::string_view panel = words.next(), control = words.next(), value = words.next();
        // Words are taken in order, so a value that is present means the panel and control are
        // too.
        if (value.empty() || !timeOut(words, ms)) return false;
        return waitForShown(panel, control, value, ms, line);
    }
    return false;
}

// Checks the names, index and value before starting the wait, so a misspelt line is refused at
// once instead of timing out.
bool HeadlessHarness::waitForShown(std::string_view panelName, std::string_view controlName,
                                   std::string_view value, int ms, const std::string& line) {
    ShownValue e;
    // CONTROL[i]: item i of a list, line i of a text box.
    std::string_view name = controlName;
    if (std::size_t open = name.find('['); open != std::string_view::npos) {
        // For "LOG[3]" the bracket is at 3 and the length is 6, so 6 - 3 - 2 = 1 character, "3",
        // is parsed and the name becomes "LOG". "LOG[]" and "LOG[-1]" fail.
        if (name.back() != ']' ||
            !parseInt(name.substr(open + 1, name.size() - open - 2), e.item) || e.item < 0)
            return false;
        name = name.substr(0, open);
    }
    if (!findControl(panelName, name, e.panel, e.control)) return false;
    const Control& c = m_console.ui().control(e.panel, e.control);
    // An unquoted >= asks for a number of at least that size. In quotes the word starts with the
    // quote mark instead, so it is compared as text.
    if (value.rfind(">=", 0) == 0) {
        int least = 0;
        if (!parseInt(value.substr(2), least)) return false;
        if (e.item >= 0 || showsText(c)) {
            m_refusal = std::string(controlName) + " shows a text, not a number";
            return false;
        }
        e.atLeast = true;
        e.least = least;
    } else {
        // Quotes are removed only where a text is shown; for other controls the word is compared
        // as typed.
        e.value = e.item >= 0 || showsText(c) ? unquoted(value) : std::string(value);
    }
    m_wait->forShown(std::move(e), ms,
                     [this, line, ms](bool happened) { waitEnded(happened, line, ms); });
    return true;
}

void HeadlessHarness::waitEnded(bool happened, const std::string& line, int ms) {
    if (happened) {
        schedule();
        return;
    }
    // The rest of the script was written for the event that did not come: the run ends here.
    std::fprintf(stderr, "orvalet-headless: timed out after %d ms: %s (%s)\n", ms, line.c_str(),
                 m_wait->seen().c_str());
    // Must be set before quit(), which chooses the exit status from it.
    m_timedOut = true;
    closeConsole();
    quit();
}

// Turns two names into indices. On failure it leaves the reason in m_refusal, so callers only need
// to return false.
bool HeadlessHarness::findControl(std::string_view panelName, std::string_view controlName,
                                  int& panel, int& control) {
    UserInterface& ui = m_console.ui();
    panel = ui.findPanel(panelName);
    if (panel < 0) {
        m_refusal = "no panel " + std::string(panelName);
        return false;
    }
    control = ui.findControl(panel, controlName);
    if (control < 0) {
        m_refusal = "no control " + std::string(controlName) + " on " + std::string(panelName);
        return false;
    }
    return true;
}

bool HeadlessHarness::key(std::string_view name) {
    // 0 stands for an unknown name, which is then reported as not understood.
    int code = name == "enter" ? keys::Enter
               : name == "esc" ? keys::Escape
               : name == "up"  ? keys::Up
               : name == "f12" ? keys::F12
                               : 0;
    if (code == 0) return false;
    // The command line is made active first, so the keystroke lands there whichever control was
    // active before.
    m_console.ui().SetActivePanel(m_console.panel(ui::PanelId::CMDPANEL));
    m_console.ui().SetActiveCtrl(ui::CMDPANEL::CMD_LINE);
    m_console.ui().FakeKeystroke(code);
    return true;
}

bool HeadlessHarness::setSwitch(std::string_view name, bool on) {
    struct Target {
        const char* name;
        ControlRef control;
    };
    static const Target targets[] = {
        {"tlm", ui::STATUS::TLM_SWITCH},
        {"cmd", ui::STATUS::CMD_SWITCH},
        {"rec", ui::STATUS::REC_SWITCH},
        {"tserv", ui::RELAY_SERVERS::TSERV_SWITCH},
        {"sserv", ui::RELAY_SERVERS::SSERV_SWITCH},
        {"email", ui::CMDPANEL::EMAIL_SWITCH},
    };
    for (const Target& t : targets) {
        // These short names are the script's own, not panel or control names; an unlisted one
        // gives false without a reason.
        if (name != t.name) continue;
        UserInterface& ui = m_console.ui();
        commitSwitch(ui, ui.panelOf(t.control), t.control, on);
        return true;
    }
    return false;
}

bool HeadlessHarness::set(std::string_view panelName, std::string_view controlName,
                          std::string_view value) {
    int panel = 0, control = 0;
    if (!findControl(panelName, controlName, panel, control)) return false;
    // An empty string means the value was entered; otherwise it is the reason, printed after the
    // control's name.
    std::string why = enterValue(m_console.ui(), panel, control, value);
    if (why.empty()) return true;
    m_refusal = std::string(controlName) + " " + why;
    return false;
}

bool HeadlessHarness::click(std::string_view panelName, std::string_view controlName) {
    int panel = 0, control = 0;
    if (controlName.empty() || !findControl(panelName, controlName, panel, control)) return false;
    UserInterface& ui = m_console.ui();
    // A click on a switch flips it, as it would under the mouse.
    if (ui.control(panel, control).kind == ControlKind::Switch)
        ui.SetCtrlVal(panel, control, ui.GetCtrlNumber(panel, control) != 0 ? 0.0 : 1.0);
    // The commit comes after the switch has its new value, so a callback that reads the switch
    // sees the flipped state.
    ui.fireControlEvent(UiEvent{panel, control, EventKind::Commit, 0, 0});
    return true;
}

bool HeadlessHarness::pointerClick(EventKind kind, std::string_view panelName,
                                   std::string_view controlName, int y, int x) {
    UserInterface& ui = m_console.ui();
    // "-" in place of a control sends the click to the panel's own handler.
    if (controlName == "-") {
        int panel = ui.findPanel(panelName);
        if (panel < 0) {
            m_refusal = "no panel " + std::string(panelName);
            return false;
        }
        ui.firePanelEvent(UiEvent{panel, -1, kind, y, x});
        return true;
    }
    int panel = 0, control = 0;
    if (!findControl(panelName, controlName, panel, control)) return false;
    ui.fireControlEvent(UiEvent{panel, control, kind, y, x});
    return true;
}

bool HeadlessHarness::menu(std::string_view callback, int item) {
    int main = m_console.panel(ui::PanelId::MAIN);
    const MenuItem* mi = m_console.ui().findMenuItem(main, callback, item);
    // The main panel's menu is tried first. A callback not found there is looked up by name and
    // invoked directly, with the item number passed on without being matched to a menu entry.
    if (mi) {
        m_console.ui().fireMenuItem(main, *mi);
        return true;
    }
    int id = m_console.callbacks().menuCallbackId(callback);
    if (id < 0) return false;
    m_console.callbacks().invokeMenu(id, item);
    return true;
}

bool HeadlessHarness::show(std::string_view panelName, std::string_view controlName) {
    UserInterface& ui = m_console.ui();
    if (controlName.empty()) {
        int panel = ui.findPanel(panelName);
        if (panel < 0) {
            m_refusal = "no panel " + std::string(panelName);
            return false;
        }
        printPanel(m_out, ui.panel(panel));
        return true;
    }
    int panel = 0, control = 0;
    if (!findControl(panelName, controlName, panel, control)) return false;
    printControl(m_out, ui.panel(panel), ui.control(panel, control));
    return true;
}

void HeadlessHarness::closeConsole() {
    // Sends the main panel the close event instead of ending the console directly, so its close
    // handling runs; a finished console gets no second one.
    if (!m_console.finished())
        m_console.ui().firePanelEvent(
            UiEvent{m_console.panel(ui::PanelId::MAIN), -1, EventKind::Close, 0, 0});
}

void HeadlessHarness::quit() {
    if (m_done) return;
    // Set before onDone, so that a call coming back in returns at once and neither schedule nor
    // pump runs another line.
    m_done = true;
    std::fflush(m_out);
    // A timed-out wait takes precedence over the console's own exit status.
    if (onDone) onDone(m_timedOut ? kWaitTimedOut : m_console.exitStatus());
}

} // namespace orv
