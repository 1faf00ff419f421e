#include "batch/undo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/errors.h"
#include "platform/file_ops.h"
#include "platform/name_text.h"

namespace ostrel {

// Runs one undo under the journal's lock.
class UndoRun {
public:
  UndoRun(JournalStore& store, const Drives& drives, bool dryRun)
      : store_(store), drives_(drives), dryRun_(dryRun) {}
  UndoOutcome Run();

private:
  void UndoRenames();
  void UndoCopies();
  void Add(std::string now, std::string restored, const PlatformResult& result);
  void Leave(std::string now, std::string restored, std::string reason);

  JournalStore& store_;
  const Drives& drives_;
  bool dryRun_;
  UndoOutcome outcome_;
  UniqueFd folder_;
};

namespace {

bool SameTimes(const ItemStamp& a, const ItemStamp& b) {
  return a.size == b.size && a.mtimeSec == b.mtimeSec && a.mtimeNsec == b.mtimeNsec;
}

// The file a copy step made, byte for byte the source's: how a copy whose mark a crash lost is
// recognised.
bool SameContents(int dirA, const std::string& a, int dirB, const std::string& b) {
  UniqueFd fa(::openat(dirA, a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  UniqueFd fb(::openat(dirB, b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat sa {
  }, sb{};
  if (!fa.IsOpen() || !fb.IsOpen() || ::fstat(fa.Get(), &sa) != 0 || ::fstat(fb.Get(), &sb) != 0 ||
      !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) {
    return false;
  }
  std::vector<char> x(1 << 16), y(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fa.Get(), x.data(), x.size());
    if (n < 0) return false;
    if (n == 0) return true;
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(n)) {
      const ssize_t m = ::read(fb.Get(), y.data() + got, static_cast<std::size_t>(n) - got);
      if (m <= 0) return false;
      got += static_cast<std::size_t>(m);
    }
    if (std::memcmp(x.data(), y.data(), static_cast<std::size_t>(n)) != 0) return false;
  }
}

std::string ShownInTemp(const std::string& name) { return std::string(kTempFolder) + "/" + name; }

constexpr char kChangedSince[] = "変換の後に変更されています";
constexpr char kGoneSince[] = "見つかりません (変換の後に名前が変わったか削除されました)";

}  // namespace

void UndoRun::Add(std::string now, std::string restored, const PlatformResult& result) {
  UndoItem item{std::move(now), std::move(restored), StepStatus::Done, {}};
  if (dryRun_) item.status = StepStatus::ToDo;
  if (!result) {
    item.status = StepStatus::Failed;
    item.reason = result.errnoValue == EEXIST ? "元の名前の項目がすでにあります" : result.Text();
  }
  outcome_.items.push_back(std::move(item));
}

void UndoRun::Leave(std::string now, std::string restored, std::string reason) {
  outcome_.items.push_back(
      {std::move(now), std::move(restored), StepStatus::Failed, std::move(reason)});
}

void UndoRun::UndoRenames() {
  const JournalEntry& batch = outcome_.batch;
  // On a volume that keeps no letter case the two spellings of one file may not share an inode
  // number; its size and times still tell it.
  const bool inodesHold = (drives_.CaseFlagsOf(batch.folder) & kCaseSensitiveSearch) != 0;
  for (auto it = batch.steps.rbegin(); it != batch.steps.rend(); ++it) {
    const auto& step = *it;
    const ItemStamp now = StampAt(folder_.Get(), step.target);
    const bool same =
        now.known && SameTimes(now, step.before) && (now.inode == step.before.inode || !inodesHold);
    if (!step.done) {
      // No mark: not done, unless the batch was cut short after the rename and before its mark.
      if (batch.finished || !same || now.inode != step.before.inode) continue;
    }
    if (!now.known) {
      Leave(step.target, step.source, kGoneSince);
    } else if (!same) {
      Leave(step.target, step.source, kChangedSince);
    } else if (dryRun_) {
      const bool taken = StampAt(folder_.Get(), step.source).known && step.source != step.target;
      Add(step.target, step.source,
          taken && inodesHold ? PlatformResult::FromErrno(EEXIST) : PlatformResult::Success());
    } else {
      Add(step.target, step.source, MoveNoReplaceAt(folder_.Get(), step.target, step.source));
    }
  }
}

void UndoRun::UndoCopies() {
  const JournalEntry& batch = outcome_.batch;
  UniqueFd temp;
  const PlatformResult opened = OpenFolderAt(folder_.Get(), kTempFolder, temp);
  for (auto it = batch.steps.rbegin(); it != batch.steps.rend(); ++it) {
    const auto& step = *it;
    const std::string shown = ShownInTemp(step.target);
    if (!opened) {
      if (step.done) Leave(shown, {}, "temp を開けません: " + opened.Text());
      continue;
    }
    const ItemStamp now = StampAt(temp.Get(), step.target);
    bool ours = step.done;
    if (!step.done) {
      // No mark: the copy or folder is ours only if the batch was cut short and it is exactly
      // what the step makes.
      if (batch.finished || !now.known) continue;
      // A copy keeps its source's modification time and contents.
      ours =
          batch.makeFolders || (SameTimes(now, StampAt(folder_.Get(), step.source)) &&
                                SameContents(folder_.Get(), step.source, temp.Get(), step.target));
      if (!ours) continue;
    } else if (!now.known) {
      Leave(shown, {}, kGoneSince);
      continue;
    } else if (now.inode != step.after.inode ||
               (!batch.makeFolders &&
                (!SameTimes(now, step.after) || now.ctimeSec != step.after.ctimeSec ||
                 now.ctimeNsec != step.after.ctimeNsec))) {
      Leave(shown, {}, kChangedSince);
      continue;
    }
    if (dryRun_) {
      Add(shown, {}, PlatformResult::Success());
      continue;
    }
    const int flags = batch.makeFolders ? AT_REMOVEDIR : 0;
    if (::unlinkat(temp.Get(), step.target.c_str(), flags) == 0) {
      Add(shown, {}, PlatformResult::Success());
    } else if (errno == ENOTEMPTY || errno == EEXIST) {
      Leave(shown, {}, "フォルダが空ではないので残しました");
    } else {
      Add(shown, {}, PlatformResult::FromErrno(errno));
    }
  }
  // "temp" goes too when this batch made it and nothing else is in it now.
  if (!dryRun_ && (batch.tempCreated || batch.tempMissing)) {
    temp.Reset();
    (void)::unlinkat(folder_.Get(), kTempFolder, AT_REMOVEDIR);
  }
}

UndoOutcome UndoRun::Run() {
  const JournalLock lock(store_.folder_);
  const std::optional<JournalEntry> newest = NewestUndoable(store_);
  std::optional<JournalEntry> full = newest ? ReadJournal(newest->path) : std::nullopt;
  if (!full) throw EInOutError(0, "元に戻せる変換はありません");
  outcome_.batch = std::move(*full);
  const JournalEntry& batch = outcome_.batch;

  // A batch still running in another program holds its file; it is not ours to take back yet.
  UniqueFd journal(::open(batch.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
  if (!journal.IsOpen() || ::flock(journal.Get(), LOCK_EX | LOCK_NB) != 0) {
    throw EInOutError(0, "この変換はまだ別のプログラムで実行中です");
  }
  const PlatformResult opened = OpenFolderAt(AT_FDCWD, batch.folder, folder_);
  if (!opened) {
    throw EInOutError(
        0, "フォルダ " + DisplayName(batch.folder) + " が見つかりません。この変換は元に戻せません");
  }
  if (!(IdentityOf(folder_.Get()) == batch.folderIdentity)) {
    throw EInOutError(0, "フォルダ " + DisplayName(batch.folder) +
                             " は別のフォルダに置き換えられています。この変換は元に戻せません");
  }
  outcome_.interrupted = !batch.finished;
  if (batch.operation == BatchOperation::Renumber) {
    UndoCopies();
  } else {
    UndoRenames();
  }
  if (!dryRun_) {
    const std::string mark = "undone " + std::to_string(std::time(nullptr)) + "\n";
    if (WriteAll(journal.Get(), mark)) ::fdatasync(journal.Get());
  }
  return std::move(outcome_);
}

std::optional<JournalEntry> NewestUndoable(const JournalStore& store) {
  for (auto& entry : store.History()) {
    if (!entry.undone) return std::move(entry);
  }
  return std::nullopt;
}

std::string BatchKindWord(const JournalEntry& batch) {
  switch (batch.operation) {
    case BatchOperation::Renumber:
      return batch.makeFolders ? "番号の変更 (フォルダ)" : "番号の変更";
    case BatchOperation::Lower: return "大文字→小文字";
    case BatchOperation::Upper: return "小文字→大文字";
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
  return BatchKindWord(batch) + "、" + std::to_string(batch.stepCount) + " 個、" +
         DisplayName(batch.folder) + "、" + BatchTimeText(batch);
}

UndoOutcome UndoNewest(JournalStore& store, const Drives& drives, bool dryRun) {
  return UndoRun(store, drives, dryRun).Run();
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
    message.text =
        "この変換は途中で中断されていました。記録と実際の状態から、できるところまで元に戻しました";
  }
  if (!lines.empty()) {
    if (!message.text.empty()) message.text += "\n";
    message.text += std::to_string(lines.size()) + " 個の項目は元に戻しませんでした";
  }
  constexpr std::size_t kShown = 8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    message.details += (i ? "\n" : "") + lines[i];
    if (i < kShown) message.text += "\n" + lines[i];
  }
  if (lines.size() > kShown) {
    message.text += "\nほか " + std::to_string(lines.size() - kShown) + " 個 (詳細に全部あります)";
  }
  return message;
}

}  // namespace ostrel
