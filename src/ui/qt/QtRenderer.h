#pragma once
// Shows the panel model as Qt widgets. Model changes are only recorded as they happen; a timer
// repaints the changed panels and controls at most about 30 times a second, so a value that
// changes ten thousand times between two repaints is painted once.

#include "rt/Panel.h"
#include "rt/UiObserver.h"

#include <QObject>
#include <QScopedValueRollback>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

class QMainWindow;
class QWidget;

namespace orv {

class PanelView;
class UserInterface;

class QtRenderer : public QObject, public UiObserver {
  public:
    // Attaches to `ui` (which must outlive the renderer) and builds the panels already loaded.
    explicit QtRenderer(UserInterface& ui, QObject* parent = nullptr);
    ~QtRenderer() override;
    QtRenderer(const QtRenderer&) = delete;
    QtRenderer& operator=(const QtRenderer&) = delete;

    // --- UiObserver ---------------------------------------------------------------------------
    void panelLoaded(int panel) override;
    void panelChanged(int panel) override;
    void panelDiscarded(int panel) override;
    void controlChanged(int panel, int control) override;
    void activeControlChanged(int panel, int control) override;
    void waitCursorChanged(bool busy) override;
    void quitRequested() override;

    // Panels with this constant name are docked along the bottom edge of their main window
    // instead of being sub-windows. A panel already shown is rebuilt there.
    void dockAtBottom(std::string name);

    // --- widgets of the panels (nullptr when the panel is unknown) -----------------------------
    // The panel's window: the main window, a top-level window, an MDI sub-window or a dock.
    QWidget* panelWindow(int panel) const;
    // What a printout of the panel shows: its client area, or the whole main window.
    QWidget* panelWidget(int panel) const;
    QWidget* controlWidget(int panel, int control) const;
    // The first top-level panel with a menu bar.
    QMainWindow* mainWindow() const;

    // --- repaint schedule -----------------------------------------------------------------------
    // Applies every recorded change now; the timer calls it, and so does printing.
    void flush();
    bool flushPending() const { return m_flushTimer.isActive(); }
    int flushCount() const { return m_flushCount; }
    std::uint64_t controlRepaints() const { return m_controlRepaints; }

    // --- used by the panel views ----------------------------------------------------------------
    UserInterface& ui() const { return m_ui; }
    // Runs a model change that reflects what the operator already sees (typed text, a moved
    // window); the renderer does not record it as something to repaint.
    template <class F> void writeBack(F&& change) {
        QScopedValueRollback<bool> guard(m_writingBack, true);
        change();
    }

  private:
    PanelView* view(int panel) const;
    PanelView* ensureView(int panel) const;
    void queue(int panel);

    UserInterface& m_ui;
    std::vector<PanelView*> m_views; // index = panel handle
    std::vector<int> m_dirtyPanels;
    std::string m_dockedName;
    QTimer m_flushTimer;
    bool m_writingBack = false;
    int m_focusPanel = -1;
    int m_focusControl = -1;
    bool m_focusPending = false;
    int m_flushCount = 0;
    std::uint64_t m_controlRepaints = 0;
};

} // namespace orv
