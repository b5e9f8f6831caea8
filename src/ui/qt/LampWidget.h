#pragma once
// A round indicator: lit in its colour when on, a dark shade of it when off.

#include <QColor>
#include <QWidget>

namespace orv {

class LampWidget : public QWidget {
  public:
    explicit LampWidget(QWidget* parent = nullptr);
    void setLamp(bool on, QColor color);
    bool isOn() const { return m_on; }
    QColor litColor() const { return m_color; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_on = false;
    QColor m_color = Qt::green;
};

} // namespace orv
