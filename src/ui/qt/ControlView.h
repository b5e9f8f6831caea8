#pragma once
// One control's widget (and its label) on a panel's client area. The view copies the model into
// the widget when asked and turns the operator's actions into model changes and callback events;
// it never keeps a value the console would have to read back.

#include "rt/Panel.h"
#include "rt/UiEvent.h"

#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QWidget;

namespace orv {

class PanelView;
class UserInterface;

class ControlView : public QObject {
  public:
    static std::unique_ptr<ControlView> create(PanelView& owner, int control, QWidget* surface);
    ~ControlView() override;

    virtual QWidget* widget() const = 0;
    // Geometry, label, colours, font and visibility; then the value.
    void apply(const Control& c);
    // The panel became visible: scroll positions can be honoured now.
    virtual void panelShown(const Control& c) {}
    // Stops delivering events (the panel is going away).
    void detach() { m_detached = true; }

  protected:
    ControlView(PanelView& owner, int control);

    enum class LabelPlace { None, Above, Beside };
    virtual void applyValue(const Control& c) = 0;
    virtual QSize defaultSize() const;
    virtual LabelPlace labelPlace() const { return LabelPlace::Above; }
    // Keys the view handles itself; true when the key was used up.
    virtual bool keyPressed(QKeyEvent* event) { return false; }
    virtual void focusLost(int reason) {}
    // A list selects the row under a right-click before the callback hears of it.
    virtual void pointedAt(QObject* watched, QPoint pos) {}
    virtual void doubleClicked() {}
    virtual bool keepsDoubleClick() const { return false; }

    // Installs the view's mouse, key and focus handling on a widget (and scroll viewports).
    void watch(QObject* object);
    bool eventFilter(QObject* watched, QEvent* event) override;

    int fire(EventKind kind, int data1 = 0, int data2 = 0);
    bool alive() const;
    const Control& model() const;
    UserInterface& ui() const;
    PanelView& owner() const { return m_owner; }
    int controlIndex() const { return m_control; }
    void writeBack(const std::function<void()>& change);

    bool m_applying = false;

  private:
    void applyLook(const Control& c);
    void placeLabel(const Control& c, QSize size);

    PanelView& m_owner;
    int m_control;
    QLabel* m_label = nullptr;
    bool m_detached = false;
    bool m_lookApplied = false;
    Rgb m_textColor = 0, m_backColor = 0;
    bool m_bold = false;
};

} // namespace orv
