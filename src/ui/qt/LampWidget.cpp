/*
 * Paints a round lamp centred in its widget and repaints only when its state or colour changes.
 */
#include "ui/qt/LampWidget.h"

#include <QPainter>

namespace orv {

LampWidget::LampWidget(QWidget* parent) : QWidget(parent) {}

void LampWidget::setLamp(bool on, QColor color) {
    if (on == m_on && color == m_color) return;
    m_on = on;
    m_color = color;
    update();
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 pixels leave room for the outline: 22 by 18 gives a circle of 16 at (3, 1).
    const int d = std::min(width(), height()) - 2;
    QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(m_on ? m_color : m_color.darker(350));
    painter.drawEllipse(r);
}

} // namespace orv
