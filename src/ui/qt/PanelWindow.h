#pragma once
// A panel's window never closes by itself: its close box becomes the panel's close event and the
// console decides whether to hide it. Moves are reported so that they reach the model.

#include <QCloseEvent>
#include <QMoveEvent>

#include <functional>

namespace orv {

template <class Base> class PanelWindow : public Base {
  public:
    using Base::Base;
    std::function<void()> onClose;
    std::function<void()> onMoved;

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (onClose) onClose();
    }
    void moveEvent(QMoveEvent* event) override {
        Base::moveEvent(event);
        if (onMoved) onMoved();
    }
};

} // namespace orv
