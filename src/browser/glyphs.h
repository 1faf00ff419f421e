#pragma once

class QPixmap;

namespace ostrel {

// The glyph of a list entry. In the folder list it also tells the entry's role.
enum class Glyph { None, OpenFolder, CurrentFolder, ClosedFolder, Executable, UnknownFile };

// Our own drawings, 16x15, loaded from the program's resources on first use; the colour of each
// bitmap's bottom-left pixel is transparent. A null pixmap for Glyph::None.
const QPixmap& GlyphPixmap(Glyph glyph);

}  // namespace ostrel
