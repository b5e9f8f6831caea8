/*
 * Builds the Qt widget for each control kind and joins it to the console's model in both
 * directions. Model to widget goes through applyValue, which mostly compares before it sets, so a
 * repaint that changes nothing leaves cursor and scroll position alone. Widget to model starts at
 * a Qt signal or at a key, focus or mouse hook, which calls writeBack and, where the callback
 * should hear of it, fire. The write comes before the event, so the callback reads the new value.
 * Most signals used here are emitted for operator actions only; a list's currentChanged is not, so
 * m_applying filters it.
 */
#include "ui/qt/ControlViews.h"

#include "rt/KeyCodes.h"
#include "rt/UserInterface.h"
#include "ui/qt/ChartWidget.h"
#include "ui/qt/LampWidget.h"
#include "ui/qt/LineListModel.h"
#include "ui/qt/PanelView.h"
#include "ui/qt/QtConvert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <cmath>

namespace orv {

namespace {

// The run-time's key codes of the keys the console reacts to; 0 for every other key.
int keyCodeOf(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keys::Enter;
    case Qt::Key_Escape:
        return keys::Escape;
    case Qt::Key_Up:
        return keys::Up;
    case Qt::Key_F12:
        return keys::F12;
    default:
        return 0;
    }
}

// Return is the main key and Enter the keypad one; Qt reports them apart, and both must commit.
bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Leaving a field by Tab or by clicking elsewhere commits it; a popup or another window taking
// the focus does not.
bool commitsOnLeaving(int reason) {
    // Other reasons, such as Qt::PopupFocusReason for a context menu, return false, so the edit
    // stays pending and the field keeps its modified flag.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
}

// NaN and infinity have no decimals to round, so they skip the fixed format. A negative precision
// counts as 0: 12.7 with precision -1 gives "13".
QString formatNumber(double value, int precision) {
    if (!std::isfinite(value)) return QString::number(value);
    return QString::number(value, 'f', precision < 0 ? 0 : precision);
}

} // namespace

// --- NumericView ---------------------------------------------------------------------------------

NumericView::NumericView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_edit(new QLineEdit(surface)) {
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Decided once, at construction. keyPressed and focusLost both test the read-only flag, so a
    // field without a callback never commits.
    m_edit->setReadOnly(model().callbackId < 0);
}

QWidget* NumericView::widget() const {
    return m_edit;
}

void NumericView::applyValue(const Control& c) {
    // Never overwrite a number the operator is typing.
    if (m_edit->hasFocus() && m_edit->isModified()) return;
    QString text = formatNumber(c.number, c.precision);
    // Setting equal text would still move the cursor and drop the selection, hence the comparison.
    if (m_edit->text() != text) m_edit->setText(text);
}

// Reached from Enter and from leaving the field. The modified flag is cleared first, so losing
// focus afterwards does not commit the same number again, and applyValue may write to the field
// once more.
void NumericView::commitTyped() {
    m_edit->setModified(false);
    bool ok = false;
    double value = m_edit->text().trimmed().toDouble(&ok);
    if (!ok) {
        // Text that is no number, an empty field included, is replaced by the model's number;
        // nothing is written and no event fires.
        m_edit->setText(formatNumber(model().number, model().precision));
        return;
    }
    writeBack([&] { ui().SetCtrlVal(this->owner().panel(), controlIndex(), value); });
    // The model was handed the full value and only the display is rounded: 2.71828 typed at
    // precision 2 shows as 2.72.
    m_edit->setText(formatNumber(value, model().precision));
    fire(EventKind::Commit);
}

bool NumericView::keyPressed(QKeyEvent* event) {
    if (m_edit->isReadOnly() || !isEnter(event)) return false;
    commitTyped();
    return true;
}

void NumericView::focusLost(int reason) {
    // The modified test keeps tabbing through untouched fields from firing commits.
    if (!m_edit->isReadOnly() && m_edit->isModified() && commitsOnLeaving(reason)) commitTyped();
}

// --- StringView ----------------------------------------------------------------------------------

StringView::StringView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_edit(new QLineEdit(surface)) {
    // A value display reads like the numeric fields beside it: right-aligned, not typed into.
    if (model().indicator) {
        m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_edit->setReadOnly(true);
    }
    // textEdited is emitted for typing but not for setText, so applyValue cannot loop back into
    // the model. The string is held in a local because the string_view passed on only points into
    // it.
    QObject::connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        std::string typed = text.toStdString();
        writeBack([&] {
            ui().SetCtrlVal(this->owner().panel(), controlIndex(), std::string_view(typed));
        });
    });
}

QWidget* StringView::widget() const {
    return m_edit;
}

void StringView::applyValue(const Control& c) {
    // A length of 0 or less means no limit of the control's own, and 32767, QLineEdit's default,
    // applies.
    int maxLength = c.maxLength > 0 ? c.maxLength : 32767;
    if (m_edit->maxLength() != maxLength) m_edit->setMaxLength(maxLength);
    QString text = toQString(c.text);
    // setText also clears the modified flag, so text put in by the console is not committed when
    // the operator leaves the field.
    if (m_edit->text() != text) m_edit->setText(text);
}

bool StringView::keyPressed(QKeyEvent* event) {
    // Typing goes into the model at once, so a difference here is a change the console made
    // since the last repaint (a cleared command line); the key must act on that text.
    applyValue(model());
    const int code = keyCodeOf(event);
    if (code == 0) return false;
    // The callback hears the key first. A nonzero result means it used the key up, and Enter then
    // makes no Commit. It may also have closed the panel, so alive() is asked before anything more
    // is done.
    const int swallowed = fire(EventKind::KeyPress, code);
    if (code == keys::Enter && swallowed == 0 && alive()) {
        m_edit->setModified(false);
        fire(EventKind::Commit);
    }
    // The four known keys end here even when the callback ignored them; the line edit does not get
    // them as well.
    return true;
}

void StringView::focusLost(int reason) {
    if (!m_edit->isModified() || !commitsOnLeaving(reason)) return;
    // Cleared before the event, so a callback that moves the focus cannot cause a second commit of
    // the same edit.
    m_edit->setModified(false);
    fire(EventKind::Commit);
}

// --- LinesView -----------------------------------------------------------------------------------

LinesView::LinesView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_view(new QListView(surface)),
      m_model(new LineListModel(m_view)) {
    m_view->setModel(m_model);
    m_view->setUniformItemSizes(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const bool list = model().kind == ControlKind::List;
    m_view->setSelectionMode(list ? QAbstractItemView::SingleSelection
                                  : QAbstractItemView::NoSelection);
    if (list) {
        // A tick goes into the console's model, as the operator's other changes do.
        m_model->onChecked = [this](int row, bool checked) {
            if (alive()) ui().CheckListItem(this->owner().panel(), controlIndex(), row, checked);
        };
        // setModel gives the view a new selection model, so this connection has to come after it.
        // Changes made while m_applying is set are the model's own and are not written back.
        QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                         [this](const QModelIndex& current) {
                             if (!m_applying)
                                 selectionMoved(current.isValid() ? current.row() : -1);
                         });
    }
    watch(m_view->viewport());
}

QWidget* LinesView::widget() const {
    return m_view;
}

void LinesView::applyValue(const Control& c) {
    // Rows are synced before the selection is compared. A rebuild drops the view's current index,
    // so shown becomes -1 and the selected row is put back below.
    const LineListModel::Sync sync = m_model->sync(c);
    if (c.kind == ControlKind::List) {
        QModelIndex current = m_view->currentIndex();
        int shown = current.isValid() ? current.row() : -1;
        if (shown != c.selectedIndex) {
            // An index outside the rows, such as -1 or 7 in a list of 5, clears the selection.
            if (c.selectedIndex >= 0 && c.selectedIndex < m_model->rowCount())
                m_view->setCurrentIndex(m_model->index(c.selectedIndex));
            else
                m_view->selectionModel()->clear();
        }
    }
    // Unchanged or appended rows leave the scroll position to the operator; only a rebuild or a
    // new first line moves it.
    if (sync == LineListModel::Sync::Reset || c.firstVisibleLine != m_appliedFirst)
        scrollToFirst(c);
}

void LinesView::scrollToFirst(const Control& c) {
    m_appliedFirst = c.firstVisibleLine;
    const int rows = m_model->rowCount();
    // With no rows the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow. With 10 rows, a first line of 12 becomes row 9.
    if (rows == 0) return;
    const int row = std::clamp(c.firstVisibleLine, 0, rows - 1);
    m_view->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

void LinesView::panelShown(const Control& c) {
    // Scrolls without comparing, because applyValue has already recorded this first line and would
    // not repeat the scroll.
    scrollToFirst(c);
}

void LinesView::selectionMoved(int row) {
    writeBack([&] { ui().SetCtrlIndex(this->owner().panel(), controlIndex(), row); });
}

bool LinesView::keyPressed(QKeyEvent* event) {
    if (model().kind != ControlKind::List || !isEnter(event)) return false;
    // The row needs no write here: selectionMoved put it into the model when it became current.
    fire(EventKind::Commit);
    return true;
}

void LinesView::pointedAt(QObject* watched, QPoint pos) {
    // indexAt expects viewport coordinates, so positions from another watched widget are ignored.
    // A click below the last row keeps the old selection.
    if (watched != m_view->viewport() || model().kind != ControlKind::List) return;
    QModelIndex index = m_view->indexAt(pos);
    if (index.isValid()) m_view->setCurrentIndex(index);
}

void LinesView::doubleClicked() {
    if (model().kind == ControlKind::List) fire(EventKind::Commit);
}

// --- LampView ------------------------------------------------------------------------------------

LampView::LampView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_lamp(new LampWidget(surface)) {}

QWidget* LampView::widget() const {
    return m_lamp;
}

void LampView::applyValue(const Control& c) {
    // Any nonzero number lights the lamp. The colour is passed when off too, since the dark shade
    // derives from it.
    m_lamp->setLamp(c.number != 0, toQColor(c.onColor));
}

// --- SwitchView ----------------------------------------------------------------------------------

SwitchView::SwitchView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_box(new QCheckBox(surface)) {
    // The model changes first, so the callback reads the new position.
    QObject::connect(m_box, &QCheckBox::clicked, this, [this](bool on) {
        writeBack([&] { ui().SetCtrlVal(this->owner().panel(), controlIndex(), on ? 1.0 : 0.0); });
        fire(EventKind::Commit);
    });
}

QWidget* SwitchView::widget() const {
    return m_box;
}

void SwitchView::applyValue(const Control& c) {
    const bool on = c.number != 0;
    // setChecked does not emit clicked, so a change from the console fires no callback.
    if (m_box->isChecked() != on) m_box->setChecked(on);
}

// --- ButtonView ----------------------------------------------------------------------------------

ButtonView::ButtonView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_button(new QPushButton(surface)) {
    // In a dialog an auto-default button can be pressed by Enter, a key the fields and lists use
    // to commit.
    m_button->setAutoDefault(false);
    QObject::connect(m_button, &QPushButton::clicked, this, [this] { fire(EventKind::Commit); });
}

QWidget* ButtonView::widget() const {
    return m_button;
}

void ButtonView::applyValue(const Control& c) {
    // Buttons have no separate label, so the label serves as the face when the text is empty.
    QString text = toQString(c.text.empty() ? c.label : c.text);
    if (m_button->text() != text) m_button->setText(text);
}

// --- RingView ------------------------------------------------------------------------------------

RingView::RingView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_combo(new QComboBox(surface)) {
    // activated comes only from the operator's choice, also when the same entry is picked again;
    // refilling the box in applyValue does not emit it.
    QObject::connect(m_combo, &QComboBox::activated, this, [this](int index) {
        writeBack([&] { ui().SetCtrlIndex(this->owner().panel(), controlIndex(), index); });
        fire(EventKind::Commit);
    });
}

QWidget* RingView::widget() const {
    return m_combo;
}

void RingView::applyValue(const Control& c) {
    // The applied revision starts at the highest 64-bit value, which makes the first call fill the
    // box.
    if (c.structureRevision != m_appliedStructure || m_combo->count() != int(c.items.size())) {
        m_combo->clear();
        for (const ListItem& item : c.items)
            m_combo->addItem(toQString(item.label));
        m_appliedStructure = c.structureRevision;
    }
    // Runs after the refill because adding to an empty box makes entry 0 current; -1 shows no
    // entry.
    if (m_combo->currentIndex() != c.selectedIndex) m_combo->setCurrentIndex(c.selectedIndex);
}

// --- MessageView ---------------------------------------------------------------------------------

MessageView::MessageView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_text(new QLabel(surface)) {}

QWidget* MessageView::widget() const {
    return m_text;
}

QSize MessageView::defaultSize() const {
    QString text = toQString(model().text);
    // Measured from the model's text, so it works before applyValue has filled the label. Text of
    // 100 by 15 pixels gives 104 by 19.
    return m_text->fontMetrics().size(0, text) + QSize(4, 4);
}

void MessageView::applyValue(const Control& c) {
    // A text that only took the panel's background shows the panel through, so it follows the
    // panel when the console recolours it (the command panel turns the spacecraft's colour).
    const bool own = c.backColor != owner().loadedBackColor();
    if (m_text->autoFillBackground() != own) m_text->setAutoFillBackground(own);
    QString text = toQString(c.text);
    if (m_text->text() != text) m_text->setText(text);
}

// --- ChartView -----------------------------------------------------------------------------------

ChartView::ChartView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_chart(new ChartWidget(surface)) {}

QWidget* ChartView::widget() const {
    return m_chart;
}

void ChartView::applyValue(const Control& c) {
    m_chart->show(c.chart);
}

// --- FrameView -----------------------------------------------------------------------------------

FrameView::FrameView(PanelView& owner, int control, QWidget* surface)
    : ControlView(owner, control), m_frame(new QFrame(surface)) {
    m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_frame->setAutoFillBackground(true);
}

QWidget* FrameView::widget() const {
    return m_frame;
}

// The base class requires this override, but a frame has no value to copy.
void FrameView::applyValue(const Control&) {}

} // namespace orv
