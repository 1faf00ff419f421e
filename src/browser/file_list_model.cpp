#include "browser/file_list_model.h"

#include <QPixmap>
#include <algorithm>
#include <iterator>

#include "browser/glyph_list_delegate.h"
#include "browser/glyphs.h"

namespace ostrel {

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const FileEntry& entry = Entry(index.row());
  const bool glyph = showGlyphs_ && entry.glyph != Glyph::None;
  switch (role) {
    case Qt::DisplayRole: {
      // Decoded only for the rows on screen, so a large folder costs no text conversion.
      return ShownName(entry.text);
    }
    case Qt::DecorationRole: return glyph ? QVariant(GlyphPixmap(entry.glyph)) : QVariant();
    case GlyphListDelegate::GlyphOffsetRole: return 2;
    case GlyphListDelegate::TextOffsetRole: return glyph ? kGlyphWidth + 6 : 2;
    default: return {};
  }
}

int FileListModel::Insert(std::string text, Glyph glyph) {
  FileEntry entry{std::move(text), {}, glyph};
  entry.key = collator_.SortKey(entry.text);
  const auto at = std::upper_bound(
      entries_.begin(), entries_.end(), entry.key,
      [](const std::string& key, const FileEntry& other) { return key < other.key; });
  const int place = static_cast<int>(at - entries_.begin());
  beginInsertRows({}, place, place);
  entries_.insert(at, std::move(entry));
  endInsertRows();
  return place;
}

void FileListModel::InsertAll(const std::vector<std::string>& texts, Glyph glyph) {
  std::vector<FileEntry> added;
  added.reserve(texts.size());
  for (const auto& text : texts) added.push_back({text, {}, glyph});
  ComputeSortKeys(added, collator_);
  const auto byKey = [](const FileEntry& a, const FileEntry& b) { return a.key < b.key; };
  // Stable, and the list's own entries first among equals: exactly where one insert after
  // another would have put them.
  SortFileEntries(added);
  std::vector<FileEntry> merged;
  merged.reserve(entries_.size() + added.size());
  std::merge(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
             std::back_inserter(merged), byKey);
  Replace(std::move(merged));
}

void FileListModel::Remove(int i) {
  beginRemoveRows({}, i, i);
  entries_.erase(entries_.begin() + i);
  endRemoveRows();
}

void FileListModel::Replace(std::vector<FileEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

void FileListModel::SetShowGlyphs(bool on) {
  showGlyphs_ = on;
  if (!entries_.empty()) emit dataChanged(index(0), index(Count() - 1));
}

}  // namespace ostrel
