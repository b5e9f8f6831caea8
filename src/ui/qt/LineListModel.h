#pragma once
// The rows of a list or text box for a Qt view: each line without its colour escape, in the colour
// the escape gives, made readable on the control's background. Follows the control incrementally so
// that long logs stay cheap to show.

#include "rt/Panel.h"

#include <QAbstractListModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class LineListModel : public QAbstractListModel {
  public:
    explicit LineListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Called when the operator ticks or clears a row of a checkable list.
    std::function<void(int row, bool checked)> onChecked;

    enum class Sync { Unchanged, Appended, Reset };
    // Appends the new rows when the control has only grown since the last call, else rebuilds.
    Sync sync(const Control& c);

  private:
    struct Row {
        QString text;
        QColor color; // invalid: the control's own text colour
        bool checked = false;
    };
    Row makeRow(const Control& c, std::size_t i) const;

    std::vector<Row> m_rows;
    std::uint64_t m_structure = ~std::uint64_t(0);
    Rgb m_background = colors::White; // what the rows' colours were made readable on
    bool m_checkable = false;
};

} // namespace orv
