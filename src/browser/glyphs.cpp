/*
 * Gives each Glyph a pixmap, indexed by the enum's value. All five images load from resources on
 * the first call and stay for the program's life, and the first slot is an empty pixmap.
 */
#include "browser/glyphs.h"

#include <QPixmap>
#include <array>

#include "browser/transparent_pixmap.h"

namespace ostrel {

const QPixmap& GlyphPixmap(Glyph glyph) {
  static const std::array<QPixmap, 6> pixmaps = {
      QPixmap(),
      TransparentPixmap(":/glyphs/openfolder.xpm"),
      TransparentPixmap(":/glyphs/currentfolder.xpm"),
      TransparentPixmap(":/glyphs/closedfolder.xpm"),
      TransparentPixmap(":/glyphs/executable.xpm"),
      TransparentPixmap(":/glyphs/unknownfile.xpm"),
  };
  return pixmaps[static_cast<std::size_t>(glyph)];
}

}  // namespace ostrel
