#include "ui/qt/PanelView.h"

#include "rt/UserInterface.h"
#include "ui/qt/ControlView.h"
#include "ui/qt/PanelWindow.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtRenderer.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>

namespace orv {

namespace {

WindowState stateOf(const QWidget* w) {
    if (w->isMinimized()) return WindowState::Minimized;
    if (w->isMaximized()) return WindowState::Maximized;
    return WindowState::Normal;
}

// The console answers right clicks on panels and controls itself; a menu of the toolkit
// (Copy, Select All, scroll here) would pop up over or beneath what it does.
void preventToolkitMenus(QWidget* root) {
    root->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QWidget* w : root->findChildren<QWidget*>())
        w->setContextMenuPolicy(Qt::PreventContextMenu);
}
} // namespace

PanelView::PanelView(QtRenderer& renderer, int panel, QMdiArea* host, bool docked)
    : m_renderer(renderer), m_panel(panel),
      m_loadedBackColor(renderer.ui().panel(panel).backColor) {
    const Panel& p = ui().panel(panel);
    if (p.parent == 0 && !p.menuBar.empty()) {
        auto* main = new PanelWindow<QMainWindow>();
        main->onClose = [this] { closeBox(); };
        // The main window's place, size and state reach the model, so a saved display
        // configuration holds them.
        main->onMoved = [this] { operatorMoved(); };
        main->onResized = [this] { operatorResized(); };
        main->onStateChanged = [this] { operatorChangedState(); };
        m_mdi = new QMdiArea(main);
        m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        main->setCentralWidget(m_mdi);
        preventToolkitMenus(m_mdi);
        buildMenus(main->menuBar(), p.menuBar);
        // The main panel's own controls sit on the MDI background, below its sub-windows.
        m_surface = m_mdi->viewport();
        m_window = main;
        m_frame = Frame::Main;
    } else if (auto* main = host ? qobject_cast<QMainWindow*>(host->window()) : nullptr;
               main && docked) {
        auto* dock = new PanelWindow<QDockWidget>();
        dock->onClose = [this] { closeBox(); };
        dock->setObjectName(toQString(p.name));
        // Neither floating nor moved: a loose dock would be one more window to fight with.
        dock->setFeatures(QDockWidget::DockWidgetClosable);
        // The dock may be made smaller than the panel; the panel then scrolls inside it.
        auto* scroll = new QScrollArea();
        auto* client = new QWidget();
        client->setAutoFillBackground(true);
        scroll->setWidget(client);
        dock->setWidget(scroll);
        main->addDockWidget(Qt::BottomDockWidgetArea, dock);
        dock->hide();
        m_surface = client;
        m_window = dock;
        m_frame = Frame::Dock;
    } else if (host) {
        auto* sub = new PanelWindow<QMdiSubWindow>();
        sub->onClose = [this] { closeBox(); };
        sub->onMoved = [this] { operatorMoved(); };
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { operatorChangedState(); });
        auto* client = new QWidget();
        client->setAutoFillBackground(true);
        sub->setWidget(client);
        host->addSubWindow(sub);
        sub->hide();
        m_surface = client;
        m_window = sub;
        m_frame = Frame::Sub;
    } else {
        auto* top = new PanelWindow<QWidget>();
        top->setWindowFlag(Qt::Window);
        top->onClose = [this] { closeBox(); };
        top->setAutoFillBackground(true);
        m_surface = top;
        m_window = top;
        m_frame = Frame::Top;
    }
    m_surface->installEventFilter(this);

    m_controlDirty.assign(p.controls.size(), 0);
    applyPanel();
}

void PanelView::ensureControls() const {
    // Most of the console's panels stay hidden for a whole run: their widgets are made the first
    // time they are needed, from what the model holds then, so start-up stays quick.
    if (m_built || !m_window || !ui().isValid(m_panel)) return;
    auto* self = const_cast<PanelView*>(this);
    self->m_built = true;
    const Panel& p = ui().panel(m_panel);
    const int n = int(p.controls.size());
    for (int i = 0; i < n; ++i) {
        self->m_controls.push_back(ControlView::create(*self, i, m_surface));
        if (m_frame == Frame::Main) self->m_controls.back()->widget()->lower();
    }
    for (int i = 0; i < n; ++i)
        self->m_controls[i]->apply(p.controls[i]);
    preventToolkitMenus(m_frame == Frame::Dock ? m_window.data() : m_surface.data());
}

PanelView::~PanelView() {
    m_dying = true;
    for (auto& c : m_controls)
        c->detach();
    delete m_window.data();
}

UserInterface& PanelView::ui() const {
    return m_renderer.ui();
}

bool PanelView::alive() const {
    return !m_dying && m_window && ui().isValid(m_panel);
}

QWidget* PanelView::controlWidget(int control) const {
    ensureControls();
    if (!m_window || control < 0 || control >= int(m_controls.size())) return nullptr;
    return m_controls[control]->widget();
}

void PanelView::buildMenus(QMenuBar* bar, const std::vector<MenuItem>& items) {
    for (const MenuItem& mi : items) {
        if (!mi.children.empty()) {
            buildMenu(bar->addMenu(toQString(mi.label)), mi.children);
            continue;
        }
        QAction* action = bar->addAction(toQString(mi.label));
        const MenuItem* item = &mi; // menus never change after loading
        connect(action, &QAction::triggered, this, [this, item] {
            if (alive()) ui().fireMenuItem(m_panel, *item);
        });
    }
}

void PanelView::buildMenu(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& mi : items) {
        if (!mi.children.empty()) {
            buildMenu(menu->addMenu(toQString(mi.label)), mi.children);
            continue;
        }
        QAction* action = menu->addAction(toQString(mi.label));
        if (!mi.shortcut.empty()) action->setShortcut(QKeySequence(toQString(mi.shortcut)));
        const MenuItem* item = &mi;
        connect(action, &QAction::triggered, this, [this, item] {
            if (alive()) ui().fireMenuItem(m_panel, *item);
        });
    }
}

bool PanelView::markPanel() {
    m_panelDirty = true;
    const bool first = !m_queued;
    m_queued = true;
    return first;
}

bool PanelView::markControl(int control) {
    // Widgets not made yet will show the model as it is when they are.
    if (!m_built || control < 0 || control >= int(m_controlDirty.size())) return false;
    if (!m_controlDirty[control]) {
        m_controlDirty[control] = 1;
        m_dirtyControls.push_back(control);
    }
    const bool first = !m_queued;
    m_queued = true;
    return first;
}

int PanelView::applyPending() {
    m_queued = false;
    std::vector<int> dirty;
    dirty.swap(m_dirtyControls);
    for (int c : dirty)
        m_controlDirty[c] = 0;
    if (!m_window || !ui().isValid(m_panel)) return 0;
    if (m_panelDirty) {
        m_panelDirty = false;
        applyPanel();
    }
    for (int c : dirty)
        m_controls[c]->apply(ui().control(m_panel, c));
    return int(dirty.size());
}

void PanelView::applyPanel() {
    const Panel& p = ui().panel(m_panel);
    QScopedValueRollback<bool> guard(m_applying, true);
    QWidget* w = m_window;

    const QString title = toQString(p.title);
    if (w->windowTitle() != title) w->setWindowTitle(title);
    if (m_frame == Frame::Main) {
        m_mdi->setBackground(toQColor(p.backColor));
    } else {
        QPalette pal = m_surface->palette();
        if (pal.color(QPalette::Window) != toQColor(p.backColor)) {
            pal.setColor(QPalette::Window, toQColor(p.backColor));
            m_surface->setPalette(pal);
            // A dock wider than its panel shows the panel's colour beside it too.
            if (m_frame == Frame::Dock) m_surface->parentWidget()->setPalette(pal);
        }
    }

    if ((p.width != m_appliedWidth || p.height != m_appliedHeight) &&
        stateOf(w) == WindowState::Normal) {
        if (m_frame == Frame::Sub) {
            m_surface->setMinimumSize(p.width, p.height);
            w->adjustSize();
            m_surface->setMinimumSize(0, 0);
        } else if (m_frame == Frame::Dock) {
            m_surface->resize(p.width, p.height);
        } else {
            w->resize(p.width, p.height);
        }
        m_appliedWidth = p.width;
        m_appliedHeight = p.height;
    }
    if ((m_frame == Frame::Main || m_frame == Frame::Top) &&
        (p.top != m_appliedTop || p.left != m_appliedLeft)) {
        w->move(p.left, p.top);
        m_appliedTop = p.top;
        m_appliedLeft = p.left;
    }

    if (!p.visible) {
        if (!w->isHidden()) w->hide();
        m_shown = false;
        return;
    }
    ensureControls();
    applyWindowState(p);
    if (!m_shown) {
        // A panel comes to the front when it is opened, never because something else changed.
        w->raise();
        m_shown = true;
        for (std::size_t i = 0; i < m_controls.size(); ++i)
            m_controls[i]->panelShown(p.controls[i]);
    }
}

void PanelView::applyWindowState(const Panel& p) {
    QWidget* w = m_window;
    if (m_frame == Frame::Dock) {
        if (w->isHidden()) showDock(p);
        return;
    }
    // A sub-window is placed before it shows, so the MDI area does not cascade it elsewhere.
    if (m_frame == Frame::Sub && p.state == WindowState::Normal) w->move(p.left, p.top);
    switch (p.state) {
    case WindowState::Normal:
        if (stateOf(w) != WindowState::Normal)
            w->showNormal();
        else if (w->isHidden())
            w->show();
        break;
    case WindowState::Minimized:
        if (stateOf(w) != WindowState::Minimized || w->isHidden()) w->showMinimized();
        break;
    case WindowState::Maximized:
        if (stateOf(w) != WindowState::Maximized || w->isHidden()) w->showMaximized();
        break;
    }
    if (m_frame == Frame::Sub && p.state == WindowState::Normal &&
        w->pos() != QPoint(p.left, p.top))
        w->move(p.left, p.top);
}

void PanelView::showDock(const Panel& p) {
    m_window->show();
    // At first as tall as the panel, but never more than a third of the main window: the pages
    // above it keep the most room. The operator drags its edge to change that.
    auto* main = qobject_cast<QMainWindow*>(m_window->parentWidget());
    auto* dock = static_cast<QDockWidget*>(m_window.data());
    if (!main) return;
    const int frame = dock->height() - dock->widget()->height();
    const int height = std::min(p.height + frame, main->height() / 3);
    main->resizeDocks({dock}, {height}, Qt::Vertical);
}

void PanelView::focus(int control) {
    if (!m_window) return;
    if (m_frame == Frame::Dock) {
        // Keyboard focus only: a docked panel is never above anything, and the operator's
        // pages keep their places.
    } else if (m_frame == Frame::Sub) {
        auto* sub = static_cast<QMdiSubWindow*>(m_window.data());
        if (!sub->isHidden() && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    } else if (!m_window->isHidden()) {
        m_window->activateWindow();
    }
    if (QWidget* w = controlWidget(control)) w->setFocus(Qt::OtherFocusReason);
}

void PanelView::hide() {
    if (m_window && m_frame != Frame::Sub) m_window->hide();
}

void PanelView::closeBox() {
    if (alive()) ui().firePanelEvent(UiEvent{m_panel, -1, EventKind::Close, 0, 0});
}

void PanelView::panelMouse(EventKind kind, QPoint pos) {
    if (alive()) ui().firePanelEvent(UiEvent{m_panel, -1, kind, pos.y(), pos.x()});
}

bool PanelView::followsOperator() const {
    return !m_applying && (m_frame == Frame::Sub || m_frame == Frame::Main) && alive() &&
           !m_window->isHidden();
}

void PanelView::operatorMoved() {
    if (!followsOperator() || stateOf(m_window) != WindowState::Normal) return;
    const Panel& p = ui().panel(m_panel);
    const QPoint pos = m_window->pos();
    if (pos == QPoint(p.left, p.top)) return;
    m_appliedTop = pos.y();
    m_appliedLeft = pos.x();
    m_renderer.writeBack([&] { ui().SetPanelPos(m_panel, pos.y(), pos.x()); });
}

void PanelView::operatorResized() {
    if (!followsOperator() || m_frame != Frame::Main) return;
    if (stateOf(m_window) != WindowState::Normal) return;
    const QSize size = m_window->size();
    const Panel& p = ui().panel(m_panel);
    if (size == QSize(p.width, p.height)) return;
    m_appliedWidth = size.width();
    m_appliedHeight = size.height();
    m_renderer.writeBack([&] {
        ui().SetPanelAttribute(m_panel, PanelAttr::Width, size.width());
        ui().SetPanelAttribute(m_panel, PanelAttr::Height, size.height());
    });
}

void PanelView::publishDesktop() {
    std::vector<ScreenArea> screens;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect r = s->availableGeometry();
        screens.push_back({r.top(), r.left(), r.width(), r.height()});
    }
    const QSize pages = m_mdi->viewport()->size();
    ui().setDesktop(std::move(screens), {0, 0, pages.width(), pages.height()});
}

void PanelView::operatorChangedState() {
    if (!followsOperator()) return;
    const WindowState state = stateOf(m_window);
    if (state != ui().panel(m_panel).state)
        m_renderer.writeBack(
            [&] { ui().SetPanelAttribute(m_panel, PanelAttr::WindowState, int(state)); });
    operatorMoved();
}

bool PanelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_surface.data()) return false;
    // The page area of the main window is where a recalled layout may put the pages.
    if (m_frame == Frame::Main &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        publishDesktop();
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (!press && event->type() != QEvent::MouseButtonDblClick) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    // Used up, so that a click on a sub-window does not travel on to the main window's panel.
    // Plain left presses go on: they activate the sub-window.
    if (press && mouse->button() == Qt::RightButton) {
        panelMouse(EventKind::RightClick, pos);
        return true;
    }
    if (!press && mouse->button() == Qt::LeftButton) {
        panelMouse(EventKind::LeftDoubleClick, pos);
        return true;
    }
    return false;
}

} // namespace orv
