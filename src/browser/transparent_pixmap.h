#pragma once

#include <QPixmap>
#include <QString>

namespace ostrel {

// One of our glyph drawings from the program's resources, with the colour of its bottom-left pixel
// made transparent. A null pixmap when the resource is missing.
QPixmap TransparentPixmap(const QString& resource);

}  // namespace ostrel
