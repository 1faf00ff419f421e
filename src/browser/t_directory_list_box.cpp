#include "browser/t_directory_list_box.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "base/errors.h"
#include "browser/kept_rows.h"
#include "browser/shown_name.h"
#include "listing/file_entries.h"
#include "platform/path_text.h"
#include "platform/volumes.h"

namespace ostrel {

TDirectoryListBox::TDirectoryListBox(QWidget* parent, Services services)
    : GlyphListView(parent),
      services_(std::move(services)),
      following_(
          this, services_, [this] { FollowRead(); }, [this] { LeaveGoneFolder(); },
          [this](const QString& text) { emit FollowNotice(FollowNotice::NotFollowed, text); }) {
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
  StartFill();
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

void TDirectoryListBox::SetFollowDisk(bool on) {
  if (following_.SetOn(on)) StartFill();
}

void TDirectoryListBox::StartFill() {
  following_.StartFill([this] { return currentFolder_; });
}

namespace {

// The row of the sub-folder named text in entries, or -1.
int SubFolderRow(const std::vector<FolderEntry>& entries, const std::string& text) {
  if (text.empty()) return -1;
  const auto textAt = [&entries](std::size_t i) { return std::string_view(entries[i].text); };
  const int row = RowsByText(entries.size(), textAt).Find(text, textAt);
  return row >= 0 && entries[static_cast<std::size_t>(row)].glyph == Glyph::ClosedFolder ? row : -1;
}

bool SameEntries(const std::vector<FolderEntry>& a, const std::vector<FolderEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const FolderEntry& x, const FolderEntry& y) {
                      return x.glyph == y.glyph && x.text == y.text;
                    });
}

}  // namespace

// One reading that follows the disk: what the list shows when it starts, and the folder's entries
// read again on another thread.
struct TDirectoryListBox::FollowJob {
  std::string folder;
  std::shared_ptr<NameCollator> collator;
  std::string selected;  // the sub-folder selected, or none for a path entry
  int selectedRow = -1;
  std::string top;  // the same for the entry at the top of the view
  int topRow = -1;

  std::vector<FolderEntry> entries;
  bool read = false;

  void Run() {
    try {
      int current = 0;
      entries = BuildFolderEntries(folder, *collator, current, &read);
    } catch (const std::exception&) {
      read = false;  // out of memory, say: the list stays as it is
    }
  }
};

void TDirectoryListBox::FollowRead() {
  const std::vector<FolderEntry>& entries = model_.Entries();
  // Sub-folders are kept by name, the path entries above them by place.
  const auto nameAt = [&entries](int row) {
    return row >= 0 && row < static_cast<int>(entries.size()) &&
                   entries[static_cast<std::size_t>(row)].glyph == Glyph::ClosedFolder
               ? entries[static_cast<std::size_t>(row)].text
               : std::string();
  };
  auto job = std::make_shared<FollowJob>();
  job->folder = currentFolder_;
  // Another thread, so a collator of its own.
  job->collator = std::make_shared<NameCollator>(services_.collator->Clone());
  job->selectedRow = ItemIndex();
  job->selected = nameAt(job->selectedRow);
  const QModelIndex top = indexAt(QPoint(1, 1));
  job->topRow = top.isValid() ? top.row() : -1;
  job->top = nameAt(job->topRow);
  following_.Read([job] { job->Run(); }, [this, job] { ShowFollowed(*job); });
}

void TDirectoryListBox::ShowFollowed(FollowJob& job) {
  // The folder unreadable (its going is the follower's news), or nothing new: what shows stays.
  std::vector<FolderEntry>& entries = job.entries;
  if (job.folder != currentFolder_ || !job.read || SameEntries(entries, model_.Entries())) return;
  int current = 0;
  while (current + 1 < static_cast<int>(entries.size()) &&
         entries[static_cast<std::size_t>(current)].glyph != Glyph::CurrentFolder) {
    ++current;
  }
  const auto keptRow = [&](const std::string& name, int row) {
    if (row < 0) return -1;
    if (name.empty()) return std::min(row, current);
    const int now = SubFolderRow(entries, name);
    return now >= 0 ? now : current;
  };
  const int selectedNow = keptRow(job.selected, job.selectedRow);
  const int topNow = keptRow(job.top, job.topRow);
  model_.Replace(std::move(entries), currentFolder_, !preserveCase_);
  SetItemIndex(selectedNow >= 0 ? selectedNow : current);
  if (topNow >= 0) scrollTo(model_.index(topNow), QAbstractItemView::PositionAtTop);
}

void TDirectoryListBox::LeaveGoneFolder() {
  services_.Guard([this] {
    const std::string gone = currentFolder_;
    std::string dir = gone;
    while (dir != "/") {
      const auto slash = dir.find_last_of('/');
      dir = slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
      try {
        // Only a folder one may enter: one that is there but closed to us is passed, too.
        ChangeCurrentDir(dir);
      } catch (const Exception&) {
        continue;
      }
      // Short enough for a status line: the part gone below the folder shown, and its name.
      const std::string below = gone.substr(dir == "/" ? 1 : dir.size() + 1);
      const std::string shown = dir == "/" ? dir : dir.substr(dir.find_last_of('/') + 1);
      emit FollowNotice(FollowNotice::FolderGone,
                        tr("フォルダ %1 がなくなったため、%2 を表示します")
                            .arg(ShownName(below), ShownName(shown)));
      EnterFolder(dir);
      return;
    }
  });
}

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
