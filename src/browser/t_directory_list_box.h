#pragma once

#include <string>
#include <vector>

#include "browser/folder_entries.h"
#include "browser/folder_follower.h"
#include "browser/folder_list_model.h"
#include "browser/glyph_list_view.h"
#include "browser/list_following.h"
#include "browser/notification.h"
#include "browser/services.h"

namespace ostrel {

// One folder shown as a path: "/", every ancestor, the folder itself and its sub-folders. Its
// current folder is the program's: after every change the process's current directory is it.
class TDirectoryListBox : public GlyphListView {
  Q_OBJECT
public:
  explicit TDirectoryListBox(QWidget* parent = nullptr, Services services = {});

  // After every successful change of folder and every Refresh.
  Notification OnChange;

  // Whether the list follows changes on disk: its sub-folders' names read again aside (the
  // selection and the scroll position kept), and, when the folder itself goes, a move to the
  // nearest folder still there, said through FollowNotice. Off until asked for.
  void SetFollowDisk(bool on);
  bool FollowsDisk() const { return following_.On(); }
  // Whether the system watches the folder shown now.
  bool Following() const { return following_.Following(); }

  void ChangeFolder(const std::string& text);
  void SetDriveLetter(const std::string& drive);
  void Refresh();
  void OpenSelected();
  std::string ItemPath(int index) const;
  const std::string& CurrentFolder() const { return currentFolder_; }
  // The drive (mount point) holding the current folder.
  std::string DriveLetter() const;

  using GlyphListView::Count;
  using GlyphListView::GlyphOf;
  using GlyphListView::ItemIndex;
  using GlyphListView::SetItemIndex;
  using GlyphListView::Text;
  // What entry i shows: lower-cased on a volume that keeps no case.
  std::string ShownText(int i) const;
  int GlyphOffset(int i) const;
  bool PreserveCase() const { return preserveCase_; }
  bool CaseSensitive() const { return caseSensitive_; }

signals:
  // Said once for each folder it concerns.
  void FollowNotice(ostrel::FollowNotice kind, const QString& text);

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  std::string_view EntryText(int i) const override;
  Glyph EntryGlyph(int i) const override;
  // Every entry has its glyph.
  bool GlyphsShown() const override { return true; }

private:
  bool SameFolderText(const std::string& a, const std::string& b) const;
  void EnterFolder(const std::string& dir);
  void FillFolderList();
  void NotifyChange();
  // A reading of the folder starts: it covers every change so far.
  void StartFill();
  void FollowRead();
  struct FollowJob;
  void ShowFollowed(FollowJob& job);
  void LeaveGoneFolder();

  Services services_;
  FolderListModel model_;
  std::string currentFolder_;
  bool preserveCase_ = false;
  bool caseSensitive_ = false;
  // Last, so that it ends first: its reading is waited for before the list goes.
  ListFollowing following_;
};

}  // namespace ostrel
