#include "batch/batch_engine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string_view>

#include "base/errors.h"
#include "base/name_index.h"
#include "base/parallel.h"
#include "base/translation.h"
#include "batch/journal_format.h"
#include "platform/file_ops.h"
#include "platform/volumes.h"
#include "text/name_text.h"

namespace ostrel {

namespace {

constexpr const char* kExists = TrNoop("同じ名前の項目がすでにあります");
// The item's own line stays short; the report's line for "temp" says what is wrong with it.
constexpr const char* kTempUnusable = TrNoop("temp を使えません");
// A copy opens no link; a link renamed keeps pointing where it did, so that renaming the item it
// points to with it (a case change of the whole folder) would leave it dangling.
constexpr const char* kLinkNotCopied = TrNoop("シンボリックリンクです (リンクはたどりません)");
constexpr const char* kLinkNotRenamed =
    TrNoop("シンボリックリンクです (指す先の名前が変わると切れるので、名前を変えません)");
constexpr const char* kNotRegular =
    TrNoop("通常のファイルではありません (パイプやデバイスは開きません)");

bool IsFolderAt(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void RaiseFolderError(const std::string& path, const PlatformResult& result) {
  const std::string folder = DisplayName(path);
  if (result.errnoValue == ENOENT) {
    throw EInOutError(
        result.code,
        Substitute(Tr("フォルダ %1 が見つかりません (移動または削除されました)"), {folder}));
  }
  if (result.errnoValue == ELOOP || result.errnoValue == ENOTDIR) {
    throw EInOutError(
        result.code,
        Substitute(Tr("%1 はフォルダではありません (リンクはたどりません)"), {folder}));
  }
  RaisePlatformError(Substitute(Tr("フォルダ %1 を開けません"), {folder}), result);
}

// What "temp" is now, without following it; visit sees each of its names.
void CheckTemp(CheckedBatch& batch, const std::function<void(std::string_view)>& visit) {
  struct stat st {};
  if (::fstatat(batch.folder.Get(), kTempFolder, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) {
      batch.tempMissing = true;
      // Known now rather than when the batch makes it: a plan tells what the run will meet.
      if (::faccessat(batch.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        batch.tempProblem =
            Substitute(Tr("temp を作れません: %1"), {PlatformResult::FromErrno(errno).Text()});
      }
    } else {
      batch.tempProblem =
          Substitute(Tr("temp を調べられません: %1"), {PlatformResult::FromErrno(errno).Text()});
    }
    return;
  }
  if (S_ISLNK(st.st_mode)) {
    batch.tempProblem = Tr("temp がリンクです (リンクはたどりません)");
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    batch.tempProblem = Tr("temp がフォルダではありません");
    return;
  }
  PlatformResult opened = OpenFolderAt(batch.folder.Get(), kTempFolder, batch.temp);
  if (opened) opened = VisitFolderNames(batch.temp.Get(), visit);
  if (!opened) {
    batch.tempProblem = Substitute(Tr("temp を開けません: %1"), {opened.Text()});
  } else if (::faccessat(batch.temp.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
    batch.tempProblem =
        Substitute(Tr("temp に書き込めません: %1"), {PlatformResult::FromErrno(errno).Text()});
  }
}

bool Stopped(const ExecuteOptions& options) {
  return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

// Makes "temp" when the check found none, and opens it, never through a link.
void PrepareTemp(CheckedBatch& batch, const ExecuteOptions& options) {
  // Stopped before the first copy: nothing is to go into it.
  if (!batch.tempMissing || !batch.tempProblem.empty() || Stopped(options)) return;
  const PlatformResult made = MakeFolderAt(batch.folder.Get(), kTempFolder);
  batch.createdTemp = made.ok;
  if (made && options.onTempCreated) options.onTempCreated();
  if (!made && made.errnoValue != EEXIST) {
    batch.tempProblem = Substitute(Tr("temp を作れません: %1"), {made.Text()});
    return;
  }
  const PlatformResult opened = OpenFolderAt(batch.folder.Get(), kTempFolder, batch.temp);
  if (!opened) {
    batch.tempProblem = opened.errnoValue == ELOOP || opened.errnoValue == ENOTDIR
                            ? std::string(Tr("temp がフォルダではありません"))
                            : Substitute(Tr("temp を開けません: %1"), {opened.Text()});
  }
}

// The notes that record each placeholder the renames of the step being carried out (current) make
// under one of its names, so that undo knows one a crash left for the batch's own. Made once for
// the batch: a million steps need no million callbacks.
PlaceholderNotes BatchPlaceholderNotes(const CheckedBatch& batch, const std::size_t& current,
                                       const ExecuteOptions& options) {
  const auto roleOf = [&batch,
                       &current](const std::string& name) -> std::optional<PlaceholderRole> {
    const BatchStep& step = batch.plan.steps[current];
    if (name == step.target) return PlaceholderRole::Target;
    if (name == step.source) return PlaceholderRole::Source;
    if (name == StagingName(batch.token, current, batch.fusefat)) return PlaceholderRole::Staging;
    return std::nullopt;
  };
  PlaceholderNotes notes;
  if (options.onPlaceholder) {
    notes.before = [&options, &current, roleOf](const std::string& name) {
      const auto role = roleOf(name);
      return !role || options.onPlaceholder(current, *role);
    };
  }
  if (options.onPlaceholderMade) {
    notes.made = [&options, &current, roleOf](const std::string& name, const ItemStamp& made,
                                              mode_t mode) {
      if (const auto role = roleOf(name)) options.onPlaceholderMade(current, *role, made, mode);
    };
  }
  return notes;
}

PlatformResult CarryOut(CheckedBatch& batch, std::size_t index, CopyControl& control,
                        ReasonCode& code, const PlaceholderNotes* notes) {
  const BatchPlan& plan = batch.plan;
  const BatchStep& step = plan.steps[index];
  // Where an item waits between two renames, or a copy is written without unnamed files: a name
  // the journal can tell, so that a crash in between leaves nothing undo cannot find.
  const auto staging = [&batch, index] { return StagingName(batch.token, index, batch.fusefat); };
  if (!plan.Renumbers()) {
    if (batch.fusefat && IsFolderAt(batch.folder.Get(), step.source)) {
      code = ReasonCode::FolderKept;
      return PlatformResult::Refused(EPERM, Tr(kFolderRenameLoses));
    }
    return MoveNoReplaceAt(batch.folder.Get(), step.source, step.target, staging, notes);
  }
  if (plan.request.makeFolders) {
    PlatformResult made = MakeFolderAt(batch.temp.Get(), step.target);
    if (made) *control.made = StampAt(batch.temp.Get(), step.target);
    return made;
  }
  control.staging = staging();
  PlatformResult copied =
      CopyFileAt(batch.folder.Get(), step.source, batch.temp.Get(), step.target, control);
  if (!copied && copied.errnoValue == EINVAL) code = ReasonCode::NotRegular;
  return copied;
}

// What the run would meet item by item, found before it acts, so that a plan shown (a dry run,
// the window's plan list) tells each item's outcome as the run will: links, items a copy cannot
// open, permissions as far as they can be known without trying, names too long for the volume.
// All of it comes from the listing and one look at the folder; what needs a look at each item
// (may a copy read it?) is ForeseeRun's, for a plan that is only shown.
void CheckItems(CheckedBatch& batch) {
  BatchPlan& plan = batch.plan;
  const int folder = batch.folder.Get();
  const bool copies = plan.Renumbers() && !plan.request.makeFolders;
  const bool renames = !plan.Renumbers();
  struct stat folderStat {};
  (void)::fstat(folder, &folderStat);
  const uid_t user = ::geteuid();
  // Renaming needs write access to the folder; in a sticky one (like /tmp) also ownership of the
  // item or of the folder. Root may do either.
  const int folderError =
      renames && ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0 ? errno : 0;
  const bool sticky = (folderStat.st_mode & S_ISVTX) != 0 && user != 0 && folderStat.st_uid != user;
  const int nameFolder = plan.Renumbers() && batch.temp.IsOpen() ? batch.temp.Get() : folder;
  long nameMax = ::fpathconf(nameFolder, _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = 255;
  const std::size_t reach = plan.ruleErrorAt ? *plan.ruleErrorAt : plan.steps.size();
  ForEachSlice(reach, 1024, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t i = begin; i < end; ++i) {
      BatchStep& step = plan.steps[i];
      if (step.status != StepStatus::ToDo) continue;
      const auto fail = [&step](int error, const char* why, ReasonCode code) {
        MarkFailure(step,
                    why ? PlatformResult::Refused(error, why).Text()
                        : PlatformResult::FromErrno(error).Text(),
                    code);
      };
      // The listing's type is enough, unless it did not say or the owner matters.
      mode_t type =
          i < batch.listedTypes.size() ? static_cast<mode_t>(DTTOIF(batch.listedTypes[i])) : 0U;
      uid_t owner = user;
      if (type == 0 || (renames && sticky)) {
        struct stat st {};
        // An item gone since the listing fails when its turn comes, as it always has.
        if (::fstatat(folder, step.source.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = st.st_mode & S_IFMT;
        owner = st.st_uid;
      }
      if (type == S_IFLNK) {
        fail(ELOOP, copies ? Tr(kLinkNotCopied) : Tr(kLinkNotRenamed), ReasonCode::Symlink);
      } else if (copies && type == S_IFDIR) {
        fail(EISDIR, nullptr, ReasonCode::Folder);
      } else if (copies && type != S_IFREG) {
        fail(EINVAL, Tr(kNotRegular), ReasonCode::NotRegular);
      } else if (renames && folderError != 0) {
        fail(folderError, nullptr, ReasonOfErrno(folderError));
      } else if (renames && sticky && owner != user) {
        fail(EPERM, nullptr, ReasonCode::Permission);
      } else if (renames && batch.fusefat && type == S_IFDIR) {
        fail(EPERM, Tr(kFolderRenameLoses), ReasonCode::FolderKept);
      } else if (step.target.size() > static_cast<std::size_t>(nameMax)) {
        fail(ENAMETOOLONG, nullptr, ReasonCode::NameTooLong);
      }
    }
  });
}

// An item an interrupted batch left under a staging name is told, not hidden: undo puts it back.
void NoteStaging(CheckedBatch& batch, std::string_view name) {
  if (!IsStagingName(name.substr(name.find_last_of('/') + 1))) return;
  batch.notes.push_back(Substitute(
      Tr("%1: 中断された変換が残した項目です (ostrel-cli undo で元に戻ります)"), {name}));
}

}  // namespace

namespace {

// The steps still to do by their new name (unique by now: shared names are conflicts already).
NameIndex TargetsToDo(const BatchPlan& plan) {
  const auto& steps = plan.steps;
  NameIndex byTarget(steps.size(),
                     [&steps](std::size_t i) -> std::string_view { return steps[i].target; });
  const std::size_t reach = plan.ruleErrorAt ? *plan.ruleErrorAt : steps.size();
  for (std::size_t i = 0; i < reach; ++i) {
    if (i + NameIndex::kAhead < reach) byTarget.Prefetch(steps[i + NameIndex::kAhead].target);
    if (steps[i].status == StepStatus::ToDo) byTarget.Insert(steps[i].target, i);
  }
  return byTarget;
}

// Renumbering: what is in "temp" decides; a "temp" that cannot be used fails every step.
void CheckTempTargets(CheckedBatch& batch, const NameIndex& byTarget) {
  auto& steps = batch.plan.steps;
  CheckTemp(batch, [&](std::string_view name) {
    if (const std::size_t i = byTarget.Find(name); i != NameIndex::kAbsent) {
      MarkConflict(steps[i], Tr(kExists), ReasonCode::Exists);
    }
    if (name[0] == '.') NoteStaging(batch, InTemp(name));
  });
  if (batch.tempProblem.empty()) return;
  for (std::size_t i = 0; i < steps.size() && batch.plan.Reaches(i); ++i) {
    if (byTarget.Find(steps[i].target) == i) {
      MarkConflict(steps[i], Tr(kTempUnusable), ReasonCode::TempUnusable);
    }
  }
}

}  // namespace

std::uint64_t NewBatchToken() {
  std::random_device source;
  std::uint64_t token = 0;
  while (token == 0) token = (std::uint64_t{source()} << 32) ^ source();
  return token;
}

UniqueFd OpenBatchFolder(const std::string& folder) {
  UniqueFd handle;
  const PlatformResult opened = OpenFolderAt(AT_FDCWD, folder, handle);
  if (!opened) RaiseFolderError(folder, opened);
  return handle;
}

CheckedBatch CheckBatch(BatchPlan plan, const FileIdentity& expected) {
  CheckedBatch batch;
  batch.plan = std::move(plan);
  batch.token = NewBatchToken();
  const std::string& folder = batch.plan.request.folder;
  batch.folder = OpenBatchFolder(folder);
  batch.fusefat = OnFusefat(batch.folder.Get(), folder);
  const bool inodesListed = !batch.fusefat && ListingInodesHold(batch.folder.Get());
  if (expected.known && !(IdentityOf(batch.folder.Get()) == expected)) {
    throw EInOutError(
        0, Substitute(
               Tr("フォルダ %1 は一覧を読んだ後に別のフォルダに置き換えられました。一覧を読み直し"
                  "てください"),
               {DisplayName(folder)}));
  }

  // One reading of the folder, or of "temp", marks the steps whose new name is taken. The steps
  // are carried out in the order the folder lists their items: the file system's own order (its
  // hash order on ext4), in which renaming or reading 10,000 items touches each block of the
  // folder once instead of all of them over and over. Nothing the user sees depends on it: the
  // steps are independent once the plan has no collisions.
  auto& steps = batch.plan.steps;
  const NameIndex byTarget = TargetsToDo(batch.plan);
  NameIndex bySource(byTarget.Size(),
                     [&steps](std::size_t i) -> std::string_view { return steps[i].source; });
  std::vector<char> placed(steps.size(), 1);
  const std::size_t reach = batch.plan.ruleErrorAt ? *batch.plan.ruleErrorAt : steps.size();
  for (std::size_t i = 0; i < reach; ++i) {
    if (i + NameIndex::kAhead < reach) bySource.Prefetch(steps[i + NameIndex::kAhead].source);
    if (steps[i].status != StepStatus::ToDo) continue;
    bySource.Insert(steps[i].source, i);
    placed[i] = 0;
  }
  if (inodesListed && !batch.plan.Renumbers()) batch.listedInodes.assign(steps.size(), 0);
  batch.listedTypes.assign(steps.size(), DT_UNKNOWN);
  const auto visitSource = [&](std::string_view name, ino_t inode, unsigned char type) {
    const std::size_t i = bySource.Find(name);
    if (i == NameIndex::kAbsent || placed[i]) return;
    batch.order.push_back(static_cast<std::uint32_t>(i));
    placed[i] = 1;
    batch.listedTypes[i] = type;
    if (!batch.listedInodes.empty()) batch.listedInodes[i] = inode;
  };
  if (batch.plan.Renumbers()) {
    CheckTempTargets(batch, byTarget);
    (void)VisitFolderEntries(batch.folder.Get(), visitSource);
  } else {
    const auto visit = [&](std::string_view name, ino_t inode, unsigned char type) {
      if (const std::size_t i = byTarget.Find(name); i != NameIndex::kAbsent) {
        MarkConflict(steps[i], Tr(kExists), ReasonCode::Exists);
      }
      if (name[0] == '.') NoteStaging(batch, name);
      visitSource(name, inode, type);
    };
    const PlatformResult read = VisitFolderEntries(batch.folder.Get(), visit);
    if (!read) RaiseFolderError(folder, read);
  }
  // Items the folder no longer lists come last, in list order, and fail there.
  for (std::size_t i = 0; i < steps.size() && batch.plan.Reaches(i); ++i) {
    if (!placed[i]) batch.order.push_back(static_cast<std::uint32_t>(i));
  }
  CheckItems(batch);
  return batch;
}

CheckedBatch CheckBatchAgainstReading(BatchPlan plan, UniqueFd folder,
                                      const std::vector<std::string>& otherNames,
                                      std::vector<ino_t> inodes, std::vector<unsigned char> types) {
  CheckedBatch batch;
  batch.plan = std::move(plan);
  batch.token = NewBatchToken();
  batch.folder = std::move(folder);
  batch.fusefat = OnFusefat(batch.folder.Get(), batch.plan.request.folder);
  if (!batch.fusefat && !batch.plan.Renumbers() && inodes.size() == batch.plan.steps.size() &&
      ListingInodesHold(batch.folder.Get())) {
    batch.listedInodes = std::move(inodes);
  }
  if (types.size() == batch.plan.steps.size()) batch.listedTypes = std::move(types);
  auto& steps = batch.plan.steps;
  const NameIndex byTarget = TargetsToDo(batch.plan);
  if (batch.plan.Renumbers()) {
    CheckTempTargets(batch, byTarget);
  } else {
    const auto taken = [&](std::string_view name) {
      if (const std::size_t i = byTarget.Find(name); i != NameIndex::kAbsent) {
        MarkConflict(steps[i], Tr(kExists), ReasonCode::Exists);
      }
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (i + NameIndex::kAhead < steps.size()) {
        byTarget.Prefetch(steps[i + NameIndex::kAhead].source);
      }
      taken(steps[i].source);
    }
    for (const std::string& name : otherNames) {
      taken(name);
      if (!name.empty() && name[0] == '.') NoteStaging(batch, name);
    }
  }
  CheckItems(batch);
  return batch;  // in plan order
}

void ForeseeRun(CheckedBatch& batch) {
  BatchPlan& plan = batch.plan;
  if (!plan.Renumbers() || plan.request.makeFolders) return;
  const int folder = batch.folder.Get();
  const std::size_t reach = plan.ruleErrorAt ? *plan.ruleErrorAt : plan.steps.size();
  ForEachSlice(reach, 1024, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t i = begin; i < end; ++i) {
      BatchStep& step = plan.steps[i];
      if (step.status != StepStatus::ToDo) continue;
      // The copy opens its source for reading: refused now, refused then, with the same reason.
      if (::faccessat(folder, step.source.c_str(), R_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        const int error = errno;
        MarkFailure(step, PlatformResult::FromErrno(error).Text(), ReasonOfErrno(error));
      }
    }
  });
}

void ExecuteBatch(CheckedBatch& batch, const ExecuteOptions& options) {
  BatchPlan& plan = batch.plan;
  BatchProgress progress;
  for (std::size_t i = 0; i < plan.steps.size() && plan.Reaches(i); ++i) {
    if (plan.steps[i].status == StepStatus::ToDo) ++progress.total;
  }
  if (plan.Renumbers()) PrepareTemp(batch, options);
  const auto report = [&options, &progress] {
    if (options.onProgress) options.onProgress(progress);
  };
  report();

  std::uint64_t bytesBefore = 0;
  CopyControl control;
  control.cancel = options.cancel;
  bool cloneRefused = false;
  control.cloneRefused = &cloneRefused;
  ItemStamp made;
  control.made = &made;
  control.onBytes = [&](std::uint64_t now) {
    progress.bytes = bytesBefore + now;
    report();
  };

  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    BatchStep& step = plan.steps[i];
    if (!plan.Reaches(i) && step.status != StepStatus::RuleError) {
      step.status = StepStatus::NotRun;
      step.reason = Tr("変換の規則の誤りで処理を打ち切りました");
      step.code = ReasonCode::RuleStopped;
    }
  }
  std::size_t current = 0;
  const PlaceholderNotes notes = BatchPlaceholderNotes(batch, current, options);
  const PlaceholderNotes* stepNotes =
      options.onPlaceholder || options.onPlaceholderMade ? &notes : nullptr;
  const bool planOrder = batch.order.empty();
  const std::size_t count = planOrder ? plan.steps.size() : batch.order.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = planOrder ? k : batch.order[k];
    // The steps are visited in the folder's order, scattered over the plan, and each system call
    // in between evicts them from the cache: the next one is asked for ahead.
    if (!planOrder && k + 1 < count) {
      const auto* next = reinterpret_cast<const char*>(&plan.steps[batch.order[k + 1]]);
      __builtin_prefetch(next);
      __builtin_prefetch(next + sizeof(BatchStep) - 1);
    }
    BatchStep& step = plan.steps[i];
    if (step.status != StepStatus::ToDo) continue;
    if (Stopped(options)) {
      step.status = StepStatus::NotRun;
      step.reason = Tr("中止しました");
      step.code = ReasonCode::Cancelled;
      batch.stopped = true;
      continue;
    }
    progress.current = step.source;
    report();
    made = {};
    PlatformResult result;
    ReasonCode code = ReasonCode::None;
    if (plan.Renumbers() && !batch.tempProblem.empty()) {
      result = PlatformResult::Refused(ENOENT, Tr(kTempUnusable));
      code = ReasonCode::TempUnusable;
    } else {
      current = i;
      result = CarryOut(batch, i, control, code, stepNotes);
    }
    if (result) {
      step.status = StepStatus::Done;
    } else if (result.errnoValue == ECANCELED) {
      step.status = StepStatus::NotRun;
      step.reason = Tr("中止しました");
      step.code = ReasonCode::Cancelled;
      batch.stopped = true;
    } else {
      step.status = StepStatus::Failed;
      step.reason = result.Text();
      step.code = code != ReasonCode::None ? code : ReasonOfErrno(result.errnoValue);
    }
    bytesBefore = progress.bytes;
    ++progress.done;
    report();
    if (options.onStepFinished) options.onStepFinished(i, step, made);
  }
  // Stopped before anything went into the "temp" this batch made: it goes again, and only while
  // empty (rmdir removes nothing else). Its journal mark stays; undo finds it gone, as it expects.
  if (batch.stopped && batch.createdTemp) {
    batch.temp.Reset();
    (void)::unlinkat(batch.folder.Get(), kTempFolder, AT_REMOVEDIR);
  }
}

}  // namespace ostrel
