#pragma once

#include <QPixmap>
#include <QString>

namespace ostrel {

// One of our glyph drawings from the program's resources, with the colour of its bottom-left pixel
// made transparent. A null pixmap when the resource is missing.
QPixmap TransparentPixmap(const QString& resource);

// A glyph's size in layout pixels, whatever the screen's scale.
inline QSize GlyphSize(const QPixmap& glyph) { return glyph.deviceIndependentSize().toSize(); }

}  // namespace ostrel
