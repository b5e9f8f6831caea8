#pragma once
// The run-time's panels and controls, without any toolkit. The console changes the model through
// these operations and reads values back from it; renderers observe it.

#include "rt/CallbackRegistry.h"
#include "rt/ControlRef.h"
#include "rt/Panel.h"
#include "rt/ResourceSource.h"
#include "rt/UiObserver.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct ResourceFile;

struct ScreenArea {
    int top = 0, left = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

enum class PanelAttr { Title, Visible, Top, Left, Width, Height, WindowState, BackColor };
enum class CtrlAttr {
    TextColor,
    BackColor,
    OnColor,
    Bold,
    Dimmed,
    Visible,
    FirstVisibleLine,
    Precision,
    Top,
    Left,
    Width,
    Height,
    Label,
};

class UserInterface {
  public:
    // The catalogue lists the panels the generated headers name; LoadPanel notes the handle of
    // each of them, so a control constant finds its panel.
    UserInterface(const ResourceSource& resources, const CallbackRegistry& callbacks,
                  std::span<const PanelResource> catalogue = {});
    ~UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    void addObserver(UiObserver* observer);
    void removeObserver(UiObserver* observer);

    // --- panels -----------------------------------------------------------------------------
    // Returns the new panel's handle (> 0), or -1 when the file, the panel or a callback it
    // names cannot be found; the reason is written to standard error. A callback that is
    // declared pending leaves its control as one without a callback and its menu item off the
    // menu.
    int LoadPanel(int parent, std::string_view file, int resourceId);
    void DisplayPanel(int panel);
    void HidePanel(int panel);
    void DiscardPanel(int panel);
    void SetPanelAttribute(int panel, PanelAttr attr, int value);
    void SetPanelAttribute(int panel, PanelAttr attr, std::string_view value);
    void SetPanelPos(int panel, int top, int left);
    void SetActivePanel(int panel);
    int activePanel() const { return m_activePanel; }

    // Where windows can be seen, as the renderer finds it: the free area of each screen (for
    // top-level windows) and the area the pages sit in inside the main window (for the
    // sub-panels, in their own coordinates). Both empty without a renderer.
    void setDesktop(std::vector<ScreenArea> screens, ScreenArea pageArea);
    const std::vector<ScreenArea>& screens() const { return m_screens; }
    const ScreenArea& pageArea() const { return m_pageArea; }

    bool isValid(int panel) const;
    // A handle that is not a loaded panel gives an empty panel, after a diagnostic.
    const Panel& panel(int handle) const;
    int panelCount() const { return int(m_panels.size()) - 1; }
    int findPanel(std::string_view name) const; // by constant name; -1 when none
    int findControl(int panel, std::string_view name) const;
    // The handle of the loaded panel with this catalogue id; 0 while it is not loaded.
    int panelHandle(int panelId) const {
        return std::size_t(panelId) < m_catalogue.size() ? m_handles[std::size_t(panelId)] : 0;
    }
    int panelOf(ControlRef control) const { return panelHandle(control.panelId); }

    // --- strip charts -----------------------------------------------------------------------
    // A chart's display (an empty one, after a diagnostic, for a control that is no chart).
    const StripChart& GetChart(int panel, ControlIndex control) const;
    const StripChart& GetChart(ControlRef c) const { return GetChart(panelOf(c), c); }
    // One point on each of the nine traces at once.
    void PlotStripChart(int panel, ControlIndex control, const StripChart::Point& values);
    void PlotStripChart(ControlRef c, const StripChart::Point& values) {
        PlotStripChart(panelOf(c), c, values);
    }
    void ClearStripChart(int panel, ControlIndex control);
    void ClearStripChart(ControlRef c) { ClearStripChart(panelOf(c), c); }
    void SetTraceVisible(int panel, ControlIndex control, int trace, bool visible);
    void SetTraceVisible(ControlRef c, int trace, bool visible) {
        SetTraceVisible(panelOf(c), c, trace, visible);
    }
    void SetChartPointsPerScreen(int panel, ControlIndex control, int points);
    void SetChartPointsPerScreen(ControlRef c, int points) {
        SetChartPointsPerScreen(panelOf(c), c, points);
    }
    void SetChartRange(int panel, ControlIndex control, double yMin, double yMax);
    void SetChartRange(ControlRef c, double yMin, double yMax) {
        SetChartRange(panelOf(c), c, yMin, yMax);
    }
    void SetChartLogarithmic(int panel, ControlIndex control, bool on);
    void SetChartLogarithmic(ControlRef c, bool on) { SetChartLogarithmic(panelOf(c), c, on); }

    // --- controls ---------------------------------------------------------------------------
    // Every operation on a control comes in two forms: (panel handle, control) and, for a
    // control constant of the generated headers, (control) alone, which finds the panel's
    // handle itself. A handle that is not a loaded panel, an index outside the panel or a
    // constant of another panel is refused with a diagnostic: writes do nothing, reads give the
    // values of an empty control.
    const Control& control(int panel, ControlIndex control) const {
        return read(panel, control, "control");
    }
    const Control& control(ControlRef c) const { return control(panelOf(c), c); }
    void SetCtrlVal(int panel, ControlIndex control, double value);
    void SetCtrlVal(ControlRef c, double value) { SetCtrlVal(panelOf(c), c, value); }
    void SetCtrlVal(int panel, ControlIndex control, std::string_view value);
    void SetCtrlVal(ControlRef c, std::string_view value) { SetCtrlVal(panelOf(c), c, value); }
    // A value display: numeric controls take the number, text controls the text. The telemetry
    // pages show every value this way, on every packet, so the common case is kept short.
    void ShowValue(int panel, ControlIndex control, double number, std::string_view text) {
        if (!accepts(panel, control)) [[unlikely]]
            return refuse(panel, control.panelId, control.index, "ShowValue");
        showValue(panel, control.index, at(panel, control.index), number, text);
    }
    void ShowValue(ControlRef c, double number, std::string_view text) {
        ShowValue(panelOf(c), c, number, text);
    }
    double GetCtrlNumber(int panel, ControlIndex control) const {
        return read(panel, control, "GetCtrlNumber").number;
    }
    double GetCtrlNumber(ControlRef c) const { return GetCtrlNumber(panelOf(c), c); }
    const std::string& GetCtrlString(int panel, ControlIndex control) const {
        return read(panel, control, "GetCtrlString").text;
    }
    const std::string& GetCtrlString(ControlRef c) const { return GetCtrlString(panelOf(c), c); }
    void SetCtrlAttribute(int panel, ControlIndex control, CtrlAttr attr, int value) {
        if (!accepts(panel, control)) [[unlikely]]
            return refuse(panel, control.panelId, control.index, "SetCtrlAttribute");
        Control& c = at(panel, control.index);
        // The telemetry pages colour every field on every packet; mostly nothing changes.
        if (attr == CtrlAttr::BackColor && c.backColor == Rgb(value)) return;
        setCtrlAttribute(panel, control.index, c, attr, value);
    }
    void SetCtrlAttribute(ControlRef c, CtrlAttr attr, int value) {
        SetCtrlAttribute(panelOf(c), c, attr, value);
    }
    void SetCtrlAttribute(int panel, ControlIndex control, CtrlAttr attr, std::string_view value);
    void SetCtrlAttribute(ControlRef c, CtrlAttr attr, std::string_view value) {
        SetCtrlAttribute(panelOf(c), c, attr, value);
    }
    void SetCtrlIndex(int panel, ControlIndex control, int index);
    void SetCtrlIndex(ControlRef c, int index) { SetCtrlIndex(panelOf(c), c, index); }
    int GetCtrlIndex(int panel, ControlIndex control) const {
        return read(panel, control, "GetCtrlIndex").selectedIndex;
    }
    int GetCtrlIndex(ControlRef c) const { return GetCtrlIndex(panelOf(c), c); }
    void SetActiveCtrl(int panel, ControlIndex control);
    void SetActiveCtrl(ControlRef c) { SetActiveCtrl(panelOf(c), c); }
    int activeControl(int panel) const {
        return isValid(panel) ? m_panels[panel]->activeControl : -1;
    }
    // Makes the active control of the active panel fire its callback with a key-press event.
    void FakeKeystroke(int keyCode);

    // --- lists (index -1 means "at the end") -------------------------------------------------
    void InsertListItem(int panel, ControlIndex control, int index, std::string_view label,
                        double value = 0);
    void InsertListItem(ControlRef c, int index, std::string_view label, double value = 0) {
        InsertListItem(panelOf(c), c, index, label, value);
    }
    void ReplaceListItem(int panel, ControlIndex control, int index, std::string_view label,
                         double value = 0);
    void ReplaceListItem(ControlRef c, int index, std::string_view label, double value = 0) {
        ReplaceListItem(panelOf(c), c, index, label, value);
    }
    // count -1: to the end
    void DeleteListItem(int panel, ControlIndex control, int index, int count);
    void DeleteListItem(ControlRef c, int index, int count) {
        DeleteListItem(panelOf(c), c, index, count);
    }
    void ClearListCtrl(int panel, ControlIndex control);
    void ClearListCtrl(ControlRef c) { ClearListCtrl(panelOf(c), c); }
    void CheckListItem(int panel, ControlIndex control, int index, bool checked);
    void CheckListItem(ControlRef c, int index, bool checked) {
        CheckListItem(panelOf(c), c, index, checked);
    }
    int GetNumListItems(int panel, ControlIndex control) const {
        return int(read(panel, control, "GetNumListItems").items.size());
    }
    int GetNumListItems(ControlRef c) const { return GetNumListItems(panelOf(c), c); }
    const std::string& GetLabelFromIndex(int panel, ControlIndex control, int index) const;
    const std::string& GetLabelFromIndex(ControlRef c, int index) const {
        return GetLabelFromIndex(panelOf(c), c, index);
    }
    double GetValueFromIndex(int panel, ControlIndex control, int index) const;
    double GetValueFromIndex(ControlRef c, int index) const {
        return GetValueFromIndex(panelOf(c), c, index);
    }
    bool IsListItemChecked(int panel, ControlIndex control, int index) const;
    bool IsListItemChecked(ControlRef c, int index) const {
        return IsListItemChecked(panelOf(c), c, index);
    }

    // --- text boxes -------------------------------------------------------------------------
    void InsertTextBoxLine(int panel, ControlIndex control, int index, std::string_view line);
    void InsertTextBoxLine(ControlRef c, int index, std::string_view line) {
        InsertTextBoxLine(panelOf(c), c, index, line);
    }
    void DeleteTextBoxLine(int panel, ControlIndex control, int index);
    void DeleteTextBoxLine(ControlRef c, int index) { DeleteTextBoxLine(panelOf(c), c, index); }
    // Deletes `count` lines from `index` on (fewer when the box ends before).
    void DeleteTextBoxLines(int panel, ControlIndex control, int index, int count);
    void DeleteTextBoxLines(ControlRef c, int index, int count) {
        DeleteTextBoxLines(panelOf(c), c, index, count);
    }
    void ResetTextBox(int panel, ControlIndex control, std::string_view text);
    void ResetTextBox(ControlRef c, std::string_view text) { ResetTextBox(panelOf(c), c, text); }
    int GetNumTextBoxLines(int panel, ControlIndex control) const {
        return int(read(panel, control, "GetNumTextBoxLines").lines.size());
    }
    int GetNumTextBoxLines(ControlRef c) const { return GetNumTextBoxLines(panelOf(c), c); }

    // --- events from renderers and the harness ----------------------------------------------
    int fireControlEvent(const UiEvent& event);
    int firePanelEvent(const UiEvent& event);
    void fireMenuItem(int panel, const MenuItem& item);
    // Finds the menu item of a panel's menu bar that calls `callback` with `item`.
    const MenuItem* findMenuItem(int panel, std::string_view callback, int item) const;

    // Shows the busy cursor over the console while a slow operation runs.
    void SetWaitCursor(bool busy);
    bool waitCursor() const { return m_waitCursor; }

    // Ends the event loop (the run-time's QuitUserInterface).
    void QuitUserInterface();
    bool quitRequested() const { return m_quit; }

  private:
    // True when (panel, control) names a control of a loaded panel, and the panel the control
    // constant belongs to. Inline: the telemetry pages reach a few hundred controls per packet.
    bool accepts(int panel, ControlIndex control) const {
        if (unsigned(panel) >= m_handleLimit) return false;
        const Controls& t = m_controls[unsigned(panel)];
        return unsigned(control.index) < unsigned(t.count) &&
               (control.panelId < 0 || control.panelId == t.panelId);
    }
    // An accepted control.
    Control& at(int panel, int control) const {
        return m_controls[unsigned(panel)].first[unsigned(control)];
    }
    // The control that (panel, control) names, or null after a diagnostic.
    Control* find(int panel, ControlIndex control, const char* operation) const {
        if (accepts(panel, control)) [[likely]]
            return &at(panel, control.index);
        refuse(panel, control.panelId, control.index, operation);
        return nullptr;
    }
    // Reads of a refused control see an empty one.
    const Control& read(int panel, ControlIndex control, const char* operation) const {
        const Control* c = find(panel, control, operation);
        return c ? *c : m_empty;
    }
    // Out of line and with plain ints, so the checked paths do not prepare its arguments.
    [[gnu::cold]] void refuse(int panel, int panelId, int control, const char* operation) const;
    std::string describe(int panelId, int control) const;
    int catalogueId(std::string_view file, int resourceId) const;
    void showValue(int panel, int control, Control& c, double number, std::string_view text);
    static void keepSpare(Control& c, std::vector<std::string>::iterator first,
                          std::vector<std::string>::iterator last);
    void setCtrlAttribute(int panel, int control, Control& c, CtrlAttr attr, int value);
    // Sets a control's text (cut to its maximum length); true when it changed.
    static bool assignText(Control& c, std::string_view text);
    void touchControl(int panel, int control, Control& c, bool structural);
    StripChart* changeChart(int panel, ControlIndex control, const char* operation);
    void touchPanel(int panel);
    const ResourceFile* resourceFile(std::string_view file);
    bool bindControlCallback(const std::string& name, int& id, const char* what,
                             const std::string& owner, std::string& error) const;
    bool bindCallbacks(Panel& panel, std::string& error) const;
    bool bindMenu(std::vector<MenuItem>& items, std::string& error) const;

    const ResourceSource& m_resources;
    const CallbackRegistry& m_callbacks;
    std::map<std::string, std::unique_ptr<ResourceFile>, std::less<>> m_files;
    std::vector<std::unique_ptr<Panel>> m_panels; // index = handle; slot 0 unused
    // What the checks read, by handle: the panel's controls, their number (0 for a handle
    // that is not a loaded panel) and its catalogue id. A panel's controls never come or go
    // after loading, so this holds from LoadPanel to DiscardPanel.
    struct Controls {
        Control* first = nullptr;
        int count = 0;
        int panelId = -1;
    };
    std::vector<Controls> m_controls;
    unsigned m_handleLimit = 1; // m_controls.size(), kept as one number for the checks
    std::span<const PanelResource> m_catalogue;
    std::vector<int> m_handles; // catalogue id -> handle of the loaded panel, 0 when none
    const Panel m_emptyPanel;   // what reads of a refused panel or control see
    const Control m_empty;
    std::vector<UiObserver*> m_observers;
    int m_activePanel = -1;
    std::vector<ScreenArea> m_screens;
    ScreenArea m_pageArea;
    bool m_quit = false;
    bool m_waitCursor = false;
};

} // namespace orv
