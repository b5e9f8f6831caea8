#pragma once
// The model's texts and colours as Qt's.

#include "rt/Color.h"

#include <QColor>
#include <QString>
#include <string_view>

namespace orv {

inline QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

inline QColor toQColor(Rgb rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace orv
