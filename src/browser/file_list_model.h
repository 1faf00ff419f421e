#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

#include "listing/file_entries.h"

namespace ostrel {

// The entries of a file list, kept sorted by their precomputed collation keys.
class FileListModel : public QAbstractListModel {
public:
  // collator orders the entries; it outlives the model.
  explicit FileListModel(const NameCollator& collator) : collator_(collator) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Count() const { return static_cast<int>(entries_.size()); }
  const FileEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  // Inserts after every entry that does not sort behind it and returns the place.
  int Insert(std::string text, Glyph glyph);
  // Inserts every text as Insert would, one after another, in a single sort and merge.
  void InsertAll(const std::vector<std::string>& texts, Glyph glyph);
  void Remove(int i);
  // Replaces every entry at once with entries already in list order.
  void Replace(std::vector<FileEntry> entries);
  void SetShowGlyphs(bool on);

private:
  const NameCollator& collator_;
  std::vector<FileEntry> entries_;
  bool showGlyphs_ = false;
};

}  // namespace ostrel
