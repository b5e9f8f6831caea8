#pragma once
// A panel's window never closes by itself: its close box becomes the panel's close event and the
// console decides whether to hide it. Moves, resizes and changes of window state are reported so
// that they reach the model.

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include <functional>

namespace orv {

template <class Base> class PanelWindow : public Base {
  public:
    using Base::Base;
    std::function<void()> onClose;
    std::function<void()> onMoved;
    std::function<void()> onResized;
    std::function<void()> onStateChanged;

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (onClose) onClose();
    }
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (onMoved) onMoved();
    }
    void resizeEvent(QResizeEvent* event) override {
        Base::resizeEvent(event);
        if (onResized) onResized();
    }
    void changeEvent(QEvent* event) override {
        Base::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && onStateChanged) onStateChanged();
    }
};

} // namespace orv
