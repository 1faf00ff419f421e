#pragma once

#include <string>
#include <vector>

#include "platform/folder_handle.h"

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
  // The selected entries in list order; a list can find them without asking row by row.
  virtual std::vector<std::string> SelectedTexts() {
    std::vector<std::string> texts;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
      if (Selected(i)) texts.push_back(Text(i));
    }
    return texts;
  }
  virtual void Clear() = 0;
  virtual int Add(const std::string& text) = 0;
  // As Add for each text in turn; a list can do it in one go.
  virtual void AddAll(const std::vector<std::string>& texts) {
    for (const auto& text : texts) Add(text);
  }
  virtual void Delete(int index) = 0;
  // Shows the files of folder, an absolute folder path taken as it is: never read as a pattern.
  virtual void ShowFolder(const std::string& folder) = 0;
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

// What the mode selector asks the item list to hold. Unselected, before the user has picked an
// entry, lists files as File does, but renumbering still makes folders as in Folder.
enum class ListMode { Unselected, File, Folder };

// Which folder the item list was last filled from, and which folder that path stood for then;
// an empty path while the list holds no complete reading of any folder.
struct ListedFolder {
  std::string path;
  FileIdentity identity;
};

class BatchWindow {
public:
  virtual ~BatchWindow() = default;
  virtual ListMode Mode() = 0;
  // The texts of the position and amount fields as they stand.
  virtual std::string PositionText() = 0;
  virtual std::string AmountText() = 0;
  virtual BatchFileList& FileList() = 0;
  virtual BatchFolderList& FolderList() = 0;
  // Kept by the window, written by FileAllRead.
  virtual ListedFolder& Listed() = 0;
};

}  // namespace ostrel
