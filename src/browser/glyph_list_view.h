#pragma once

#include <QListView>
#include <string>

#include "listing/file_entries.h"

namespace ostrel {

class GlyphListDelegate;

// The row view the file and folder lists share: entries of one fixed height drawn by
// GlyphListDelegate, never edited, the height following the font.
class GlyphListView : public QListView {
  Q_OBJECT
public:
  int ItemHeight() const;
  void SetItemHeight(int height);

protected:
  explicit GlyphListView(QWidget* parent);

  int Count() const;
  // Raw bytes of entry i and its glyph; EStringListError for an index outside the list.
  std::string Text(int i) const;
  Glyph GlyphOf(int i) const;
  // EStringListError unless i is an index inside the list.
  void CheckIndex(int i) const;
  // The entry with the caret; -1 for none.
  int ItemIndex() const;
  // Moves the caret to entry i and makes it the only selected entry (outside the list clears both).
  void SetItemIndex(int i);

  // The model's entry i, which is inside the list.
  virtual std::string_view EntryText(int i) const = 0;
  virtual Glyph EntryGlyph(int i) const = 0;
  // Whether entries make room for their glyphs.
  virtual bool GlyphsShown() const = 0;
  // The height the font, and the glyphs when shown, ask for.
  int NaturalItemHeight() const;
  void ResetItemHeight() { SetItemHeight(NaturalItemHeight()); }
  void changeEvent(QEvent* event) override;

private:
  GlyphListDelegate* delegate_;
};

}  // namespace ostrel
