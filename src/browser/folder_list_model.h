#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

#include "browser/folder_entries.h"

namespace ostrel {

// The folder list's entries as the view shows them: indented by role, lower-cased on a volume
// that keeps no letter case.
class FolderListModel : public QAbstractListModel {
  Q_OBJECT
public:
  explicit FolderListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void Replace(std::vector<FolderEntry> entries, std::string folder, bool lowerCaseShown);
  const std::vector<FolderEntry>& Entries() const { return entries_; }

private:
  std::vector<FolderEntry> entries_;
  std::string folder_;
  bool lowerCaseShown_ = false;
};

}  // namespace ostrel
