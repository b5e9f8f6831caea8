/*
 * Keeps the loaded panels and carries out the operations on them. Loading copies a panel out of a
 * parsed resource file, binds its callback names to ids and gives it a handle, which indexes
 * m_panels and m_controls alike. An operation finds its control, changes it, raises its revision
 * and tells the observers; where the new value equals the old one, many of them stop before that.
 * Operator events go the other way: the fire functions take the bound id from the panel, control
 * or menu item and invoke it through the callback registry.
 */
#include "rt/UserInterface.h"

#include "rt/ResourceParser.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace orv {

namespace {
// The category starts at info level, so the "waits for" debug messages below appear only when
// debug output is switched on for it.
Q_LOGGING_CATEGORY(lcPanels, "orvalet.panels", QtInfoMsg)
} // namespace

UserInterface::UserInterface(const ResourceSource& resources, const CallbackRegistry& callbacks,
                             std::span<const PanelResource> catalogue)
    : m_resources(resources), m_callbacks(callbacks), m_catalogue(catalogue),
      m_handles(catalogue.size(), 0) {
    // The empty slot 0 lets handle 0 mean "no parent" in LoadPanel() and "not loaded" in
    // m_handles.
    m_panels.emplace_back(); // handles start at 1
    m_controls.emplace_back();
}

UserInterface::~UserInterface() = default;

void UserInterface::addObserver(UiObserver* observer) {
    m_observers.push_back(observer);
}

// Observers are held as plain pointers, so each has to be removed before it is destroyed. Do not
// remove one from inside a notification: the loops that send it walk this same list.
void UserInterface::removeObserver(UiObserver* observer) {
    std::erase(m_observers, observer);
}

// Each file is parsed once. A file with parse errors is kept too, and its error is reported again
// at the next load, while a file that could not be read is tried afresh. The parsed file sits
// behind a unique_ptr, so the returned pointer survives later insertions.
const ResourceFile* UserInterface::resourceFile(std::string_view file) {
    auto it = m_files.find(file);
    if (it != m_files.end()) return it->second.get();
    auto text = m_resources.read(file);
    if (!text) return nullptr;
    auto parsed = std::make_unique<ResourceFile>(parseResourceFile(file, *text));
    return m_files.emplace(std::string(file), std::move(parsed)).first->second.get();
}

// Resolves the names of a whole menu tree, calling itself for each submenu. An item whose callback
// is pending is taken out together with its submenu, and an unknown name stops the walk and fails
// the load.
bool UserInterface::bindMenu(std::vector<MenuItem>& items, std::string& error) const {
    for (auto mi = items.begin(); mi != items.end();) {
        if (!mi->callbackName.empty()) {
            mi->callbackId = m_callbacks.menuCallbackId(mi->callbackName);
            if (mi->callbackId < 0 && m_callbacks.isPending(CallbackKind::Menu, mi->callbackName)) {
                qCDebug(lcPanels, "menu item \"%s\" waits for %s", mi->label.c_str(),
                        mi->callbackName.c_str());
                // erase() returns the item that follows, so the loop goes on without stepping; a
                // ++mi here would skip one.
                mi = items.erase(mi);
                continue;
            }
            if (mi->callbackId < 0) {
                error = "unknown menu callback " + mi->callbackName;
                return false;
            }
        }
        if (!bindMenu(mi->children, error)) return false;
        ++mi;
    }
    return true;
}

// A pending callback leaves its control unbound; only a name nobody knows fails the load.
bool UserInterface::bindControlCallback(const std::string& name, int& id, const char* what,
                                        const std::string& owner, std::string& error) const {
    // An item without a callback name is in order and keeps the id it came with.
    if (name.empty()) return true;
    id = m_callbacks.controlCallbackId(name);
    if (id >= 0) return true;
    // The id is negative by now and stays so: the control loads and shows, but has no callback
    // bound.
    if (m_callbacks.isPending(CallbackKind::Control, name)) {
        qCDebug(lcPanels, "%s %s waits for %s", what, owner.c_str(), name.c_str());
        return true;
    }
    error = "unknown callback " + name + " of " + what + " " + owner;
    return false;
}

bool UserInterface::bindCallbacks(Panel& p, std::string& error) const {
    if (!bindControlCallback(p.callbackName, p.callbackId, "panel", p.name, error)) return false;
    for (Control& c : p.controls)
        if (!bindControlCallback(c.callbackName, c.callbackId, "control", c.name, error))
            return false;
    return bindMenu(p.menuBar, error);
}

// Returns the new handle, or -1 after printing the reason. Nothing is entered in the tables until
// all checks and the binding have passed, so a failed load leaves no half-made panel behind.
int UserInterface::LoadPanel(int parent, std::string_view file, int resourceId) {
    auto failed = [&](const std::string& why) {
        std::fprintf(stderr, "orvalet: cannot load panel %d of %.*s: %s\n", resourceId,
                     int(file.size()), file.data(), why.c_str());
        return -1;
    };
    const ResourceFile* rf = resourceFile(file);
    if (!rf) return failed("resource file not found");
    if (!rf->ok()) return failed(rf->error);
    auto tmpl = std::find_if(rf->panels.begin(), rf->panels.end(),
                             [&](const Panel& p) { return p.resourceId == resourceId; });
    if (tmpl == rf->panels.end()) return failed("no such panel in the file");
    if (parent != 0 && !isValid(parent)) return failed("parent panel is not loaded");

    // The panel in the file serves as a template and stays as parsed. Each load works on its own
    // copy, so one panel can be loaded several times and bound ids do not leak from one load into
    // the next.
    auto panel = std::make_unique<Panel>(*tmpl);
    std::string error;
    if (!bindCallbacks(*panel, error)) return failed(error);
    // This is the index that the push_back below will give the panel; nothing may be added to
    // m_panels in between.
    int handle = int(m_panels.size());
    panel->handle = handle;
    panel->id = catalogueId(file, resourceId);
    panel->parent = parent;
    // Whatever the file says, a panel stays hidden until DisplayPanel().
    panel->visible = false;
    // Every chart of a loaded panel has a display of its own.
    for (Control& c : panel->controls)
        if (c.kind == ControlKind::Chart) c.chart = std::make_shared<StripChart>();
    // If a catalogue panel is loaded twice, the later handle wins here. A panel outside the
    // catalogue has id -1 and is reached by its handle alone.
    if (panel->id >= 0) m_handles[std::size_t(panel->id)] = handle;
    // The entry points straight into the panel's control vector. Moving the unique_ptr below does
    // not move the panel, so the pointer holds, but it would dangle if controls were ever added to
    // a loaded panel.
    m_controls.push_back({panel->controls.data(), int(panel->controls.size()), panel->id});
    // Has to follow each growth of m_controls, which in turn has to grow in step with m_panels.
    m_handleLimit = unsigned(m_controls.size());
    m_panels.push_back(std::move(panel));
    // Observers hear of the panel last, when its handle already works for any question they ask.
    for (UiObserver* o : m_observers)
        o->panelLoaded(handle);
    return handle;
}

// Returns the position in the catalogue, or -1 for a panel not listed there. Both file and
// resource id must match, as the id alone is looked up within one file.
int UserInterface::catalogueId(std::string_view file, int resourceId) const {
    for (std::size_t id = 0; id < m_catalogue.size(); ++id)
        if (m_catalogue[id].file == file && m_catalogue[id].resourceId == resourceId)
            return int(id);
    return -1;
}

bool UserInterface::isValid(int panel) const {
    // The last test catches discarded panels, whose slots stay in the vector but are empty.
    return panel > 0 && panel < int(m_panels.size()) && m_panels[panel];
}

// A bad handle gives a warning and a shared empty panel, so callers can read the result without a
// null check.
const Panel& UserInterface::panel(int handle) const {
    if (isValid(handle)) return *m_panels[handle];
    qCWarning(lcPanels, "panel: no panel has handle %d", handle);
    return m_emptyPanel;
}

// Gives "owner::control" where the panel is loaded and has that control, "control 4 of owner"
// where only the catalogue entry is known, and plain "control 4" for a panel outside the
// catalogue.
std::string UserInterface::describe(int panelId, int control) const {
    std::string index = std::to_string(control);
    // A negative id turns into a huge unsigned number, so this one comparison rejects -1 as well
    // as ids past the end.
    if (std::size_t(panelId) >= m_catalogue.size()) return "control " + index;
    std::string owner = m_catalogue[std::size_t(panelId)].name;
    int handle = m_handles[std::size_t(panelId)];
    if (handle > 0 && std::size_t(control) < m_panels[handle]->controls.size())
        return owner + "::" + m_panels[handle]->controls[std::size_t(control)].name;
    return "control " + index + " of " + owner;
}

// Only words the warning; the caller has already decided not to act. In order, it tells apart a
// catalogue panel that is not loaded, a bad handle, an index past the panel's controls, and a
// control that does not suit the panel or the operation. The last case also serves changeChart()
// when the control has no chart.
void UserInterface::refuse(int panel, int panelId, int control, const char* operation) const {
    if (!isValid(panel)) {
        if (std::size_t(panelId) < m_catalogue.size() && panel == 0)
            qCWarning(lcPanels, "%s: panel %s is not loaded (control %d)", operation,
                      m_catalogue[std::size_t(panelId)].name, control);
        else
            qCWarning(lcPanels, "%s: no panel has handle %d (control %d)", operation, panel,
                      control);
        return;
    }
    const Panel& p = *m_panels[panel];
    if (std::size_t(control) >= p.controls.size())
        qCWarning(lcPanels, "%s: panel %s (handle %d) has no control %d; it has %d", operation,
                  p.name.c_str(), panel, control, int(p.controls.size()));
    else
        qCWarning(lcPanels, "%s: %s used with panel %s (handle %d)", operation,
                  describe(panelId, control).c_str(), p.name.c_str(), panel);
}

// Searches in load order from handle 1 and skips discarded panels; of several panels with one
// name, the earliest loaded is found.
int UserInterface::findPanel(std::string_view name) const {
    for (std::size_t h = 1; h < m_panels.size(); ++h)
        if (m_panels[h] && m_panels[h]->name == name) return int(h);
    return -1;
}

int UserInterface::findControl(int panel, std::string_view name) const {
    if (!isValid(panel)) return -1;
    const auto& controls = m_panels[panel]->controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == name) return int(i);
    return -1;
}

// The handle must have been checked by the caller. The revision goes up before the observers are
// told, so that they already see the new one.
void UserInterface::touchPanel(int panel) {
    ++m_panels[panel]->revision;
    for (UiObserver* o : m_observers)
        o->panelChanged(panel);
}

// Finds the chart an operation is to change, or returns null after refusing a control that has
// none.
StripChart* UserInterface::changeChart(int panel, ControlIndex control, const char* operation) {
    Control* c = find(panel, control, operation);
    if (!c) return nullptr;
    if (!c->chart) {
        refuse(panel, control.panelId, control.index, operation);
        return nullptr;
    }
    // The notice goes out before the caller alters the chart, so an observer may only note the
    // change here and must read the points later.
    touchControl(panel, control.index, *c, false);
    return c->chart.get();
}

const StripChart& UserInterface::GetChart(int panel, ControlIndex control) const {
    // A control without a chart yields this one shared empty chart, so the returned reference is
    // valid in either case.
    static const StripChart none;
    const Control& c = read(panel, control, "GetChart");
    return c.chart ? *c.chart : none;
}

void UserInterface::PlotStripChart(int panel, ControlIndex control,
                                   const StripChart::Point& values) {
    if (StripChart* chart = changeChart(panel, control, "PlotStripChart")) chart->plot(values);
}

void UserInterface::ClearStripChart(int panel, ControlIndex control) {
    if (StripChart* chart = changeChart(panel, control, "ClearStripChart")) chart->clear();
}

void UserInterface::SetTraceVisible(int panel, ControlIndex control, int trace, bool visible) {
    // Checked before changeChart(), so that a wrong trace number neither raises the revision nor
    // wakes the observers.
    if (trace < 0 || trace >= StripChart::kTraces) return;
    if (StripChart* chart = changeChart(panel, control, "SetTraceVisible"))
        chart->setTraceVisible(trace, visible);
}

void UserInterface::SetChartPointsPerScreen(int panel, ControlIndex control, int points) {
    if (StripChart* chart = changeChart(panel, control, "SetChartPointsPerScreen"))
        chart->setPointsPerScreen(points);
}

void UserInterface::SetChartRange(int panel, ControlIndex control, double yMin, double yMax) {
    if (StripChart* chart = changeChart(panel, control, "SetChartRange"))
        chart->setRange(yMin, yMax);
}

void UserInterface::SetChartLogarithmic(int panel, ControlIndex control, bool on) {
    if (StripChart* chart = changeChart(panel, control, "SetChartLogarithmic"))
        chart->setLogarithmic(on);
}

// The structure revision goes up only when existing items or lines were changed, moved or removed.
// A plain value change or an append at the end raises just the revision, so a reader of both
// counters can tell the two apart.
void UserInterface::touchControl(int panel, int control, Control& c, bool structural) {
    ++c.revision;
    if (structural) ++c.structureRevision;
    for (UiObserver* o : m_observers)
        o->controlChanged(panel, control);
}

void UserInterface::DisplayPanel(int panel) {
    if (!isValid(panel)) return;
    m_panels[panel]->visible = true;
    // Showing a panel also brings it to the front; renderers treat every display that way.
    touchPanel(panel);
}

void UserInterface::HidePanel(int panel) {
    if (!isValid(panel)) return;
    m_panels[panel]->visible = false;
    touchPanel(panel);
}

void UserInterface::DiscardPanel(int panel) {
    if (!isValid(panel)) return;
    // Told first, while the panel can still be read through its handle.
    for (UiObserver* o : m_observers)
        o->panelDiscarded(panel);
    // The catalogue entry is cleared only if it names this very load. With one panel loaded as
    // handles 3 and 5 the entry holds 5, so discarding 3 leaves it alone.
    if (int id = m_panels[panel]->id; id >= 0 && m_handles[std::size_t(id)] == panel)
        m_handles[std::size_t(id)] = 0;
    // This entry points into the panel's controls, so it is emptied along with the panel.
    m_controls[panel] = {};
    // The slot stays empty and is not filled again: an old handle fails isValid() and cannot reach
    // a later panel.
    m_panels[panel].reset();
    if (m_activePanel == panel) m_activePanel = -1;
}

// Unlike the control attributes, a value equal to the old one still raises the revision and is
// reported.
void UserInterface::SetPanelAttribute(int panel, PanelAttr attr, int value) {
    if (!isValid(panel)) return;
    Panel& p = *m_panels[panel];
    switch (attr) {
    case PanelAttr::Visible:
        p.visible = value != 0;
        break;
    case PanelAttr::Top:
        p.top = value;
        break;
    case PanelAttr::Left:
        p.left = value;
        break;
    case PanelAttr::Width:
        p.width = value;
        break;
    case PanelAttr::Height:
        p.height = value;
        break;
    case PanelAttr::WindowState:
        // The number is taken over unchecked, so callers must pass a WindowState value.
        p.state = static_cast<WindowState>(value);
        break;
    case PanelAttr::BackColor:
        p.backColor = Rgb(value);
        break;
    case PanelAttr::Title:
        // The title is text and belongs to the overload below; returning here avoids a notice for
        // no change.
        return;
    }
    touchPanel(panel);
}

void UserInterface::SetPanelAttribute(int panel, PanelAttr attr, std::string_view value) {
    if (!isValid(panel) || attr != PanelAttr::Title) return;
    m_panels[panel]->title = value;
    touchPanel(panel);
}

void UserInterface::SetPanelPos(int panel, int top, int left) {
    if (!isValid(panel)) return;
    m_panels[panel]->top = top;
    m_panels[panel]->left = left;
    touchPanel(panel);
}

// Only stores the areas; observers are not told.
void UserInterface::setDesktop(std::vector<ScreenArea> screens, ScreenArea pageArea) {
    m_screens = std::move(screens);
    m_pageArea = pageArea;
}

// Observers learn of the change as a change of active control, naming the one the panel last had.
void UserInterface::SetActivePanel(int panel) {
    if (!isValid(panel)) return;
    m_activePanel = panel;
    for (UiObserver* o : m_observers)
        o->activeControlChanged(panel, m_panels[panel]->activeControl);
}

void UserInterface::SetCtrlVal(int panel, ControlIndex control, double value) {
    Control* c = find(panel, control, "SetCtrlVal");
    if (!c) return;
    if (c->kind == ControlKind::String || c->kind == ControlKind::TextMessage) {
        char buf[64];
        // %g keeps six significant digits: 0.25 reads "0.25", but 1234567 reads "1.23457e+06".
        // Callers who need another format pass the text themselves.
        std::snprintf(buf, sizeof buf, "%g", value);
        if (assignText(*c, buf)) touchControl(panel, control.index, *c, false);
        return;
    }
    if (c->kind == ControlKind::Ring) c->selectedIndex = int(value);
    // An equal number ends here without a notice. NaN is not equal to itself, so it is reported
    // each time.
    if (c->number == value) return;
    c->number = value;
    touchControl(panel, control.index, *c, false);
}

void UserInterface::SetCtrlVal(int panel, ControlIndex control, std::string_view value) {
    Control* c = find(panel, control, "SetCtrlVal");
    if (!c) return;
    // A text box holds lines rather than one text, so the value is split up there and replaces all
    // lines.
    if (c->kind == ControlKind::TextBox) {
        ResetTextBox(panel, control, value);
        return;
    }
    if (assignText(*c, value)) touchControl(panel, control.index, *c, false);
}

namespace {
// Apart, so that the common case of assignText below stays a leaf without saved registers.
[[gnu::noinline]] void replaceText(std::string& text, std::string_view with) {
    text.assign(with.data(), with.size());
}

// Reads a word from an address of any alignment; memcpy allows that where a cast pointer would
// not.
template <typename Word> Word load(const char* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Replaces n bytes (one to two words) unless they are equal, as a first and a last word that
// overlap where n is not two words: value texts are a few characters long, and the library's
// calls cost more than the work. Both words are read before either is written.
template <typename Word> bool replaceShort(char* to, const char* from, std::size_t n) {
    // For n = 11 the 8-byte words cover bytes 0 to 7 and 3 to 10; for n = 5 the 4-byte words cover
    // 0 to 3 and 1 to 4. With n below one word the tail would start before the text, and above two
    // words a gap would stay unchecked in the middle.
    Word head = load<Word>(from), tail = load<Word>(from + n - sizeof(Word));
    if (head == load<Word>(to) && tail == load<Word>(to + n - sizeof(Word))) return false;
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof(Word), &tail, sizeof tail);
    return true;
}
} // namespace

// Stores the text and returns whether it differed from the old one; the callers raise the revision
// only on true.
inline bool UserInterface::assignText(Control& c, std::string_view text) {
    // Cut before comparing, so that setting the same overlong text again counts as no change. With
    // maxLength 4, "12345" is stored as "1234". The limit counts bytes, and zero or less means no
    // limit.
    if (c.maxLength > 0 && text.size() > std::size_t(c.maxLength))
        text = text.substr(0, c.maxLength);
    const std::size_t n = text.size();
    // Another length is a change for certain, so no comparison is needed. Past this point both
    // texts have n bytes and can be overwritten in place.
    if (c.text.size() != n) {
        replaceText(c.text, text);
        return true;
    }
    // Value texts are short and mostly keep their length: compared and copied in place.
    char* to = c.text.data();
    // These two ranges are the ones replaceShort() can cover: 8 to 16 bytes with 8-byte words, 4
    // to 7 with 4-byte words. Lengths of 1 to 3 and above 16 go to memcmp and memmove below.
    if (n >= 8 && n <= 16) return replaceShort<std::uint64_t>(to, text.data(), n);
    if (n >= 4 && n < 8) return replaceShort<std::uint32_t>(to, text.data(), n);
    if (n == 0 || std::memcmp(to, text.data(), n) == 0) return false;
    std::memmove(to, text.data(), n);
    return true;
}

// For callers that already hold the control and have the value both as number and as text: a
// numeric control takes the number, a string or message takes the text. Other kinds go the long
// way through SetCtrlVal(), which looks the control up again.
void UserInterface::showValue(int panel, int control, Control& c, double number,
                              std::string_view text) {
    if (c.kind == ControlKind::Numeric) {
        if (c.number == number) return;
        c.number = number;
    } else if (c.kind == ControlKind::String || c.kind == ControlKind::TextMessage) {
        if (!assignText(c, text)) return;
    } else {
        SetCtrlVal(panel, control, text);
        return;
    }
    // The same steps as touchControl() for a change that is not structural; whatever is added
    // there is needed here too.
    ++c.revision;
    for (UiObserver* o : m_observers)
        o->controlChanged(panel, control);
}

// The switch only picks the member, by setting one of three pointers according to its type;
// comparing and storing follow once for all attributes. A new attribute must set one of them or
// return, because the last branch uses field without a check.
void UserInterface::setCtrlAttribute(int panel, int control, Control& c, CtrlAttr attr, int value) {
    int* field = nullptr;
    Rgb* colour = nullptr;
    bool* flag = nullptr;
    switch (attr) {
    case CtrlAttr::TextColor:
        colour = &c.textColor;
        break;
    case CtrlAttr::BackColor:
        colour = &c.backColor;
        break;
    case CtrlAttr::OnColor:
        colour = &c.onColor;
        break;
    case CtrlAttr::Bold:
        flag = &c.bold;
        break;
    case CtrlAttr::Dimmed:
        flag = &c.dimmed;
        break;
    case CtrlAttr::Visible:
        flag = &c.visible;
        break;
    case CtrlAttr::FirstVisibleLine:
        field = &c.firstVisibleLine;
        break;
    case CtrlAttr::Precision:
        field = &c.precision;
        break;
    case CtrlAttr::Top:
        field = &c.top;
        break;
    case CtrlAttr::Left:
        field = &c.left;
        break;
    case CtrlAttr::Width:
        field = &c.width;
        break;
    case CtrlAttr::Height:
        field = &c.height;
        break;
    case CtrlAttr::Label:
        return;
    }
    // Unchanged attributes cost nothing: the telemetry pages set colours on every packet.
    if (colour) {
        if (*colour == Rgb(value)) return;
        *colour = Rgb(value);
    } else if (flag) {
        // Any number but zero counts as true, so 2 on a flag that is already set changes nothing.
        if (*flag == (value != 0)) return;
        *flag = value != 0;
    } else {
        if (*field == value) return;
        *field = value;
    }
    touchControl(panel, control, c, false);
}

void UserInterface::SetCtrlAttribute(int panel, ControlIndex control, CtrlAttr attr,
                                     std::string_view value) {
    Control* c = find(panel, control, "SetCtrlAttribute");
    // The label is the only attribute with a text value; others are ignored, as is a label that
    // stays the same.
    if (!c || attr != CtrlAttr::Label || c->label == value) return;
    c->label = value;
    touchControl(panel, control.index, *c, false);
}

void UserInterface::SetCtrlIndex(int panel, ControlIndex control, int index) {
    Control* c = find(panel, control, "SetCtrlIndex");
    if (!c || c->selectedIndex == index) return;
    c->selectedIndex = index;
    // A ring's number follows the value of the chosen item. An index outside the list, such as -1,
    // is stored as the selection but leaves the number as it was.
    if (c->kind == ControlKind::Ring && index >= 0 && index < int(c->items.size()))
        c->number = c->items[index].value;
    touchControl(panel, control.index, *c, false);
}

void UserInterface::SetActiveCtrl(int panel, ControlIndex control) {
    if (!find(panel, control, "SetActiveCtrl")) return;
    m_panels[panel]->activeControl = control.index;
    for (UiObserver* o : m_observers)
        o->activeControlChanged(panel, control.index);
}

// Calls the callback of the active panel's active control with a key press, as if typed. The
// control's own value is not changed, and without an active panel or control nothing happens.
void UserInterface::FakeKeystroke(int keyCode) {
    if (!isValid(m_activePanel)) return;
    int control = m_panels[m_activePanel]->activeControl;
    if (control < 0) return;
    fireControlEvent(UiEvent{m_activePanel, control, EventKind::KeyPress, keyCode, 0});
}

void UserInterface::InsertListItem(int panel, ControlIndex control, int index,
                                   std::string_view label, double value) {
    Control* c = find(panel, control, "InsertListItem");
    if (!c) return;
    // In a list of three, index 1 pushes the last two items down, while 3, -1 or anything larger
    // adds at the end. Only the former counts as structural.
    bool append = index < 0 || index >= int(c->items.size());
    ListItem item{std::string(label), value, false};
    if (append)
        c->items.push_back(std::move(item));
    else
        c->items.insert(c->items.begin() + index, std::move(item));
    touchControl(panel, control.index, *c, !append);
}

// Label and value are replaced, the check mark stays. An index outside the list is ignored rather
// than appended.
void UserInterface::ReplaceListItem(int panel, ControlIndex control, int index,
                                    std::string_view label, double value) {
    Control* c = find(panel, control, "ReplaceListItem");
    if (!c || index < 0 || index >= int(c->items.size())) return;
    c->items[index].label = label;
    c->items[index].value = value;
    touchControl(panel, control.index, *c, true);
}

void UserInterface::DeleteListItem(int panel, ControlIndex control, int index, int count) {
    Control* c = find(panel, control, "DeleteListItem");
    if (!c) return;
    int n = int(c->items.size());
    if (index < 0 || index >= n) return;
    // A negative count deletes to the end. With five items, index 3 and count 4 the end is min(5,
    // 7) = 5, so items 3 and 4 go.
    int end = count < 0 ? n : std::min(n, index + count);
    c->items.erase(c->items.begin() + index, c->items.begin() + end);
    // A selection past the new end moves to the last item; when the list has become empty this
    // gives -1, no selection.
    if (c->selectedIndex >= int(c->items.size())) c->selectedIndex = int(c->items.size()) - 1;
    touchControl(panel, control.index, *c, true);
}

void UserInterface::ClearListCtrl(int panel, ControlIndex control) {
    Control* c = find(panel, control, "ClearListCtrl");
    if (!c) return;
    c->items.clear();
    c->selectedIndex = -1;
    // The scroll position goes back too, or it would point past the lines of an empty list.
    c->firstVisibleLine = 0;
    touchControl(panel, control.index, *c, true);
}

void UserInterface::CheckListItem(int panel, ControlIndex control, int index, bool checked) {
    Control* c = find(panel, control, "CheckListItem");
    // Setting a mark that is already as wanted gives no notice.
    if (!c || index < 0 || index >= int(c->items.size()) || c->items[index].checked == checked)
        return;
    c->items[index].checked = checked;
    touchControl(panel, control.index, *c, true);
}

const std::string& UserInterface::GetLabelFromIndex(int panel, ControlIndex control,
                                                    int index) const {
    const Control& c = read(panel, control, "GetLabelFromIndex");
    // An index outside the list yields a member's empty label, not a temporary, since a reference
    // is returned.
    return index >= 0 && index < int(c.items.size()) ? c.items[index].label : m_empty.label;
}

double UserInterface::GetValueFromIndex(int panel, ControlIndex control, int index) const {
    const Control& c = read(panel, control, "GetValueFromIndex");
    // The 0 for a bad index looks the same as an item whose value is 0.
    return index >= 0 && index < int(c.items.size()) ? c.items[index].value : 0;
}

bool UserInterface::IsListItemChecked(int panel, ControlIndex control, int index) const {
    const Control& c = read(panel, control, "IsListItemChecked");
    return index >= 0 && index < int(c.items.size()) && c.items[index].checked;
}

// Inserts before the given line, or appends if the index is negative or past the end. The string
// comes from the lines deleted earlier where there are any, because its memory can then be used
// again.
void UserInterface::InsertTextBoxLine(int panel, ControlIndex control, int index,
                                      std::string_view line) {
    Control* c = find(panel, control, "InsertTextBoxLine");
    if (!c) return;
    bool append = index < 0 || index >= int(c->lines.size());
    std::string text;
    if (!c->spareLines.empty()) {
        text = std::move(c->spareLines.back());
        c->spareLines.pop_back();
    }
    // Room for a line of the usual length, so that a reused line seldom has to grow.
    if (text.capacity() < line.size()) text.reserve(std::max<std::size_t>(line.size(), 128));
    // Overwrites whatever a reused string still held.
    text.assign(line.data(), line.size());
    if (append)
        c->lines.push_back(std::move(text));
    else
        c->lines.insert(c->lines.begin() + index, std::move(text));
    touchControl(panel, control.index, *c, !append);
}

void UserInterface::DeleteTextBoxLine(int panel, ControlIndex control, int index) {
    DeleteTextBoxLines(panel, control, index, 1);
}

void UserInterface::DeleteTextBoxLines(int panel, ControlIndex control, int index, int count) {
    Control* c = find(panel, control, "DeleteTextBoxLines");
    if (!c || index < 0 || index >= int(c->lines.size()) || count <= 0) return;
    const auto first = c->lines.begin() + index;
    // The count is held against the lines that are left: with ten lines, index 8 and count 5,
    // min(5, 2) = 2 lines go.
    const auto last = first + std::min<std::ptrdiff_t>(count, c->lines.end() - first);
    // Must come before erase(), which would destroy the strings and free their memory.
    keepSpare(*c, first, last);
    c->lines.erase(first, last);
    touchControl(panel, control.index, *c, true);
}

// Moves the strings out and leaves the lines in place with unspecified contents, so the caller has
// to erase or cut off the range right after.
void UserInterface::keepSpare(Control& c, std::vector<std::string>::iterator first,
                              std::vector<std::string>::iterator last) {
    for (auto it = first; it != last; ++it)
        c.spareLines.push_back(std::move(*it));
}

void UserInterface::ResetTextBox(int panel, ControlIndex control, std::string_view text) {
    Control* c = find(panel, control, "ResetTextBox");
    if (!c) return;
    // The raw views reset their boxes on every frame: the line strings are reused, so once
    // they have grown to size a reset allocates nothing.
    std::size_t count = 0;
    std::size_t start = 0;
    // A newline ends a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and an
    // empty text gives no lines at all.
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        // The box has fewer lines than the text so far: one is added, with a spare string's memory
        // if there is one.
        if (count >= c->lines.size()) {
            c->lines.emplace_back();
            if (!c->spareLines.empty()) {
                c->lines.back() = std::move(c->spareLines.back());
                c->spareLines.pop_back();
            }
        }
        c->lines[count].assign(text.data() + start, nl - start);
        ++count;
        // Steps over the newline. For a last line without one, start passes the end and the loop
        // stops.
        start = nl + 1;
    }
    // The new text is shorter: surplus strings are kept as spares for a later, longer one before
    // the vector is cut.
    if (count < c->lines.size()) {
        keepSpare(*c, c->lines.begin() + std::ptrdiff_t(count), c->lines.end());
        c->lines.resize(count);
    }
    // Reported as structural on every reset, even if the text is the same; the lines are not
    // compared.
    touchControl(panel, control.index, *c, true);
}

// Returns what the registry returns for the control's callback, or 0 if the panel or control does
// not exist. The panel is not touched after the call, because a callback may discard it.
int UserInterface::fireControlEvent(const UiEvent& event) {
    if (!isValid(event.panel)) return 0;
    const Panel& p = *m_panels[event.panel];
    if (event.control < 0 || event.control >= int(p.controls.size())) return 0;
    return m_callbacks.invokeControl(p.controls[event.control].callbackId, event);
}

// Uses the callback of the panel itself; event.control is passed on but not looked at.
int UserInterface::firePanelEvent(const UiEvent& event) {
    if (!isValid(event.panel)) return 0;
    return m_callbacks.invokeControl(m_panels[event.panel]->callbackId, event);
}

void UserInterface::fireMenuItem(int panel, const MenuItem& item) {
    if (!isValid(panel)) return;
    // The callback receives the item's number, so several items can share one callback and still
    // be told apart.
    m_callbacks.invokeMenu(item.callbackId, item.item);
}

namespace {
// Searches depth first and matches only items without children; an item that opens a submenu is
// searched but is not itself a match. Name and number must both agree, and the first hit in menu
// order wins.
const MenuItem* findIn(const std::vector<MenuItem>& items, std::string_view callback, int item) {
    for (const MenuItem& mi : items) {
        if (mi.children.empty()) {
            if (mi.callbackName == callback && mi.item == item) return &mi;
        } else if (const MenuItem* found = findIn(mi.children, callback, item)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

// The result points into the panel's own menu and ends with the panel. Items left out at load
// because their callback was pending are not found.
const MenuItem* UserInterface::findMenuItem(int panel, std::string_view callback, int item) const {
    if (!isValid(panel)) return nullptr;
    return findIn(m_panels[panel]->menuBar, callback, item);
}

void UserInterface::SetWaitCursor(bool busy) {
    // Observers hear only of real changes, and calls do not nest: one false ends the wait state,
    // however many times true was set.
    if (m_waitCursor == busy) return;
    m_waitCursor = busy;
    for (UiObserver* o : m_observers)
        o->waitCursorChanged(busy);
}

// Sets the flag and tells the observers, nothing more: panels stay loaded, and the call returns to
// its caller as usual.
void UserInterface::QuitUserInterface() {
    m_quit = true;
    for (UiObserver* o : m_observers)
        o->quitRequested();
}

} // namespace orv
