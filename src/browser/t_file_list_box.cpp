#include "browser/t_file_list_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <memory>

#include "base/errors.h"
#include "base/translation.h"
#include "browser/busy_cursor.h"
#include "browser/glyphs.h"
#include "browser/kept_rows.h"
#include "platform/directory.h"
#include "platform/path_text.h"
#include "platform/volumes.h"
#include "text/name_text.h"

namespace ostrel {

// ---- TFileListItems ----

int TFileListItems::Count() const {
  box_.Realise();
  return box_.model_.Count();
}

std::string TFileListItems::Text(int i) const {
  box_.Realise();
  return box_.Text(i);
}

Glyph TFileListItems::GlyphOf(int i) const {
  box_.Realise();
  return box_.GlyphOf(i);
}

bool TFileListItems::Selected(int i) const {
  if (i < 0 || i >= Count()) throw EListError(ListIndexMessage(i));
  return box_.selectionModel()->isSelected(box_.model_.index(i));
}

void TFileListItems::SetSelected(int i, bool on) {
  if (i < 0 || i >= Count()) throw EListError(ListIndexMessage(i));
  if (!box_.multiSelect_) {
    if (on) {
      box_.SetItemIndex(i);
    } else if (box_.ItemIndex() == i) {
      box_.SetItemIndex(-1);
    }
    return;
  }
  box_.selectionModel()->select(box_.model_.index(i),
                                on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TFileListItems::Clear() {
  box_.Realise();
  // The owner's filling starts here, before it reads the folder.
  box_.StartFill();
  box_.model_.Replace(EntryList());
}

int TFileListItems::Add(const std::string& text) {
  box_.Realise();
  return box_.model_.Insert(text, Glyph::None);
}

void TFileListItems::AddAll(const std::vector<std::string>& texts) {
  box_.Realise();
  const Services& services = box_.services_;
  EntryList all;
  const auto sortAside = [&] {
    all = box_.model_.WithAll(texts, Glyph::None, services.collator->Clone());
  };
  if (services.readAside && services.readAside(sortAside)) {
    box_.model_.Replace(std::move(all));
  } else {
    box_.model_.InsertAll(texts, Glyph::None);
  }
}

void TFileListItems::Delete(int i) {
  box_.Realise();
  box_.CheckIndex(i);
  box_.model_.Remove(i);
}

// ---- TFileListBox ----

TFileListBox::TFileListBox(QWidget* parent, Services services)
    : GlyphListView(parent),
      services_(std::move(services)),
      model_(*services_.collator),
      items_(*this),
      // The folder list moves away from a folder gone; this list keeps what it showed until then.
      following_(
          this, services_, [this] { FollowRead(); }, [] {},
          [this](const QString& text) { emit FollowNotice(FollowNotice::NotFollowed, text); }) {
  currentFolder_ = ReadCurrentDir();
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  ApplySelectionMode();
  ResetItemHeight();
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (userInput_) userChangedSelection_ = true;
  });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (userInput_) userChangedSelection_ = true;
  });
}

TFileListBox::~TFileListBox() = default;

TFileListBox::HeldItems TFileListBox::Held() const {
  if (held_) return held_();
  return {currentFolder_, false};
}

void TFileListBox::SetFollowDisk(bool on) {
  if (following_.SetOn(on) && realised_) StartFill();
}

void TFileListBox::StartFill() {
  following_.StartFill([this] { return Held().folder; });
}

// One reading that follows the disk: what the list shows when it starts, and what it should
// show, worked out on another thread.
struct TFileListBox::FollowJob {
  HeldItems held;
  std::string mask;
  TFileType type;
  bool glyphs = false;
  std::shared_ptr<NameCollator> collator;
  EntryList old;
  std::vector<std::pair<int, int>> selected;  // ranges of old rows
  int current = -1;
  int top = -1;

  std::optional<EntryList> entries;  // none: the folder could not be read
  bool same = false;
  std::vector<std::pair<int, int>> keptSelected;
  int keptCurrent = -1;
  int keptTop = -1;

  void Run() {
    entries = held.subFolders ? TryReadSubFolders(held.folder)
                              : TryReadFileEntries(held.folder, mask, type, glyphs);
    if (!entries) return;
    SortEntries(*entries, *collator);
    same = *entries == old;
    if (same) return;
    const auto oldText = [this](std::size_t i) { return old.Text(i); };
    const auto newText = [this](std::size_t i) { return entries->Text(i); };
    const RowsByText rows(entries->Size(), newText);
    const auto find = [&](int oldRow) {
      return rows.Find(oldText(static_cast<std::size_t>(oldRow)), newText);
    };
    std::vector<int> kept;
    for (const auto& [first, last] : selected) {
      for (int row = first; row <= last; ++row) {
        if (const int now = find(row); now >= 0) kept.push_back(now);
      }
    }
    keptSelected = RangesOf(std::move(kept));
    if (current >= 0) keptCurrent = find(current);
    // The first item still there from the top of the view down stays as far from the top.
    const int oldCount = static_cast<int>(old.Size());
    for (int row = std::max(top, 0); top >= 0 && row < oldCount && row < top + 1000; ++row) {
      if (const int now = find(row); now >= 0) {
        keptTop = std::max(0, now - (row - top));
        break;
      }
    }
  }
};

void TFileListBox::FollowRead() {
  const HeldItems held = Held();
  if (!realised_ || held.folder.empty() || held.folder != following_.Folder()) {
    following_.Skip();
    return;
  }
  auto job = std::make_shared<FollowJob>();
  job->held = held;
  job->mask = mask_;
  job->type = fileType_;
  job->glyphs = showGlyphs_;
  // Another thread, so a collator of its own.
  job->collator = std::make_shared<NameCollator>(services_.collator->Clone());
  job->old = model_.Entries();
  const int count = model_.Count();
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    job->selected.emplace_back(std::max(range.top(), 0), std::min(range.bottom(), count - 1));
  }
  const QModelIndex current = currentIndex();
  job->current = current.isValid() ? current.row() : -1;
  const QModelIndex top = indexAt(QPoint(1, 1));
  job->top = top.isValid() ? top.row() : -1;
  following_.Read(
      [job] {
        try {
          job->Run();
        } catch (const std::exception&) {
          job->entries.reset();  // out of memory, say: the list stays as it is
        }
      },
      [this, job] { ShowFollowed(*job); },
      [this, job] {
        if (job->entries) services_.Guard([this] { OnFollow(); });
      });
}

void TFileListBox::ShowFollowed(FollowJob& job) {
  if (!job.entries || job.same) return;
  model_.Replace(std::move(*job.entries));
  QItemSelection selection;
  for (const auto& [first, last] : job.keptSelected) {
    selection.select(model_.index(first), model_.index(last));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (job.keptCurrent >= 0) {
    selectionModel()->setCurrentIndex(model_.index(job.keptCurrent), QItemSelectionModel::NoUpdate);
  }
  if (job.keptTop >= 0) scrollTo(model_.index(job.keptTop), QAbstractItemView::PositionAtTop);
  lastSelection_ = ItemIndex();
}

TFileListItems& TFileListBox::Items() { return items_; }

void TFileListBox::Realise() {
  if (realised_) return;
  realised_ = true;
  ReloadFiles();
}

void TFileListBox::showEvent(QShowEvent* event) {
  QListView::showEvent(event);
  // The folder may have gone since it was listed: say so, and show the list as it was.
  services_.Guard([this] { Realise(); });
}

bool TFileListBox::CaseSensitiveVolume() const {
  return (services_.drives->CaseFlagsOf(currentFolder_) & kCaseSensitiveSearch) != 0;
}

void TFileListBox::ReloadFiles() {
  if (!realised_) return;
  // A folder gone since it was listed is said so, and the list stays as it was.
  (void)ResolveFolder(currentFolder_, ".");
  StartFill();
  BusyCursor busy;
  // The folder can be read: the old entries go first, or a folder of a million files would be held
  // twice while it is read again. Nothing paints in between.
  model_.Replace(EntryList());
  EntryList entries;
  const auto readAside = [&] {
    // Another thread, so a collator of its own: ICU promises nothing of one used by two at once.
    const NameCollator collator = services_.collator->Clone();
    entries = ReadFileEntries(currentFolder_, mask_, fileType_, showGlyphs_);
    SortEntries(entries, collator);
  };
  if (!services_.readAside || !services_.readAside(readAside)) {
    entries =
        ReadFileEntries(currentFolder_, mask_, fileType_, showGlyphs_, [&busy](std::size_t found) {
          if (found > 100) busy.Show();
        });
    SortEntries(entries, *services_.collator);
  }
  model_.Replace(std::move(entries));
  NotifyChange();
}

void TFileListBox::ChangeFolder(const std::string& path) {
  if (SameFileName(path, currentFolder_, CaseSensitiveVolume())) return;
  currentFolder_ = ResolveFolder(currentFolder_, path);
  ReloadFiles();
}

void TFileListBox::ApplyPath(const std::string& text) {
  if (text.empty() || SameFileName(SelectedPath(), text, CaseSensitiveVolume())) return;
  // A Linux folder text needs no drive in front: it is absolute, or relative to the folder shown.
  const SplitPath split = SplitPathText(text, currentFolder_);
  ChangeFolder(split.dir);
  if (split.file.find_first_of("*?") != std::string::npos) {
    SetMask(split.file);
  } else if (!split.file.empty()) {
    SelectName(split.file);
    unsigned attributes = 0;
    const bool fileExists = QueryAttributes(JoinPath(currentFolder_, split.file), attributes) &&
                            (attributes & (kAttrDirectory | kAttrSystem)) == 0;
    if (!fileExists)
      throw EInvalidOperation(Substitute(Tr("不正なファイル名 - %1"), {DisplayName(text)}));
    if (SelectedName().empty()) {
      SetMask(split.file);
      SelectName(split.file);
    }
  }
}

void TFileListBox::SetDriveLetter(const std::string& drive) {
  // With no drive (a folder outside every known volume) the list stays where it is.
  if (drive.empty() || drive == services_.drives->DriveOf(currentFolder_)) return;
  ApplyPath(services_.drives->RememberedFolder(drive));
}

std::string TFileListBox::SelectedName() {
  const int i = ItemIndex();
  if (i < 0 || i >= model_.Count()) return {};
  if (!selectionModel()->isSelected(model_.index(i))) return {};
  return std::string(model_.Text(i));
}

std::string TFileListBox::SelectedPath() {
  const std::string name = SelectedName();
  return name.empty() ? std::string() : JoinPath(currentFolder_, name);
}

void TFileListBox::SelectName(const std::string& name) {
  const bool caseSensitive = CaseSensitiveVolume();
  if (SameFileName(name, SelectedName(), caseSensitive)) return;
  const int count = model_.Count();
  int found = -1;
  // The search starts at the second entry and ends with the first, as the list's own search does.
  for (int step = 0; step < count && found < 0; ++step) {
    const int i = (step + 1) % count;
    if (SameFileName(std::string(model_.Text(i)), name, caseSensitive)) found = i;
  }
  SetItemIndex(found);
  NotifyChange();
}

void TFileListBox::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  ReloadFiles();
}

void TFileListBox::SetFileType(const TFileType& type) {
  if (type == fileType_) return;
  fileType_ = type;
  ReloadFiles();
}

void TFileListBox::SetShowGlyphs(bool on) {
  if (on == showGlyphs_) return;
  showGlyphs_ = on;
  model_.SetShowGlyphs(on);
  if (on && ItemHeight() < kGlyphHeight + 1) ResetItemHeight();
  viewport()->update();
}

void TFileListBox::SetMultiSelect(bool on) {
  multiSelect_ = on;
  ApplySelectionMode();
}

void TFileListBox::SetExtendedSelect(bool on) {
  extendedSelect_ = on;
  ApplySelectionMode();
}

void TFileListBox::ApplySelectionMode() {
  if (!multiSelect_) {
    setSelectionMode(QAbstractItemView::SingleSelection);
  } else {
    setSelectionMode(extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::MultiSelection);
  }
}

std::string_view TFileListBox::EntryText(int i) const { return model_.Text(i); }

Glyph TFileListBox::EntryGlyph(int i) const { return model_.GlyphAt(i); }

int TFileListBox::ItemIndex() {
  Realise();
  if (multiSelect_) return GlyphListView::ItemIndex();
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void TFileListBox::SetItemIndex(int i) {
  Realise();
  GlyphListView::SetItemIndex(i);
  // Cleared when i is outside the list: nothing to scroll to then.
  const QModelIndex current = currentIndex();
  if (current.isValid()) scrollTo(current);
}

void TFileListBox::NotifyChange() {
  lastSelection_ = ItemIndex();
  OnChange();
}

void TFileListBox::AsUserInput(const std::function<void()>& handler) {
  // Qt called us: an error of ours (the folder gone, a handler's own) ends here in the error box.
  services_.Guard([&] {
    Realise();
    const QScopedValueRollback duringUserInput(userInput_, true);
    userChangedSelection_ = false;
    handler();
  });
  if (!userChangedSelection_) return;
  userChangedSelection_ = false;
  services_.Guard([this] {
    OnClick();
    if (ItemIndex() != lastSelection_) NotifyChange();
  });
}

void TFileListBox::mousePressEvent(QMouseEvent* event) {
  AsUserInput([&] { QListView::mousePressEvent(event); });
}

void TFileListBox::mouseMoveEvent(QMouseEvent* event) {
  AsUserInput([&] { QListView::mouseMoveEvent(event); });
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
  AsUserInput([&] { QListView::mouseReleaseEvent(event); });
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
  AsUserInput([&] { QListView::keyPressEvent(event); });
}

}  // namespace ostrel
