#include "browser/t_directory_list_box.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "base/errors.h"
#include "listing/file_entries.h"
#include "platform/path_text.h"
#include "platform/volumes.h"

namespace ostrel {

TDirectoryListBox::TDirectoryListBox(QWidget* parent, Services services)
    : GlyphListView(parent), services_(std::move(services)) {
  setModel(&model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  currentFolder_ = ReadCurrentDir();
  ResetItemHeight();
  FillFolderList();
}

std::string TDirectoryListBox::DriveLetter() const {
  return services_.drives->DriveOf(currentFolder_);
}

bool TDirectoryListBox::SameFolderText(const std::string& a, const std::string& b) const {
  return SameFileName(a, b, caseSensitive_);
}

void TDirectoryListBox::ChangeFolder(const std::string& text) {
  if (text.empty() || SameFolderText(text, currentFolder_)) return;
  EnterFolder(SplitPathText(text, currentFolder_).dir);
}

void TDirectoryListBox::SetDriveLetter(const std::string& drive) {
  // No drive (a folder outside every known volume): stay where we are.
  if (drive.empty() || drive == DriveLetter()) return;
  ChangeFolder(services_.drives->RememberedFolder(drive));
}

void TDirectoryListBox::EnterFolder(const std::string& dir) {
  // The one change of the process's current directory for a new folder; the drive remembers it,
  // so that its name alone leads back here.
  ChangeCurrentDir(dir);
  services_.drives->RememberFolder(dir);
  currentFolder_ = dir;
  FillFolderList();
  NotifyChange();
}

void TDirectoryListBox::Refresh() {
  FillFolderList();
  NotifyChange();
}

void TDirectoryListBox::FillFolderList() {
  const unsigned flags = services_.drives->CaseFlagsOf(currentFolder_);
  preserveCase_ = (flags & (kCaseSensitiveSearch | kCasePreservedNames)) != 0;
  caseSensitive_ = (flags & kCaseSensitiveSearch) != 0;
  int current = 0;
  std::vector<FolderEntry> entries;
  // The folder is read whole to find its sub-folders, a million files or not.
  const auto readAside = [&] {
    const NameCollator collator = services_.collator->Clone();
    entries = BuildFolderEntries(currentFolder_, collator, current);
  };
  if (!services_.readAside || !services_.readAside(readAside)) {
    entries = BuildFolderEntries(currentFolder_, *services_.collator, current);
  }
  model_.Replace(std::move(entries), currentFolder_, !preserveCase_);
  SetItemIndex(current);
}

void TDirectoryListBox::NotifyChange() { OnChange(); }

std::string TDirectoryListBox::ItemPath(int index) const {
  if (index < 0) throw EStringListError(ListIndexMessage(index));
  return FolderItemPath(model_.Entries(), currentFolder_, index);
}

void TDirectoryListBox::OpenSelected() { ChangeFolder(ItemPath(ItemIndex())); }

std::string_view TDirectoryListBox::EntryText(int i) const {
  return model_.Entries()[static_cast<std::size_t>(i)].text;
}

Glyph TDirectoryListBox::EntryGlyph(int i) const {
  return model_.Entries()[static_cast<std::size_t>(i)].glyph;
}

std::string TDirectoryListBox::ShownText(int i) const {
  CheckIndex(i);
  return model_.data(model_.index(i), Qt::DisplayRole).toString().toStdString();
}

int TDirectoryListBox::GlyphOffset(int i) const {
  return FolderGlyphOffset(model_.Entries(), currentFolder_, i);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
    services_.Guard([this] { OpenSelected(); });
  }
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    services_.Guard([this] { OpenSelected(); });
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace ostrel
