#pragma once
// The widgets of one panel: its window, its client area and one view per control. A top-level
// panel with a menu bar is the main window, whose client area is an MDI area; child panels are
// sub-windows of that area, except a docked one, which sits along the main window's bottom edge
// so that it never covers them; other top-level panels are plain windows.

#include "rt/Panel.h"
#include "rt/UiEvent.h"

#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class QMenuBar;

namespace orv {

class ControlView;
class QtRenderer;
class UserInterface;

class PanelView : public QObject {
  public:
    enum class Frame { Main, Sub, Dock, Top };

    // `host` is the MDI area of the nearest ancestor main window, or nullptr; `docked` puts the
    // panel in a dock of that main window instead of a sub-window.
    PanelView(QtRenderer& renderer, int panel, QMdiArea* host, bool docked = false);
    ~PanelView() override;

    int panel() const { return m_panel; }
    Frame frame() const { return m_frame; }
    QWidget* window() const { return m_window; }
    QWidget* surface() const { return m_surface; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QWidget* controlWidget(int control) const;
    QtRenderer& renderer() const { return m_renderer; }
    // The panel's background when it was loaded: the resources give it to every text message
    // without a background of its own.
    Rgb loadedBackColor() const { return m_loadedBackColor; }
    UserInterface& ui() const;

    // Records a change; true when the panel had nothing recorded before.
    bool markPanel();
    bool markControl(int control);
    // Applies what was recorded; returns how many controls were repainted.
    int applyPending();
    void focus(int control);
    void hide();

    // A mouse event on the client area, at `pos` in client coordinates.
    void panelMouse(EventKind kind, QPoint pos);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyPanel();
    void ensureControls() const;
    void applyWindowState(const Panel& p);
    void showDock(const Panel& p);
    void buildMenus(QMenuBar* bar, const std::vector<MenuItem>& items);
    void buildMenu(QMenu* menu, const std::vector<MenuItem>& items);
    void closeBox();
    bool followsOperator() const;
    void operatorMoved();
    void operatorResized();
    void publishDesktop();
    void operatorChangedState();
    bool alive() const;

    QtRenderer& m_renderer;
    int m_panel;
    Rgb m_loadedBackColor;
    Frame m_frame = Frame::Top;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_surface;
    QPointer<QMdiArea> m_mdi;
    std::vector<std::unique_ptr<ControlView>> m_controls;
    std::vector<char> m_controlDirty;
    std::vector<int> m_dirtyControls;
    bool m_panelDirty = false;
    bool m_queued = false;
    bool m_applying = false;
    bool m_shown = false;
    bool m_built = false; // control widgets made
    bool m_dying = false;
    int m_appliedWidth = -1, m_appliedHeight = -1;
    int m_appliedTop = -1, m_appliedLeft = -1;
};

} // namespace orv
