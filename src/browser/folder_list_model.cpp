/*
 * Gives the folder entries to the view: the display text, the glyph pixmap and the two pixel
 * offsets GlyphListDelegate reads. The offsets come from FolderGlyphOffset over the whole entry
 * vector and the folder, which Replace swaps together.
 */
#include "browser/folder_list_model.h"

#include <QPixmap>
#include "browser/glyph_list_delegate.h"
#include "browser/glyphs.h"
#include "browser/shown_name.h"
#include "rules/name_case.h"

namespace ostrel {

int FolderListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FolderEntry& entry = entries_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: {
      // Only the shown text is lower-cased. entries_ keeps the names as they were passed in.
      return ShownName(lowerCaseShown_ ? LowerName(entry.text) : entry.text);
    }
    case Qt::DecorationRole: return GlyphPixmap(entry.glyph);
    case GlyphListDelegate::GlyphOffsetRole:
      return FolderGlyphOffset(entries_, folder_, index.row());
    case GlyphListDelegate::TextOffsetRole:
      // The text starts four pixels past the glyph's width. Under "/a" (one slash), a sub-folder's
      // glyph sits at 2*4+2 = 10, so its text starts at 14 + kGlyphWidth.
      return FolderGlyphOffset(entries_, folder_, index.row()) + kGlyphWidth + 4;
    default: return {};
  }
}

void FolderListModel::Replace(std::vector<FolderEntry> entries, std::string folder,
                              bool lowerCaseShown) {
  // All three fields change inside one reset, since the offsets depend on both entries_ and
  // folder_.
  beginResetModel();
  entries_ = std::move(entries);
  folder_ = std::move(folder);
  lowerCaseShown_ = lowerCaseShown;
  endResetModel();
}

}  // namespace ostrel
