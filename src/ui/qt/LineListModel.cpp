/*
 * Keeps a copy of a control's lines or list items as ready-to-draw rows for a Qt list view. sync
 * compares the control with what was last copied, then does nothing, appends or rebuilds, and data
 * serves the view from the copy. A tick takes the other way, through setData to onChecked, without
 * touching the row.
 */
#include "ui/qt/LineListModel.h"

#include "rt/Color.h"
#include "ui/qt/LegibleColor.h"
#include "ui/qt/QtConvert.h"

#include <QBrush>

namespace orv {

namespace {

std::size_t lineCount(const Control& c) {
    return c.kind == ControlKind::List ? c.items.size() : c.lines.size();
}

const std::string& lineAt(const Control& c, std::size_t i) {
    return c.kind == ControlKind::List ? c.items[i].label : c.lines[i];
}
} // namespace

LineListModel::LineListModel(QObject* parent) : QAbstractListModel(parent) {}

int LineListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows themselves have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& row = m_rows[index.row()];
    if (role == Qt::DisplayRole) return row.text;
    // Rows without a colour of their own fall through to the view's text colour.
    if (role == Qt::ForegroundRole && row.color.isValid()) return QBrush(row.color);
    if (role == Qt::CheckStateRole && m_checkable) return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

Qt::ItemFlags LineListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (m_checkable) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool LineListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !m_checkable || !index.isValid() ||
        index.row() >= int(m_rows.size()))
        return false;
    // The model of the console decides; the row shows what it holds after the next sync.
    if (onChecked) onChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

LineListModel::Row LineListModel::makeRow(const Control& c, std::size_t i) const {
    ColoredText split = splitColorEscape(lineAt(c, i));
    Row row;
    row.checked = c.kind == ControlKind::List && c.items[i].checked;
    row.text = QString::fromUtf8(split.text.data(), qsizetype(split.text.size()));
    // The colour is fitted to m_background and stored, so a new background needs new rows.
    if (split.hasColor) row.color = toQColor(legibleOn(split.color, m_background));
    return row;
}

LineListModel::Sync LineListModel::sync(const Control& c) {
    const std::size_t n = lineCount(c);
    // Equal revision and background with no fewer lines means growth only. A line or tick changed
    // in place shows up only when structureRevision changes too.
    if (c.structureRevision == m_structure && c.backColor == m_background && n >= m_rows.size()) {
        if (n == m_rows.size()) return Sync::Unchanged;
        // Qt wants the last row inclusive: growing from 100 to 103 announces 100 to 102.
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(n) - 1);
        m_rows.reserve(n);
        for (std::size_t i = m_rows.size(); i < n; ++i)
            m_rows.push_back(makeRow(c, i));
        endInsertRows();
        return Sync::Appended;
    }
    beginResetModel();
    // Set before the rows are made, because makeRow reads it.
    m_background = c.backColor;
    m_checkable = c.kind == ControlKind::List && c.checkable;
    m_rows.clear();
    m_rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        m_rows.push_back(makeRow(c, i));
    m_structure = c.structureRevision;
    endResetModel();
    return Sync::Reset;
}

} // namespace orv
