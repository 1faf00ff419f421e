#pragma once

#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

#include "listing/file_entries.h"

namespace ostrel {

// The entries of a file list, kept in list order. Rows become text only when they are drawn, and
// the entries are held compactly, as a folder may have a million of them.
class FileListModel : public QAbstractListModel {
  Q_OBJECT
public:
  // collator orders the entries; it outlives the model.
  explicit FileListModel(const NameCollator& collator, QObject* parent = nullptr)
      : QAbstractListModel(parent), collator_(collator) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Count() const { return static_cast<int>(entries_.Size()); }
  std::string_view Text(int i) const { return entries_.Text(static_cast<std::size_t>(i)); }
  Glyph GlyphAt(int i) const { return entries_.GlyphAt(static_cast<std::size_t>(i)); }
  const EntryList& Entries() const { return entries_; }
  // Inserts after every entry that does not sort behind it and returns the place.
  int Insert(const std::string& text, Glyph glyph);
  // Inserts every text as Insert would, one after another, in a single sort.
  void InsertAll(const std::vector<std::string>& texts, Glyph glyph);
  // The entries InsertAll would leave, the model unchanged: for any thread while nothing
  // changes the model.
  EntryList WithAll(const std::vector<std::string>& texts, Glyph glyph,
                    const NameCollator& collator) const;
  void Remove(int i);
  // Replaces every entry at once with entries already in list order.
  void Replace(EntryList entries);
  void SetShowGlyphs(bool on);

private:
  const NameCollator& collator_;
  EntryList entries_;
  bool showGlyphs_ = false;
};

}  // namespace ostrel
