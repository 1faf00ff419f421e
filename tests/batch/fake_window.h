#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_views.h"
#include "batch/window_batch.h"
#include "platform/directory.h"

namespace ostrel::test {

// A stand-in for the window's controls over a real folder: the item list keeps its entries
// sorted bytewise, and the folder list's refresh refills the item list as the window's handler
// does.
class FakeFileList : public BatchFileList {
public:
  int Count() override { return static_cast<int>(items.size()); }
  std::string Text(int index) override { return items.at(static_cast<std::size_t>(index)).first; }
  bool Selected(int index) override { return items.at(static_cast<std::size_t>(index)).second; }
  void Clear() override { items.clear(); }
  int Add(const std::string& text) override {
    // lower_bound keeps the items in bytewise order of their text. It returns the index where the
    // new entry lands, and a duplicate text goes before the equal entries already there.
    auto place = std::lower_bound(items.begin(), items.end(), std::make_pair(text, false));
    const auto index = place - items.begin();
    items.insert(place, {text, false});
    return static_cast<int>(index);
  }
  void Delete(int index) override { items.erase(items.begin() + index); }
  void ShowFolder(const std::string& path) override { folder = path; }
  // Clear followed by Add rebuilds the list from the folder, so each item comes back unselected.
  void Refresh() override {
    ++refreshes;
    Clear();
    std::vector<DirEntry> entries;
    ListDirectory(folder, "*", 0, entries);
    for (const auto& entry : entries) Add(entry.name);
  }

  // Select sets the whole selection, so any name not in `names` becomes unselected.
  void Select(const std::set<std::string>& names) {
    for (auto& item : items) item.second = names.count(item.first) > 0;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.first);
    return names;
  }

  std::vector<std::pair<std::string, bool>> items;
  std::string folder;
  int refreshes = 0;
};

// The forward declaration lets FakeFolderList hold a FakeWindow reference. Its Refresh is defined
// once FakeWindow is complete.
class FakeWindow;

class FakeFolderList : public BatchFolderList {
public:
  explicit FakeFolderList(FakeWindow& window) : window_(window) {}
  std::string CurrentFolder() override { return folder; }
  void Refresh() override;

  std::string folder;
  int refreshes = 0;

private:
  FakeWindow& window_;
};

class FakeWindow : public BatchWindow {
public:
  explicit FakeWindow(const std::string& folder, ListMode listMode = ListMode::File)
      : mode(listMode) {
    folders.folder = folder;
    // This runs in the constructor body after every member is built and `folders.folder` is set.
    // Virtual calls made on *this at this point go to FakeWindow's overrides.
    FileAllRead(*this);
  }
  ListMode Mode() override { return mode; }
  std::string PositionText() override { return position; }
  std::string AmountText() override { return amount; }
  BatchFileList& FileList() override { return files; }
  BatchFolderList& FolderList() override { return folders; }
  ListedFolder& Listed() override { return listed; }

  ListMode mode;
  std::string position = "1";
  std::string amount = "1";
  FakeFileList files;
  // Only the reference is stored here, so passing a window that is still being built is enough.
  FakeFolderList folders{*this};
  ListedFolder listed;
};

inline void FakeFolderList::Refresh() {
  ++refreshes;
  FileAllRead(window_);
}

}  // namespace ostrel::test
