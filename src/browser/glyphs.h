#pragma once

#include <QString>
#include <string>

#include "listing/file_entries.h"

class QPixmap;

namespace ostrel {

// Every list glyph is 16 x 15; an entry is at least one pixel taller than its glyph.
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 15;

// Our own drawings, 16x15, loaded from the program's resources on first use; the colour of each
// bitmap's bottom-left pixel is transparent. A null pixmap for Glyph::None.
const QPixmap& GlyphPixmap(Glyph glyph);

}  // namespace ostrel
