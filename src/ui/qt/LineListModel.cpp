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
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& row = m_rows[index.row()];
    if (role == Qt::DisplayRole) return row.text;
    if (role == Qt::ForegroundRole && row.color.isValid()) return QBrush(row.color);
    return {};
}

LineListModel::Row LineListModel::makeRow(const std::string& line) const {
    ColoredText split = splitColorEscape(line);
    Row row;
    row.text = QString::fromUtf8(split.text.data(), qsizetype(split.text.size()));
    if (split.hasColor) row.color = toQColor(legibleOn(split.color, m_background));
    return row;
}

LineListModel::Sync LineListModel::sync(const Control& c) {
    const std::size_t n = lineCount(c);
    if (c.structureRevision == m_structure && c.backColor == m_background && n >= m_rows.size()) {
        if (n == m_rows.size()) return Sync::Unchanged;
        beginInsertRows(QModelIndex(), int(m_rows.size()), int(n) - 1);
        m_rows.reserve(n);
        for (std::size_t i = m_rows.size(); i < n; ++i)
            m_rows.push_back(makeRow(lineAt(c, i)));
        endInsertRows();
        return Sync::Appended;
    }
    beginResetModel();
    m_background = c.backColor;
    m_rows.clear();
    m_rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        m_rows.push_back(makeRow(lineAt(c, i)));
    m_structure = c.structureRevision;
    endResetModel();
    return Sync::Reset;
}

} // namespace orv
