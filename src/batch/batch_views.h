#pragma once

#include <string>
#include <vector>

namespace ostrel {

// The batches see the window's controls only through these views, so that they run and are
// tested without a window; the main window hands its own controls over through adapters.

// The item list: the file list's entries, in list order, as bare names.
class BatchFileList {
public:
  virtual ~BatchFileList() = default;
  virtual int Count() = 0;
  virtual std::string Text(int index) = 0;
  virtual bool Selected(int index) = 0;
  virtual void Clear() = 0;
  virtual int Add(const std::string& text) = 0;
  // As Add for each text in turn; a list can do it in one go.
  virtual void AddAll(const std::vector<std::string>& texts) {
    for (const auto& text : texts) Add(text);
  }
  virtual void Delete(int index) = 0;
  // Shows the files of path (the folder list's folder).
  virtual void ApplyPath(const std::string& path) = 0;
  // Re-reads the files even when the folder did not change.
  virtual void Refresh() = 0;
};

class BatchFolderList {
public:
  virtual ~BatchFolderList() = default;
  virtual std::string CurrentFolder() = 0;
  // Rebuilds the list and raises its change notification, which refills the item list.
  virtual void Refresh() = 0;
};

// The mode selector's item index: 0 "File", 1 "Folder", -1 while nothing is selected.
using ListMode = int;

class BatchWindow {
public:
  virtual ~BatchWindow() = default;
  virtual ListMode Mode() = 0;
  // The texts of the position and amount fields as they stand, converted at each use.
  virtual std::string PositionText() = 0;
  virtual std::string AmountText() = 0;
  virtual BatchFileList& FileList() = 0;
  virtual BatchFolderList& FolderList() = 0;
};

}  // namespace ostrel
