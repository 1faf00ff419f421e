#include "browser/glyphs.h"

#include <QBitmap>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <array>

namespace ostrel {

namespace {

QPixmap Load(const char* resource) {
  QPixmap pixmap(resource);
  if (pixmap.isNull()) return pixmap;
  // The drawing decides its transparent colour by its bottom-left pixel, whatever the file says.
  const QImage image = pixmap.toImage();
  const QColor key = image.pixelColor(0, image.height() - 1);
  if (key.alpha() != 0) pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
  return pixmap;
}

}  // namespace

const QPixmap& GlyphPixmap(Glyph glyph) {
  static const std::array<QPixmap, 6> pixmaps = {
      QPixmap(),
      Load(":/glyphs/openfolder.xpm"),
      Load(":/glyphs/currentfolder.xpm"),
      Load(":/glyphs/closedfolder.xpm"),
      Load(":/glyphs/executable.xpm"),
      Load(":/glyphs/unknownfile.xpm"),
  };
  return pixmaps[static_cast<std::size_t>(glyph)];
}

}  // namespace ostrel
