#include "browser/glyph_list_view.h"

#include <QEvent>

#include "browser/glyph_list_delegate.h"

namespace ostrel {

GlyphListView::GlyphListView(QWidget* parent)
    : QListView(parent), delegate_(new GlyphListDelegate(this)) {
  setItemDelegate(delegate_);
  // One height for every entry lets the view lay out 100,000 entries without asking for each.
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  resize(145, height());
}

int GlyphListView::ItemHeight() const { return delegate_->ItemHeight(); }

void GlyphListView::SetItemHeight(int height) {
  if (height <= 0) return;
  delegate_->SetItemHeight(height);
  // The view caches the uniform size; a new model layout makes it ask again.
  if (model()) emit model()->layoutChanged();
}

void GlyphListView::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  if (event->type() == QEvent::FontChange) ResetItemHeight();
}

}  // namespace ostrel
