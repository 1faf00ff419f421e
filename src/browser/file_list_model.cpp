#include "browser/file_list_model.h"

#include <QPixmap>

#include "browser/glyph_list_delegate.h"
#include "browser/glyphs.h"
#include "browser/shown_name.h"

namespace ostrel {

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const Glyph entryGlyph = GlyphAt(index.row());
  const bool glyph = showGlyphs_ && entryGlyph != Glyph::None;
  switch (role) {
    case Qt::DisplayRole: {
      // Decoded only for the rows on screen, so a large folder costs no text conversion.
      return ShownName(std::string(Text(index.row())));
    }
    case Qt::DecorationRole: return glyph ? QVariant(GlyphPixmap(entryGlyph)) : QVariant();
    case GlyphListDelegate::GlyphOffsetRole: return 2;
    case GlyphListDelegate::TextOffsetRole: return glyph ? kGlyphWidth + 6 : 2;
    default: return {};
  }
}

int FileListModel::Insert(const std::string& text, Glyph glyph) {
  // Keys only for the entries the search looks at: the list keeps none.
  const std::string key = collator_.SortKey(text);
  std::size_t low = 0, high = entries_.Size();
  std::string other;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    other.assign(entries_.Text(middle));
    if (key < collator_.SortKey(other)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const int place = static_cast<int>(low);
  beginInsertRows({}, place, place);
  entries_.Insert(low, text, glyph);
  endInsertRows();
  return place;
}

void FileListModel::InsertAll(const std::vector<std::string>& texts, Glyph glyph) {
  Replace(WithAll(texts, glyph, collator_));
}

EntryList FileListModel::WithAll(const std::vector<std::string>& texts, Glyph glyph,
                                 const NameCollator& collator) const {
  EntryList all = entries_;
  std::size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  all.Reserve(texts.size(), bytes);
  for (const auto& text : texts) all.Add(text, glyph);
  // The sort keeps identical texts in their order, the list's own entries first: exactly where
  // one insert after another would have put them.
  SortEntries(all, collator);
  return all;
}

void FileListModel::Remove(int i) {
  beginRemoveRows({}, i, i);
  entries_.Remove(static_cast<std::size_t>(i));
  endRemoveRows();
}

void FileListModel::Replace(EntryList entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

void FileListModel::SetShowGlyphs(bool on) {
  showGlyphs_ = on;
  if (!entries_.Empty()) emit dataChanged(index(0), index(Count() - 1));
}

}  // namespace ostrel
