#pragma once

#include <QListView>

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
  // The height the font, and the glyphs when shown, ask for.
  virtual int NaturalItemHeight() const = 0;
  void ResetItemHeight() { SetItemHeight(NaturalItemHeight()); }
  void changeEvent(QEvent* event) override;

private:
  GlyphListDelegate* delegate_;
};

}  // namespace ostrel
