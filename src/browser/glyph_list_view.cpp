/*
 * Sets up the shared list view with GlyphListDelegate. The view checks indexes for subclasses that
 * supply entries through EntryText and EntryGlyph. It keeps the delegate's row height in step with
 * the font, and with the glyphs when they are shown.
 */
#include "browser/glyph_list_view.h"

#include <QEvent>
#include <algorithm>

#include "base/errors.h"
#include "browser/glyph_list_delegate.h"
#include "browser/glyphs.h"

namespace ostrel {

GlyphListView::GlyphListView(QWidget* parent)
    : QListView(parent), delegate_(new GlyphListDelegate(this)) {
  setItemDelegate(delegate_);
  // One height for every entry lets the view lay out 100,000 entries without asking for each.
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The starting width is 145 pixels, and the height stays as it is.
  resize(145, height());
}

int GlyphListView::ItemHeight() const { return delegate_->ItemHeight(); }

void GlyphListView::SetItemHeight(int height) {
  // A zero or negative height is ignored, and the current one stays.
  if (height <= 0) return;
  delegate_->SetItemHeight(height);
  // The view caches the uniform size; a new model layout makes it ask again.
  if (model()) emit model()->layoutChanged();
}

// A view without a model counts as empty, so every index fails CheckIndex.
int GlyphListView::Count() const { return model() ? model()->rowCount() : 0; }

void GlyphListView::CheckIndex(int i) const {
  // Text and GlyphOf go through this check, so EntryText and EntryGlyph only ever get indexes
  // inside the list.
  if (i < 0 || i >= Count()) throw EStringListError(ListIndexMessage(i));
}

std::string GlyphListView::Text(int i) const {
  CheckIndex(i);
  // The view is copied into a string, since the model's storage can change after the call.
  return std::string(EntryText(i));
}

Glyph GlyphListView::GlyphOf(int i) const {
  CheckIndex(i);
  return EntryGlyph(i);
}

int GlyphListView::ItemIndex() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void GlyphListView::SetItemIndex(int i) {
  // Any index outside the list, -1 included, leaves nothing selected.
  if (i < 0 || i >= Count()) {
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
}

int GlyphListView::NaturalItemHeight() const {
  const int height = fontMetrics().height();
  // With glyphs shown, a row is the taller of the font's line and a glyph plus one pixel. Without
  // them, it is the font's line.
  return GlyphsShown() ? std::max(height, kGlyphHeight + 1) : height;
}

void GlyphListView::changeEvent(QEvent* event) {
  QListView::changeEvent(event);
  // The base handler runs first, so fontMetrics already reflects the new font.
  if (event->type() == QEvent::FontChange) ResetItemHeight();
}

}  // namespace ostrel
