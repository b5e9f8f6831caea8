#pragma once
// The run-time's panels and controls, without any toolkit. The console changes the model through
// these operations and reads values back from it; renderers observe it.

#include "rt/CallbackRegistry.h"
#include "rt/Panel.h"
#include "rt/ResourceSource.h"
#include "rt/UiObserver.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct ResourceFile;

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
    UserInterface(const ResourceSource& resources, const CallbackRegistry& callbacks);
    ~UserInterface();
    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    void addObserver(UiObserver* observer);
    void removeObserver(UiObserver* observer);

    // --- panels -----------------------------------------------------------------------------
    // Returns the new panel's handle (> 0), or -1 when the file, the panel or a callback it
    // names cannot be found; the reason is written to standard error.
    int LoadPanel(int parent, std::string_view file, int resourceId);
    void DisplayPanel(int panel);
    void HidePanel(int panel);
    void DiscardPanel(int panel);
    void SetPanelAttribute(int panel, PanelAttr attr, int value);
    void SetPanelAttribute(int panel, PanelAttr attr, std::string_view value);
    void SetPanelPos(int panel, int top, int left);
    void SetActivePanel(int panel);
    int activePanel() const { return m_activePanel; }

    bool isValid(int panel) const;
    const Panel& panel(int handle) const { return *m_panels[handle]; }
    int panelCount() const { return int(m_panels.size()) - 1; }
    int findPanel(std::string_view name) const; // by constant name; -1 when none
    int findControl(int panel, std::string_view name) const;

    // --- controls ---------------------------------------------------------------------------
    const Control& control(int panel, int control) const {
        return m_panels[panel]->controls[control];
    }
    void SetCtrlVal(int panel, int control, double value);
    void SetCtrlVal(int panel, int control, std::string_view value);
    // A value display: numeric controls take the number, text controls the text. The telemetry
    // pages show every value this way, on every packet, so the common case is kept short.
    void ShowValue(int panel, int control, double number, std::string_view text);
    double GetCtrlNumber(int panel, int control) const {
        return this->control(panel, control).number;
    }
    const std::string& GetCtrlString(int panel, int control) const {
        return this->control(panel, control).text;
    }
    void SetCtrlAttribute(int panel, int control, CtrlAttr attr, int value) {
        // The telemetry pages colour every field on every packet; mostly nothing changes.
        if (attr == CtrlAttr::BackColor && ctrl(panel, control).backColor == Rgb(value)) return;
        setCtrlAttribute(panel, control, attr, value);
    }
    void SetCtrlAttribute(int panel, int control, CtrlAttr attr, std::string_view value);
    void SetCtrlIndex(int panel, int control, int index);
    int GetCtrlIndex(int panel, int control) const {
        return this->control(panel, control).selectedIndex;
    }
    void SetActiveCtrl(int panel, int control);
    int activeControl(int panel) const { return m_panels[panel]->activeControl; }
    // Makes the active control of the active panel fire its callback with a key-press event.
    void FakeKeystroke(int keyCode);

    // --- lists (index -1 means "at the end") -------------------------------------------------
    void InsertListItem(int panel, int control, int index, std::string_view label,
                        double value = 0);
    void ReplaceListItem(int panel, int control, int index, std::string_view label,
                         double value = 0);
    void DeleteListItem(int panel, int control, int index, int count); // count -1: to the end
    void ClearListCtrl(int panel, int control);
    void CheckListItem(int panel, int control, int index, bool checked);
    int GetNumListItems(int panel, int control) const {
        return int(this->control(panel, control).items.size());
    }
    const std::string& GetLabelFromIndex(int panel, int control, int index) const;
    double GetValueFromIndex(int panel, int control, int index) const;
    bool IsListItemChecked(int panel, int control, int index) const;

    // --- text boxes -------------------------------------------------------------------------
    void InsertTextBoxLine(int panel, int control, int index, std::string_view line);
    void DeleteTextBoxLine(int panel, int control, int index);
    void ResetTextBox(int panel, int control, std::string_view text);
    int GetNumTextBoxLines(int panel, int control) const {
        return int(this->control(panel, control).lines.size());
    }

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
    Control& ctrl(int panel, int control) { return m_panels[panel]->controls[control]; }
    void setCtrlAttribute(int panel, int control, CtrlAttr attr, int value);
    // Sets a control's text (cut to its maximum length); true when it changed.
    static bool assignText(Control& c, std::string_view text);
    void touchControl(int panel, int control, bool structural);
    void touchPanel(int panel);
    const ResourceFile* resourceFile(std::string_view file);
    bool bindCallbacks(Panel& panel, std::string& error) const;
    bool bindMenu(std::vector<MenuItem>& items, std::string& error) const;

    const ResourceSource& m_resources;
    const CallbackRegistry& m_callbacks;
    std::map<std::string, std::unique_ptr<ResourceFile>, std::less<>> m_files;
    std::vector<std::unique_ptr<Panel>> m_panels; // index = handle; slot 0 unused
    std::vector<UiObserver*> m_observers;
    int m_activePanel = -1;
    bool m_quit = false;
    bool m_waitCursor = false;
};

} // namespace orv
