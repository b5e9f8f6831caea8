/*
 * Turns change notices from the model into batched widget updates. A notice marks the panel's
 * PanelView and queues the panel's number; a single-shot timer then runs flush(), where the queued
 * views read the model as it stands by then. Views are made on demand and kept in m_views, indexed
 * by panel handle.
 */
#include "ui/qt/QtRenderer.h"

#include <QApplication>

#include "rt/UserInterface.h"
#include "ui/qt/PanelView.h"

#include <QMainWindow>

namespace orv {

namespace {
// About 30 repaints a second at most, whatever the rate of changes.
constexpr int kFlushIntervalMs = 33;
} // namespace

QtRenderer::QtRenderer(UserInterface& ui, QObject* parent) : QObject(parent), m_ui(ui) {
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &QtRenderer::flush);
    m_ui.addObserver(this);
    // Handles start at 1. Panels loaded before the observer was added are caught up here.
    for (int h = 1; h <= m_ui.panelCount(); ++h)
        if (m_ui.isValid(h)) panelLoaded(h);
}

QtRenderer::~QtRenderer() {
    m_ui.removeObserver(this);
    // Children first: a main window takes its sub-windows with it.
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it)
        delete *it;
}

PanelView* QtRenderer::view(int panel) const {
    return panel > 0 && panel < int(m_views.size()) ? m_views[panel] : nullptr;
}

void QtRenderer::queue(int panel) {
    m_dirtyPanels.push_back(panel);
    // A running timer is not restarted, so steady changes cannot postpone the repaint: changes at
    // 0 and 20 ms both show at about 33 ms.
    if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void QtRenderer::panelLoaded(int panel) {
    // The handle is the index, so handle 5 needs six slots; slot 0 stays null.
    if (panel >= int(m_views.size())) m_views.resize(panel + 1, nullptr);
    // Windows are made when a panel is first shown or asked for: most panels stay hidden for a
    // whole run, and a sub-window costs time at start-up. The main window hosts the others.
    const Panel& p = m_ui.panel(panel);
    if (p.parent == 0 && !p.menuBar.empty()) ensureView(panel);
}

PanelView* QtRenderer::ensureView(int panel) const {
    if (panel <= 0 || panel >= int(m_views.size()) || !m_ui.isValid(panel)) return nullptr;
    if (m_views[panel]) return m_views[panel];
    QMdiArea* host = nullptr;
    // Walks up to the nearest ancestor that already has an MDI area. It uses view(), so looking
    // for a host never creates an ancestor's window.
    for (int a = m_ui.panel(panel).parent; a > 0 && m_ui.isValid(a); a = m_ui.panel(a).parent) {
        if (PanelView* v = view(a); v && v->mdiArea()) {
            host = v->mdiArea();
            break;
        }
    }
    auto* self = const_cast<QtRenderer*>(this);
    const bool docked = !m_dockedName.empty() && m_ui.panel(panel).name == m_dockedName;
    self->m_views[panel] = new PanelView(*self, panel, host, docked);
    return m_views[panel];
}

void QtRenderer::panelChanged(int panel) {
    if (m_writingBack) return;
    bool visible = m_ui.isValid(panel) && m_ui.panel(panel).visible;
    // A hidden panel gets no view just for changing, but an existing view is still marked so that
    // it can hide its window.
    PanelView* v = visible ? ensureView(panel) : view(panel);
    if (v && v->markPanel()) queue(panel);
}

void QtRenderer::dockAtBottom(std::string name) {
    m_dockedName = std::move(name);
    for (int panel = 1; panel < int(m_views.size()); ++panel) {
        PanelView* v = m_views[panel];
        if (!v || m_ui.panel(panel).name != m_dockedName) continue;
        // The frame kind is fixed when a view is constructed, so docking means building a new one;
        // ensureView() does that only once the slot is empty.
        m_views[panel] = nullptr;
        delete v;
        if (m_ui.panel(panel).visible) ensureView(panel);
    }
}

void QtRenderer::panelDiscarded(int panel) {
    PanelView* v = view(panel);
    if (!v) return;
    // With the slot empty, a number still queued for this panel finds no view in flush().
    m_views[panel] = nullptr;
    v->hide();
    // The discard may come from a callback of one of the panel's own widgets.
    v->deleteLater();
}

void QtRenderer::controlChanged(int panel, int control) {
    if (m_writingBack) return;
    if (PanelView* v = view(panel); v && v->markControl(control)) queue(panel);
}

void QtRenderer::activeControlChanged(int panel, int control) {
    // Only the latest request is kept. It waits for flush(), which applies panel changes first, so
    // a panel opened in the same batch is shown before it takes focus.
    m_focusPanel = panel;
    m_focusControl = control;
    m_focusPending = true;
    if (!m_flushTimer.isActive()) m_flushTimer.start();
}

void QtRenderer::waitCursorChanged(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtRenderer::quitRequested() {
    for (PanelView* v : m_views)
        if (v) v->hide();
}

void QtRenderer::flush() {
    m_flushTimer.stop();
    std::vector<int> dirty;
    // Changes made while views are applied go into the emptied list and restart the timer, leaving
    // the list being walked untouched.
    dirty.swap(m_dirtyPanels);
    for (int panel : dirty)
        if (PanelView* v = view(panel)) m_controlRepaints += v->applyPending();
    if (m_focusPending) {
        m_focusPending = false;
        if (PanelView* v = view(m_focusPanel)) v->focus(m_focusControl);
    }
    ++m_flushCount;
}

QWidget* QtRenderer::panelWindow(int panel) const {
    PanelView* v = ensureView(panel);
    return v ? v->window() : nullptr;
}

QWidget* QtRenderer::panelWidget(int panel) const {
    PanelView* v = ensureView(panel);
    if (!v) return nullptr;
    return v->frame() == PanelView::Frame::Main ? v->window() : v->surface();
}

QWidget* QtRenderer::controlWidget(int panel, int control) const {
    PanelView* v = ensureView(panel);
    return v ? v->controlWidget(control) : nullptr;
}

QMainWindow* QtRenderer::mainWindow() const {
    for (PanelView* v : m_views)
        if (v && v->frame() == PanelView::Frame::Main)
            return qobject_cast<QMainWindow*>(v->window());
    return nullptr;
}

} // namespace orv
