#pragma once

#include <functional>
#include <string>
#include <vector>

#include "browser/file_list_model.h"
#include "browser/folder_follower.h"
#include "browser/glyph_list_view.h"
#include "browser/list_following.h"
#include "browser/notification.h"
#include "browser/services.h"
#include "listing/file_entries.h"

namespace ostrel {

class TFileListBox;

// The file list's item list: what the batches and the main window read and fill. Every access
// first realises the list (so the folder is read), as the list's own entries are the only store.
class TFileListItems {
public:
  explicit TFileListItems(TFileListBox& box) : box_(box) {}
  int Count() const;
  // Raw bytes of entry i; EStringListError for an index outside the list.
  std::string Text(int i) const;
  Glyph GlyphOf(int i) const;
  // EListError for an index outside the list.
  bool Selected(int i) const;
  void SetSelected(int i, bool on);
  void Clear();
  // A sorted insert without glyph; returns the place.
  int Add(const std::string& text);
  // The same as adding each text in turn, in one sort: a folder of 100,000 sub-folders would
  // otherwise take that many inserts into the middle of the list.
  void AddAll(const std::vector<std::string>& texts);
  void Delete(int i);

private:
  TFileListBox& box_;
};

// The list of one folder's files (or, filled by the main window, of its sub-folders), sorted
// without letter case, numbers by value. Names are raw bytes throughout; the text shown is their
// decoding.
class TFileListBox : public GlyphListView {
  Q_OBJECT
public:
  explicit TFileListBox(QWidget* parent = nullptr, Services services = {});
  ~TFileListBox() override;

  // After every completed reading, SelectName, and a user's click that moved the item index.
  Notification OnChange;
  // After every selection change the user makes with mouse or keyboard.
  Notification OnClick;
  // After each reading that followed a change on disk, even one that left the entries as they
  // were: what the folder holds beside them may have changed. The selection, the caret and the
  // scroll position are kept for the items still there.
  Notification OnFollow;

  // What the list holds when its owner fills it (through Items()): the folder it was read from
  // and whether its items are that folder's sub-folders. Unset, the list holds the files of
  // CurrentFolder its mask and type choose.
  struct HeldItems {
    std::string folder;
    bool subFolders = false;
  };
  void SetHeldItems(std::function<HeldItems()> held) { held_ = std::move(held); }
  // Whether the list follows changes on disk in the folder it holds, read again aside; off until
  // asked for.
  void SetFollowDisk(bool on);
  bool FollowsDisk() const { return following_.On(); }
  // Whether the system watches the folder held for the list now.
  bool Following() const { return following_.Following(); }

  void ApplyPath(const std::string& text);
  void SetDriveLetter(const std::string& drive);
  void ChangeFolder(const std::string& path);
  void ReloadFiles();
  void Refresh() { ReloadFiles(); }

  std::string SelectedName();
  std::string SelectedPath();
  void SelectName(const std::string& name);

  const std::string& CurrentFolder() const { return currentFolder_; }
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);
  const TFileType& FileType() const { return fileType_; }
  void SetFileType(const TFileType& type);
  bool ShowGlyphs() const { return showGlyphs_; }
  void SetShowGlyphs(bool on);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool on);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool on);

  // The entry with the caret in multi-selection mode, else the selected entry; -1 for none.
  int ItemIndex();
  // Moves the caret to entry i and makes it the only selected entry (-1 clears both).
  void SetItemIndex(int i);

  TFileListItems& Items();
  FileListModel& Model() { return model_; }
  bool Realised() const { return realised_; }
  // Creates the list's content now, as its first display does; reads the folder.
  void Realise();

protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  std::string_view EntryText(int i) const override;
  Glyph EntryGlyph(int i) const override;
  bool GlyphsShown() const override { return showGlyphs_; }

signals:
  // Said once for each folder it concerns.
  void FollowNotice(ostrel::FollowNotice kind, const QString& text);

private:
  friend class TFileListItems;
  struct FollowJob;
  HeldItems Held() const;
  // A reading of the held folder starts, the list's own or its owner's: it covers every change
  // so far, and the folder now held is the one followed.
  void StartFill();
  void FollowRead();
  void ShowFollowed(FollowJob& job);
  void NotifyChange();
  void ApplySelectionMode();
  bool CaseSensitiveVolume() const;
  // Runs a handler of a user's input and reports the selection changes it made.
  void AsUserInput(const std::function<void()>& handler);

  Services services_;
  FileListModel model_;
  TFileListItems items_;
  std::string currentFolder_;
  std::string mask_ = "*.*";
  TFileType fileType_ = {ftNormal};
  bool showGlyphs_ = false;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  bool realised_ = false;
  int lastSelection_ = -1;
  bool userInput_ = false;
  bool userChangedSelection_ = false;
  std::function<HeldItems()> held_;
  // Last, so that it ends first: its reading is waited for before the list goes.
  ListFollowing following_;
};

}  // namespace ostrel
