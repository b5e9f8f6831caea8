#pragma once
// The views of each control kind.

#include "ui/qt/ControlView.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace orv {

class LampWidget;
class LineListModel;

// Numeric fields: right-aligned, in the control's precision; editable when a callback hears them.
class NumericView : public ControlView {
  public:
    NumericView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {90, 22}; }
    bool keyPressed(QKeyEvent* event) override;
    void focusLost(int reason) override;
    bool keepsDoubleClick() const override { return true; }

  private:
    void commitTyped();
    QLineEdit* m_edit;
};

// One line of text. Typing goes into the model at once (no callback); Enter, Escape, Up and F12
// reach the callback as key presses, and Enter or leaving an edited field commits it.
class StringView : public ControlView {
  public:
    StringView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {200, 22}; }
    bool keyPressed(QKeyEvent* event) override;
    void focusLost(int reason) override;
    bool keepsDoubleClick() const override { return true; }

  private:
    QLineEdit* m_edit;
};

// Text boxes and lists share one list view over the lines; rows are appended while the control
// only grows, and rebuilt when it changed in any other way.
class LinesView : public ControlView {
  public:
    LinesView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;
    void panelShown(const Control& c) override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {300, 150}; }
    bool keyPressed(QKeyEvent* event) override;
    void pointedAt(QObject* watched, QPoint pos) override;
    void doubleClicked() override;

  private:
    void scrollToFirst(const Control& c);
    void selectionMoved(int row);
    QListView* m_view;
    LineListModel* m_model;
    int m_appliedFirst = -1;
};

class LampView : public ControlView {
  public:
    LampView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {18, 18}; }
    LabelPlace labelPlace() const override { return LabelPlace::Beside; }

  private:
    LampWidget* m_lamp;
};

class SwitchView : public ControlView {
  public:
    SwitchView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {22, 22}; }
    LabelPlace labelPlace() const override { return LabelPlace::Beside; }

  private:
    QCheckBox* m_box;
};

class ButtonView : public ControlView {
  public:
    ButtonView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {90, 26}; }
    LabelPlace labelPlace() const override { return LabelPlace::None; }

  private:
    QPushButton* m_button;
};

class RingView : public ControlView {
  public:
    RingView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {140, 24}; }

  private:
    QComboBox* m_combo;
    std::uint64_t m_appliedStructure = ~std::uint64_t(0);
};

class MessageView : public ControlView {
  public:
    MessageView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override;
    LabelPlace labelPlace() const override { return LabelPlace::None; }

  private:
    QLabel* m_text;
};

// A strip chart, painted from the model's display of it.
class ChartView : public ControlView {
  public:
    ChartView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {640, 320}; }

  private:
    class ChartWidget* m_chart;
};

// Timers have no face: their frame stays hidden.
class FrameView : public ControlView {
  public:
    FrameView(PanelView& owner, int control, QWidget* surface);
    QWidget* widget() const override;

  protected:
    void applyValue(const Control& c) override;
    QSize defaultSize() const override { return {300, 150}; }

  private:
    QFrame* m_frame;
};

} // namespace orv
