/*
 * Links one control of the model with the Qt widget that shows it. create picks the view for the
 * control's kind; apply then carries geometry, look, state, label and value from the model to the
 * widget, with m_applying set meanwhile. The other way, eventFilter turns mouse and key events
 * into calls of fire or of the panel, and writeBack sends changes through the renderer. Both
 * directions of user input first ask alive, because the view can be detached or its panel gone.
 */
#include "ui/qt/ControlView.h"

#include "rt/UserInterface.h"
#include "ui/qt/ControlViews.h"
#include "ui/qt/LegibleColor.h"
#include "ui/qt/PanelView.h"
#include "ui/qt/QtConvert.h"
#include "ui/qt/QtRenderer.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace orv {

// A new ControlKind needs a case here, since the view is used right after the switch.
std::unique_ptr<ControlView> ControlView::create(PanelView& owner, int control, QWidget* surface) {
    std::unique_ptr<ControlView> view;
    switch (owner.ui().control(owner.panel(), control).kind) {
    case ControlKind::Numeric:
        view.reset(new NumericView(owner, control, surface));
        break;
    case ControlKind::String:
        view.reset(new StringView(owner, control, surface));
        break;
    case ControlKind::TextBox:
    case ControlKind::List:
        view.reset(new LinesView(owner, control, surface));
        break;
    case ControlKind::Lamp:
        view.reset(new LampView(owner, control, surface));
        break;
    case ControlKind::Switch:
        view.reset(new SwitchView(owner, control, surface));
        break;
    case ControlKind::Button:
        view.reset(new ButtonView(owner, control, surface));
        break;
    case ControlKind::Ring:
        view.reset(new RingView(owner, control, surface));
        break;
    case ControlKind::TextMessage:
        view.reset(new MessageView(owner, control, surface));
        break;
    case ControlKind::Chart:
        view.reset(new ChartView(owner, control, surface));
        break;
    case ControlKind::Timer:
        view.reset(new FrameView(owner, control, surface));
        break;
    }
    // The filter is installed once the concrete view is built; the base constructor has no widget
    // to watch yet.
    view->watch(view->widget());
    return view;
}

ControlView::ControlView(PanelView& owner, int control) : m_owner(owner), m_control(control) {}

ControlView::~ControlView() = default;

UserInterface& ControlView::ui() const {
    return m_owner.ui();
}

const Control& ControlView::model() const {
    return ui().control(m_owner.panel(), m_control);
}

bool ControlView::alive() const {
    // m_detached is tested first, so a detached view does not reach through m_owner here.
    return !m_detached && ui().isValid(m_owner.panel());
}

// Gives the result of the control's event, or 0 without firing when the view is no longer alive.
int ControlView::fire(EventKind kind, int data1, int data2) {
    if (!alive()) return 0;
    return ui().fireControlEvent(UiEvent{m_owner.panel(), m_control, kind, data1, data2});
}

void ControlView::writeBack(const std::function<void()>& change) {
    // On a view that is no longer alive the change is dropped and not run.
    if (alive()) m_owner.renderer().writeBack(change);
}

QSize ControlView::defaultSize() const {
    return widget()->sizeHint();
}

void ControlView::watch(QObject* object) {
    object->installEventFilter(this);
}

void ControlView::apply(const Control& c) {
    QWidget* w = widget();
    // The earlier value is put back at the end, so a nested apply does not clear the flag while
    // the outer one is still running.
    const bool wasApplying = m_applying;
    m_applying = true;
    QSize def = defaultSize();
    // A width or height of 0 or less takes the default for that side only: 0 by 24 with a default
    // of 80 by 20 gives 80 by 24.
    QSize size(c.width > 0 ? c.width : def.width(), c.height > 0 ? c.height : def.height());
    QRect geometry(QPoint(c.left, c.top), size);
    if (w->geometry() != geometry) w->setGeometry(geometry);
    applyLook(c);
    // Enabled and dimmed are opposites, so equal values mean the widget is out of step. The
    // visibility test below works the same way. It uses isHidden because isVisible is also false
    // while a parent is hidden.
    if (w->isEnabled() == c.dimmed) w->setEnabled(!c.dimmed);
    const bool visible = c.visible && c.kind != ControlKind::Timer;
    if (w->isHidden() == visible) w->setVisible(visible);
    placeLabel(c, size);
    applyValue(c);
    m_applying = wasApplying;
}

void ControlView::applyLook(const Control& c) {
    QWidget* w = widget();
    // Both colours are compared because the text colour is adjusted to the background. Until
    // m_lookApplied is set, the remembered values say nothing about the widget.
    if (!m_lookApplied || c.textColor != m_textColor || c.backColor != m_backColor) {
        QColor fg = toQColor(legibleOn(c.textColor, c.backColor)), bg = toQColor(c.backColor);
        QPalette pal = w->palette();
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(role, fg);
        for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            pal.setColor(role, bg);
        w->setPalette(pal);
        m_textColor = c.textColor;
        m_backColor = c.backColor;
    }
    if (!m_lookApplied || c.bold != m_bold) {
        QFont font = w->font();
        font.setBold(c.bold);
        w->setFont(font);
        m_bold = c.bold;
    }
    m_lookApplied = true;
}

void ControlView::placeLabel(const Control& c, QSize size) {
    if (labelPlace() == LabelPlace::None) return;
    if (!m_label) {
        if (c.label.empty()) return;
        // The label is a sibling of the widget, so both are placed in the same coordinates, and
        // the Qt parent owns it. It is made at the first non-empty text and afterwards only
        // hidden.
        m_label = new QLabel(widget()->parentWidget());
    }
    QString text = QString::fromStdString(c.label);
    if (m_label->text() != text) {
        m_label->setText(text);
        m_label->adjustSize();
    }
    QSize ls = m_label->sizeHint();
    // Above, the label ends where the control starts but never leaves the top: top 10 with a label
    // 16 high gives 0. Otherwise it stands 4 pixels to the right, centred: top 100, height 30 and
    // label 16 give 107.
    QPoint at = labelPlace() == LabelPlace::Above
                    ? QPoint(c.left, std::max(0, c.top - ls.height()))
                    : QPoint(c.left + size.width() + 4, c.top + (size.height() - ls.height()) / 2);
    QRect geometry(at, ls);
    if (m_label->geometry() != geometry) m_label->setGeometry(geometry);
    const bool visible = c.visible && !c.label.empty() && c.kind != ControlKind::Timer;
    if (m_label->isHidden() == visible) m_label->setVisible(visible);
}

// Returning true uses the event up; false lets the widget handle it as usual, as after a focus
// loss.
bool ControlView::eventFilter(QObject* watched, QEvent* event) {
    if (!alive()) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        focusLost(static_cast<QFocusEvent*>(event)->reason());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool press = event->type() == QEvent::MouseButtonPress;
        EventKind kind;
        if (press && mouse->button() == Qt::RightButton)
            kind = EventKind::RightClick;
        else if (!press && mouse->button() == Qt::LeftButton)
            kind = EventKind::LeftDoubleClick;
        else
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* surface = m_owner.surface();
        if (!w || !surface) return false;
        QPoint local = mouse->position().toPoint();
        // The click is local to the watched widget, while panel positions count from the surface.
        QPoint pos = w->mapTo(surface, local);
        // A control without a callback leaves its clicks to the panel, so a panel filled by a
        // text box can still be hidden or printed by a click on it.
        if (model().callbackId < 0) {
            m_owner.panelMouse(kind, pos);
        } else {
            if (kind == EventKind::RightClick) pointedAt(watched, local);
            // The vertical position goes first, as data1; Menus::Hide_Panel depends on this when
            // it compares data1 with 120.
            fire(kind, pos.y(), pos.x());
            // The callback may have removed the panel, so alive is asked again before the view
            // acts on the double-click.
            if (kind == EventKind::LeftDoubleClick && alive()) doubleClicked();
        }
        // Used up, so that it does not travel on to the panel a second time; a text field keeps
        // its double-click (word selection), which it never passes on.
        return kind == EventKind::RightClick || !keepsDoubleClick();
    }
    default:
        return false;
    }
}

} // namespace orv
