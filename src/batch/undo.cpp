#include "batch/undo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/errors.h"
#include "base/translation.h"
#include "batch/journal_format.h"
#include "platform/file_ops.h"
#include "text/name_text.h"

namespace ostrel {

namespace {

constexpr const char* kChangedSince = TrNoop("変換の後に変更されています");
constexpr const char* kGoneSince =
    TrNoop("見つかりません (変換の後に名前が変わったか削除されました)");
// Without a mark the batch was not known to have moved the item, yet it is under none of its
// names: a crash can lose an item the volume was renaming (fusefat writes the new entry only after
// erasing the old one), and the user can have moved or deleted it since.
constexpr const char* kLostOrGone =
    TrNoop("見つかりません (変換の途中で失われたか、その後に名前が変わったか削除されました)");
constexpr const char* kSourceGone = TrNoop(
    "元のファイルがないか変更されているので、このコピーは残しました (唯一の写しかもしれません)");

bool SameTimes(const ItemStamp& a, const ItemStamp& b) {
  return a.size == b.size && a.mtimeSec == b.mtimeSec && a.mtimeNsec == b.mtimeNsec;
}

// A regular file of the folder, opened for reading without ever opening anything else (a FIFO
// swapped in is looked at through its path descriptor only).
UniqueFd OpenRegular(int dirFd, const std::string& name, struct stat& st) {
  const UniqueFd path(::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!path.IsOpen() || ::fstat(path.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
  const std::string self = "/proc/self/fd/" + std::to_string(path.Get());
  UniqueFd file(::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat now {};
  if (!file.IsOpen() || ::fstat(file.Get(), &now) != 0 || now.st_ino != st.st_ino ||
      now.st_dev != st.st_dev) {
    return UniqueFd();
  }
  return file;
}

bool ReadFull(int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether copy is what a copy of source makes, whole or cut short by a crash: no longer than the
// source, every byte the source's or still zero (blocks a power loss left unwritten); exact: every
// byte the source's.
bool IsCopyOf(int copy, off_t copySize, int source, bool exact) {
  std::vector<char> x(1 << 16), y(1 << 16);
  for (off_t done = 0; done < copySize;) {
    const auto n = static_cast<std::size_t>(std::min<off_t>(copySize - done, 1 << 16));
    if (!ReadFull(copy, x.data(), n) || !ReadFull(source, y.data(), n)) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (x[i] != y[i] && (exact || x[i] != 0)) return false;
    }
    done += static_cast<off_t>(n);
  }
  return true;
}

// The step's staging name as the folder holds it, in either form; when neither is there, the form
// an undo's own two-step move is to use; empty for journals without a token.
std::string StagingOf(const JournalEntry& batch, std::size_t index,
                      const std::unordered_set<std::string>& names, bool preferShort) {
  if (batch.token == 0) return {};
  std::string shortForm = StagingName(batch.token, index, true);
  std::string longForm = StagingName(batch.token, index);
  if (names.count(shortForm)) return shortForm;
  if (names.count(longForm)) return longForm;
  return preferShort ? shortForm : longForm;
}

mode_t StatMode(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_mode : 0;
}

std::unordered_set<std::string> NamesOf(int dirFd) {
  std::unordered_set<std::string> names;
  (void)VisitFolderNames(dirFd, [&](std::string_view name) { names.emplace(name); });
  return names;
}

}  // namespace

// Runs one undo. The store's lock is held only while the batch is chosen; the batch's own journal
// file is then held exclusively, so that other folders' batches go on meanwhile.
class UndoRun {
public:
  UndoRun(JournalStore& store, const Drives& drives, const UndoOptions& options)
      : store_(store), drives_(drives), options_(options) {}
  UndoOutcome Run();

private:
  void Choose();
  void UndoRenames();
  void UndoCopies();
  void UndoFolders(int temp, const std::unordered_set<std::string>& names);
  enum class Held { No, ByRecord, Certainly };
  Held PlaceholderAt(const JournalEntry::Step& step, PlaceholderRole role,
                     const std::string& name) const;
  bool RemovePlaceholder(const std::string& name);
  PlaceholderNotes NotesFor(const JournalEntry::Step& step, const std::string& staging);
  bool Matches(const ItemStamp& now, const ItemStamp& before) const;
  void Add(std::string now, std::string restored, const PlatformResult& result);
  void Back(std::string now, std::string restored);
  void Leave(std::string now, std::string restored, std::string reason, ReasonCode code);
  void Mark(const std::string& line);

  JournalStore& store_;
  const Drives& drives_;
  const UndoOptions& options_;
  UndoOutcome outcome_;
  UniqueFd journal_;
  UniqueFd folder_;
  bool inodesHold_ = true;
  bool fusefat_ = false;  // see CheckedBatch::fusefat
};

void UndoRun::Add(std::string now, std::string restored, const PlatformResult& result) {
  UndoItem item{std::move(now), std::move(restored), StepStatus::Done, {}, ReasonCode::None};
  if (options_.dryRun) item.status = StepStatus::ToDo;
  if (!result) {
    item.status = StepStatus::Failed;
    item.code = ReasonOfErrno(result.errnoValue);
    item.reason = result.errnoValue == EEXIST ? std::string(Tr("元の名前の項目がすでにあります"))
                                              : result.Text();
    if (!result.note.empty()) item.reason += " (" + result.note + ")";
  }
  outcome_.items.push_back(std::move(item));
}

// An item that is already as it was before the batch (an undo cut short did it, or the batch's
// step never reached the disk): nothing to do, and nothing failed.
void UndoRun::Back(std::string now, std::string restored) {
  outcome_.items.push_back(
      {std::move(now), std::move(restored), StepStatus::Done, {}, ReasonCode::None});
}

void UndoRun::Leave(std::string now, std::string restored, std::string reason, ReasonCode code) {
  outcome_.items.push_back(
      {std::move(now), std::move(restored), StepStatus::Failed, std::move(reason), code});
}

void UndoRun::Mark(const std::string& line) {
  if (WriteAll(journal_.Get(), line)) (void)::fdatasync(journal_.Get());
}

// The item the batch renamed: same inode, size and modification time; or, where the batch knew
// its items by the listing's inode numbers alone, the same inode on an item not made after the
// batch was planned (a number a deleted item gave up is soon given to a new one).
bool UndoRun::Matches(const ItemStamp& now, const ItemStamp& before) const {
  if (!now.known || !before.known) return false;
  if (before.inodeOnly) {
    const JournalEntry& batch = outcome_.batch;
    const bool bornSince =
        now.bornKnown &&
        (now.bornSec > batch.time || (now.bornSec == batch.time && now.bornNsec > batch.timeNsec));
    return inodesHold_ && now.inode == before.inode && !bornSince;
  }
  // FAT-like volumes through FUSE keep neither inode numbers nor, after a rename, modification
  // times (fusefat gives a renamed file the time of the rename): there the size and the names
  // tell. A rename taken back on too little evidence only gives a file its old name again.
  if (!inodesHold_) return now.size == before.size;
  return SameTimes(now, before) && now.inode == before.inode;
}

// Where a rename cannot refuse to replace, the batch and its undo take a name with an empty
// placeholder first, and record that before making it (PlaceholderNotes): a crash between making it
// and renaming over it leaves the placeholder, the item under another of its names. What is under
// the name is that placeholder when the record says one was to be made there, the name free, and
// it still is one: an empty file with no other name (or a folder, which goes only while empty);
// the very one made (Certainly) where the record kept it and its number and times say so; where
// numbers do not last (a volume plugged in again numbers everything anew) or the crash came before
// it was recorded as made (ByRecord), with no permission at all, as made, unless the volume shows
// one mode for every file.
UndoRun::Held UndoRun::PlaceholderAt(const JournalEntry::Step& step, PlaceholderRole role,
                                     const std::string& name) const {
  const PlaceholderMark& mark = step.Placeholder(role);
  struct stat st {};
  if (!mark.intended || name.empty() ||
      ::fstatat(folder_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return Held::No;
  }
  if (!(S_ISREG(st.st_mode) && st.st_size == 0 && st.st_nlink == 1) && !S_ISDIR(st.st_mode)) {
    return Held::No;
  }
  if (mark.made.known) {
    if ((st.st_mode & S_IFMT) != (mark.mode & S_IFMT)) return Held::No;
    if (st.st_ino == mark.made.inode && st.st_mtim.tv_sec == mark.made.mtimeSec &&
        st.st_mtim.tv_nsec == mark.made.mtimeNsec && st.st_ctim.tv_sec == mark.made.ctimeSec &&
        st.st_ctim.tv_nsec == mark.made.ctimeNsec && st.st_mode == mark.mode) {
      return Held::Certainly;
    }
    if (inodesHold_) return Held::No;  // another item under the name by now
    if (st.st_mode == mark.mode) return Held::ByRecord;
  }
  // fusefat shows every file with one mode, whatever it was made with.
  return (st.st_mode & 07777) == 0 || fusefat_ ? Held::ByRecord : Held::No;
}

// Removes a placeholder of the batch's or of an undo's: an empty file only, a folder only while
// empty, so that nothing is lost even should the name have been taken meanwhile.
bool UndoRun::RemovePlaceholder(const std::string& name) {
  if (options_.dryRun) return true;
  struct stat st {};
  if (::fstatat(folder_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISDIR(st.st_mode)) return ::unlinkat(folder_.Get(), name.c_str(), AT_REMOVEDIR) == 0;
  return S_ISREG(st.st_mode) && st.st_size == 0 && ::unlinkat(folder_.Get(), name.c_str(), 0) == 0;
}

// The undo records its own placeholders as the batch does, so that its next run, should this one
// be cut, knows them too. One that cannot be recorded is not made: the item stays where it is, and
// is named.
PlaceholderNotes UndoRun::NotesFor(const JournalEntry::Step& step, const std::string& staging) {
  const auto roleOf = [&step, staging](const std::string& name) -> std::optional<PlaceholderRole> {
    if (name == step.source) return PlaceholderRole::Source;
    if (name == step.target) return PlaceholderRole::Target;
    if (!staging.empty() && name == staging) return PlaceholderRole::Staging;
    return std::nullopt;
  };
  PlaceholderNotes notes;
  notes.before = [this, roleOf, index = step.index](const std::string& name) {
    const auto role = roleOf(name);
    return !role || (WriteAll(journal_.Get(), FormatPlaceholderMark(index, *role)) &&
                     ::fdatasync(journal_.Get()) == 0);
  };
  notes.made = [this, roleOf, index = step.index](const std::string& name, const ItemStamp& made,
                                                  mode_t mode) {
    if (const auto role = roleOf(name)) {
      (void)WriteAll(journal_.Get(), FormatPlaceholderMadeMark(index, *role, mode, made));
    }
  };
  return notes;
}

void UndoRun::UndoRenames() {
  const JournalEntry& batch = outcome_.batch;
  const int folder = folder_.Get();
  // One reading: on a volume that ignores letter case a lookup finds either spelling, only the
  // listing tells which one is there.
  const std::unordered_set<std::string> names = NamesOf(folder);
  constexpr std::size_t kSource = static_cast<std::size_t>(PlaceholderRole::Source);
  constexpr std::size_t kTarget = static_cast<std::size_t>(PlaceholderRole::Target);
  constexpr std::size_t kStaging = static_cast<std::size_t>(PlaceholderRole::Staging);
  constexpr std::size_t kNowhere = kPlaceholderRoles;
  for (auto it = batch.steps.rbegin(); it != batch.steps.rend(); ++it) {
    const auto& step = *it;
    const std::string staging = StagingOf(batch, step.index, names, fusefat_);
    const std::array<std::string, kPlaceholderRoles> name = {step.source, step.target, staging};
    std::array<bool, kPlaceholderRoles> listed{};
    std::array<Held, kPlaceholderRoles> held{};
    for (std::size_t r = 0; r < kPlaceholderRoles; ++r) {
      listed[r] = !name[r].empty() && names.count(name[r]) != 0;
      held[r] =
          listed[r] ? PlaceholderAt(step, static_cast<PlaceholderRole>(r), name[r]) : Held::No;
    }
    // Where the item is, the names our placeholders hold set aside: at its new name (the batch's
    // doing), at its staging name, or back at its old one. The placeholders under its other names
    // then go. An empty item looks like a placeholder: failing that, only the placeholders known
    // for certain are set aside; failing that too, none, and nothing goes.
    const auto locate = [&](Held aside) {
      const auto present = [&](std::size_t r) { return listed[r] && held[r] < aside; };
      if (present(kTarget) && Matches(StampAt(folder, name[kTarget]), step.before) &&
          (step.done || (!batch.finished && (inodesHold_ || !present(kSource))))) {
        return kTarget;
      }
      if (present(kStaging) && Matches(StampAt(folder, staging), step.before)) return kStaging;
      if (present(kSource) && Matches(StampAt(folder, name[kSource]), step.before)) return kSource;
      return kNowhere;
    };
    for (const Held aside : {Held::ByRecord, Held::Certainly}) {
      const std::size_t at = locate(aside);
      if (at == kNowhere) continue;
      for (std::size_t r = 0; r < kPlaceholderRoles; ++r) {
        if (r != at && held[r] >= aside && RemovePlaceholder(name[r])) listed[r] = false;
      }
      break;
    }
    const bool atSource = listed[kSource];
    const bool atTarget = listed[kTarget];
    const bool atStaging = listed[kStaging];
    const ItemStamp target = atTarget ? StampAt(folder, step.target) : ItemStamp{};
    // Without a mark the rename is the batch's only if it was cut short and the item at the new
    // name is the very one; where inode numbers do not last, also only if the old name is free.
    const bool ours = Matches(target, step.before) &&
                      (step.done || (!batch.finished && (inodesHold_ || !atSource)));
    if (ours && fusefat_ && S_ISDIR(StatMode(folder, step.target))) {
      Leave(step.target, step.source, Tr(kFolderRenameLoses), ReasonCode::FolderKept);
      continue;
    }
    const PlaceholderNotes notes = NotesFor(step, staging);
    if (ours) {
      if (options_.dryRun) {
        Add(step.target, step.source,
            atSource ? PlatformResult::FromErrno(EEXIST) : PlatformResult::Success());
      } else {
        Add(step.target, step.source,
            MoveNoReplaceAt(folder, step.target, step.source, staging, &notes));
      }
      continue;
    }
    if (atStaging) {
      // Cut between the two renames of a case change: the item waits under the staging name.
      const ItemStamp hidden = StampAt(folder, staging);
      if (fusefat_ && S_ISDIR(StatMode(folder, staging))) {
        Leave(staging, step.source, Tr(kFolderRenameLoses), ReasonCode::FolderKept);
      } else if (!Matches(hidden, step.before)) {
        Leave(staging, step.source, Tr(kChangedSince), ReasonCode::ChangedSince);
      } else if (options_.dryRun) {
        Add(staging, step.source,
            atSource ? PlatformResult::FromErrno(EEXIST) : PlatformResult::Success());
      } else {
        Add(staging, step.source,
            MoveNoReplaceAt(folder, staging, step.source, std::string(), &notes));
      }
      continue;
    }
    if (atSource && Matches(StampAt(folder, step.source), step.before)) {
      if (!atTarget) {
        if (step.done || batch.undoBegun) Back(step.source, step.source);
      } else if (step.done) {
        Leave(step.target, step.source, Tr(kChangedSince), ReasonCode::ChangedSince);
      }
      continue;  // never carried out, or put back already
    }
    if (step.done) {
      Leave(step.target, step.source, atTarget ? Tr(kChangedSince) : Tr(kGoneSince),
            atTarget ? ReasonCode::ChangedSince : ReasonCode::NotFound);
    } else if (atSource) {
      // No mark, and its old name still taken: the batch never moved it (it may have been edited
      // since, which is the user's own doing and no concern of the undo's).
    } else if (atTarget) {
      // No mark, the old name free, and another item under the new name.
      Leave(step.target, step.source, Tr(kChangedSince), ReasonCode::ChangedSince);
    } else {
      Leave(step.target, step.source, Tr(kLostOrGone), ReasonCode::NotFound);
    }
  }
}

void UndoRun::UndoFolders(int temp, const std::unordered_set<std::string>& names) {
  const JournalEntry& batch = outcome_.batch;
  for (auto it = batch.steps.rbegin(); it != batch.steps.rend(); ++it) {
    const auto& step = *it;
    const std::string shown = InTemp(step.target);
    if (!names.count(step.target)) {
      if (step.done && batch.undoBegun) Back(shown, {});
      if (step.done && !batch.undoBegun) Leave(shown, {}, Tr(kGoneSince), ReasonCode::NotFound);
      continue;
    }
    const ItemStamp now = StampAt(temp, step.target);
    // Only an empty folder is ever removed, so one of an interrupted batch may be taken as ours.
    const bool ours =
        step.done ? now.known && (now.inode == step.after.inode || !inodesHold_) : !batch.finished;
    if (!ours) {
      if (step.done) Leave(shown, {}, Tr(kChangedSince), ReasonCode::ChangedSince);
      continue;
    }
    if (options_.dryRun) {
      Add(shown, {}, PlatformResult::Success());
    } else if (::unlinkat(temp, step.target.c_str(), AT_REMOVEDIR) == 0) {
      Add(shown, {}, PlatformResult::Success());
    } else if (errno == ENOTEMPTY || errno == EEXIST) {
      Leave(shown, {}, Tr("フォルダが空ではないので残しました"), ReasonCode::NotEmpty);
    } else {
      Add(shown, {}, PlatformResult::FromErrno(errno));
    }
  }
}

void UndoRun::UndoCopies() {
  const JournalEntry& batch = outcome_.batch;
  UniqueFd temp;
  const PlatformResult opened = OpenFolderAt(folder_.Get(), kTempFolder, temp);
  if (!opened) {
    for (auto it = batch.steps.rbegin(); it != batch.steps.rend(); ++it) {
      if (it->done && opened.errnoValue != ENOENT) {
        Leave(InTemp(it->target), {}, Substitute(Tr("temp を開けません: %1"), {opened.Text()}),
              ReasonCode::TempUnusable);
      }
    }
    return;
  }
  const std::unordered_set<std::string> names = NamesOf(temp.Get());
  if (batch.makeFolders) {
    UndoFolders(temp.Get(), names);
  } else {
    for (auto it = batch.steps.rbegin(); it != batch.steps.rend(); ++it) {
      const auto& step = *it;
      const std::string shown = InTemp(step.target);
      // A copy a crash cut while it was written under its staging name is only a part: it goes.
      if (const std::string staging = StagingOf(batch, step.index, names, fusefat_);
          !staging.empty() && names.count(staging) && !options_.dryRun) {
        struct stat st {};
        if (::fstatat(temp.Get(), staging.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
          ::unlinkat(temp.Get(), staging.c_str(), 0);
        }
      }
      if (!names.count(step.target)) {
        if (step.done && batch.undoBegun) Back(shown, {});
        if (step.done && !batch.undoBegun) Leave(shown, {}, Tr(kGoneSince), ReasonCode::NotFound);
        continue;
      }
      struct stat copyStat {};
      const UniqueFd copy = OpenRegular(temp.Get(), step.target, copyStat);
      if (!copy.IsOpen() || copyStat.st_nlink != 1) {
        if (step.done) Leave(shown, {}, Tr(kChangedSince), ReasonCode::ChangedSince);
        continue;
      }
      const ItemStamp now = StampOfFile(copy.Get());
      // Exactly what the batch recorded it made (ctime cannot be set back by anyone).
      const bool asMade = step.done && step.after.known && Matches(now, step.after) &&
                          (!inodesHold_ || (now.ctimeSec == step.after.ctimeSec &&
                                            now.ctimeNsec == step.after.ctimeNsec));
      struct stat sourceStat {};
      const UniqueFd source = OpenRegular(folder_.Get(), step.source, sourceStat);
      const ItemStamp original = source.IsOpen() ? StampOfFile(source.Get()) : ItemStamp{};
      bool remove = false;
      if (asMade) {
        // The copy may be the only one left: it goes only while its source is there unchanged;
        // where the volume keeps no inode numbers nor reliable times, byte for byte the copy.
        remove = original.known &&
                 (inodesHold_ ? SameTimes(original, step.after)
                              : original.size == step.after.size &&
                                    IsCopyOf(copy.Get(), copyStat.st_size, source.Get(), true));
        if (!remove) {
          Leave(shown, {}, Tr(kSourceGone), ReasonCode::SourceChanged);
          continue;
        }
      } else if (step.done || !batch.finished) {
        // No mark, or the disk lost part of what the mark saw: the batch's copy, whole or cut
        // short, holds nothing but its source's bytes, and carries its source's modification
        // time unless it is whole (a volume may not have kept the time; a whole copy of a file
        // still there loses nothing when it goes).
        const bool sameTime =
            now.mtimeSec == original.mtimeSec && now.mtimeNsec == original.mtimeNsec;
        remove = original.known && now.size <= original.size &&
                 (sameTime || now.size == original.size || now.size == 0) &&
                 IsCopyOf(copy.Get(), copyStat.st_size, source.Get(), now.size == original.size);
        if (!remove) {
          if (step.done)
            Leave(shown, {}, original.known ? Tr(kChangedSince) : Tr(kSourceGone),
                  original.known ? ReasonCode::ChangedSince : ReasonCode::SourceChanged);
          continue;
        }
      } else {
        continue;  // the batch ran to its end without making this: someone else's file
      }
      if (options_.dryRun) {
        Add(shown, {}, PlatformResult::Success());
      } else if (::unlinkat(temp.Get(), step.target.c_str(), 0) == 0) {
        Add(shown, {}, PlatformResult::Success());
      } else {
        Add(shown, {}, PlatformResult::FromErrno(errno));
      }
    }
  }
  // "temp" goes too when this batch made it and nothing else is in it now.
  if (!options_.dryRun && (batch.tempCreated || batch.tempMissing)) {
    temp.Reset();
    if (::unlinkat(folder_.Get(), kTempFolder, AT_REMOVEDIR) != 0 && errno != ENOENT) {
      const bool told =
          std::any_of(outcome_.items.begin(), outcome_.items.end(),
                      [](const UndoItem& item) { return item.status == StepStatus::Failed; });
      // Whatever kept it is named already; otherwise it is named here.
      if (!told)
        Leave(kTempFolder, {}, Tr("temp はこの変換が作りましたが、空ではないので残しました"),
              ReasonCode::NotEmpty);
    }
  }
}

void UndoRun::Choose() {
  const UniqueFd state = store_.OpenFolder(false);
  if (!state.IsOpen()) throw EInOutError(0, Tr("元に戻せる変換はありません"));
  const UniqueFd lock = store_.Lock(state.Get());
  for (const auto& entry : store_.History(&outcome_.warnings)) {
    if (entry.undone) continue;
    std::string problem;
    std::optional<JournalEntry> full = ReadJournal(entry.path, &problem);
    if (!full) {
      outcome_.warnings.push_back(Substitute(Tr("記録 %1 を読めないので飛ばしました: %2"),
                                             {DisplayName(entry.path), problem}));
      continue;
    }
    // A batch still running holds its file shared, an undo in progress exclusively.
    journal_ = UniqueFd(::open(entry.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
    if (!journal_.IsOpen() || ::flock(journal_.Get(), LOCK_EX | LOCK_NB) != 0) {
      throw EInOutError(
          0, Substitute(Tr("この変換 (%1) はまだ別のプログラムで実行中か、元に戻している最中です"),
                        {DescribeBatch(*full)}));
    }
    outcome_.batch = std::move(*full);
    break;
  }
  if (!journal_.IsOpen()) throw EInOutError(0, Tr("元に戻せる変換はありません"));
  if (options_.expected && *options_.expected != outcome_.batch.number) {
    throw EInOutError(
        0, Substitute(Tr("いちばん新しい変換が変わりました (%1)。もう一度確かめてください"),
                      {DescribeBatch(outcome_.batch)}));
  }
}

UndoOutcome UndoRun::Run() {
  Choose();
  const JournalEntry& batch = outcome_.batch;
  if (options_.onChosen) options_.onChosen(batch);
  const PlatformResult opened = OpenFolderAt(AT_FDCWD, batch.folder, folder_);
  if (!opened) {
    throw EInOutError(0, Substitute(Tr("フォルダ %1 が見つかりません。この変換は元に戻せません"),
                                    {DisplayName(batch.folder)}));
  }
  // On a volume that keeps no letter case (FAT, exFAT, NTFS) inode numbers do not last across a
  // remount: the folder, and each item, are then known by name, size and time.
  inodesHold_ = (drives_.CaseFlagsOf(batch.folder) & kCaseSensitiveSearch) != 0;
  if (inodesHold_ && !(IdentityOf(folder_.Get()) == batch.folderIdentity)) {
    throw EInOutError(
        0,
        Substitute(Tr("フォルダ %1 は別のフォルダに置き換えられています。この変換は元に戻せません"),
                   {DisplayName(batch.folder)}));
  }
  fusefat_ = OnFusefat(folder_.Get(), batch.folder);
  outcome_.interrupted = !batch.finished;
  // Told before the first item moves: a second undo after this one is cut short counts what is
  // already back as done.
  if (!options_.dryRun) Mark(FormatUndoBegunMark(std::time(nullptr)));
  if (batch.operation == BatchOperation::Renumber) {
    UndoCopies();
  } else {
    UndoRenames();
  }
  if (!options_.dryRun) Mark(FormatUndoneMark(std::time(nullptr)));
  return std::move(outcome_);
}

std::optional<JournalEntry> NewestUndoable(const JournalStore& store,
                                           std::vector<std::string>* warnings) {
  for (auto& entry : store.History(warnings)) {
    if (!entry.undone) return std::move(entry);
  }
  return std::nullopt;
}

std::string BatchKindWord(const JournalEntry& batch) {
  switch (batch.operation) {
    case BatchOperation::Renumber:
      return batch.makeFolders ? Tr("番号の変更 (フォルダ)") : Tr("番号の変更");
    case BatchOperation::Lower: return Tr("大文字→小文字");
    case BatchOperation::Upper: return Tr("小文字→大文字");
  }
  return {};
}

std::string BatchTimeText(const JournalEntry& batch) {
  char when[32] = "";
  std::tm local{};
  if (localtime_r(&batch.time, &local)) {
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  }
  return when;
}

std::string DescribeBatch(const JournalEntry& batch) {
  std::string text = Substitute(
      TrN("#%1 %2、%3 個、%4、%5", batch.stepCount),
      {std::to_string(batch.number), BatchKindWord(batch), std::to_string(batch.stepCount),
       DisplayName(batch.folder), BatchTimeText(batch)});
  if (batch.stopped) {
    text += Substitute(Tr(" (中止: %1 / %2 個を処理)"),
                       {std::to_string(batch.stoppedDone), std::to_string(batch.stoppedTotal)});
  } else if (!batch.finished) {
    text += Tr(" (中断)");
  }
  return text;
}

UndoOutcome UndoNewest(JournalStore& store, const Drives& drives, const UndoOptions& options) {
  return UndoRun(store, drives, options).Run();
}

UndoOutcome UndoNewest(JournalStore& store, const Drives& drives, bool dryRun) {
  UndoOptions options;
  options.dryRun = dryRun;
  return UndoNewest(store, drives, options);
}

BatchMessage UndoMessage(const UndoOutcome& outcome) {
  BatchMessage message;
  std::vector<std::string> lines;
  for (const auto& item : outcome.items) {
    if (item.status != StepStatus::Failed) continue;
    lines.push_back(DisplayName(item.now) +
                    (item.restored.empty() ? "" : " → " + DisplayName(item.restored)) + ": " +
                    item.reason);
  }
  if (outcome.interrupted) {
    message.text = Tr(
        "この変換は途中で中断されていました。記録と実際の状態から、できるところまで元に戻しました");
  }
  if (!lines.empty()) {
    if (!message.text.empty()) message.text += "\n";
    message.text += Substitute(TrN("%1 個の項目は元に戻しませんでした", lines.size()),
                               {std::to_string(lines.size())});
  }
  constexpr std::size_t kShown = 8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    message.details += (i ? "\n" : "") + lines[i];
    if (i < kShown) message.text += "\n" + lines[i];
  }
  if (lines.size() > kShown) {
    const std::size_t more = lines.size() - kShown;
    message.text +=
        "\n" + Substitute(TrN("ほか %1 個 (詳細に全部あります)", more), {std::to_string(more)});
  }
  return message;
}

}  // namespace ostrel
