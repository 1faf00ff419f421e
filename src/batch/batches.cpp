#include "batch/batches.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "browser/path_helpers.h"
#include "platform/directory.h"
#include "platform/file_ops.h"
#include "rules/name_case.h"
#include "rules/renumber.h"

namespace ostrel {

namespace {

// Items that failed on disk, kept so that the batch can go on and tell the user at its end.
class FailureReport {
public:
  void Add(const std::string& name, const PlatformResult& result) {
    if (!result.ok) failures_.push_back(name + ": " + result.Text());
  }

  // Raised only after both lists were refreshed, so the user sees the result and the reasons.
  void RaiseIfAny() const {
    if (!failures_.empty()) throw EInOutError::WithMessage(Summary());
  }

  // A rule error ends the run, but the items that failed before it must not go unmentioned:
  // its message, exactly as it stands, with the summary after it.
  template <class Error>
  [[noreturn]] void RaiseWith(const Error& error) const {
    if (failures_.empty()) throw error;
    throw Error(error.Message() + "\n" + Summary());
  }

private:
  std::string Summary() const {
    constexpr std::size_t kShown = 20;  // enough to act on; the rest would only fill the screen
    std::string message = std::to_string(failures_.size()) + " 個の項目を変換できませんでした";
    for (std::size_t i = 0; i < failures_.size() && i < kShown; ++i) {
      message += "\n" + failures_[i];
    }
    if (failures_.size() > kShown) {
      message += "\nほか " + std::to_string(failures_.size() - kShown) + " 個";
    }
    return message;
  }

  std::vector<std::string> failures_;
};

// mkdir's "already there" is no failure when a folder stands there: a second run reuses it.
PlatformResult CreateFolderOrReuse(const std::string& path) {
  PlatformResult result = CreateFolder(path);
  if (!result.ok && FolderExists(path)) return PlatformResult::Success();
  return result;
}

void RefreshBoth(BatchWindow& window) {
  FileAllRead(window);
  window.FolderList().Refresh();
}

template <typename NameMap>
void ChangeCase(BatchWindow& window, NameMap newName) {
  BatchFileList& list = window.FileList();
  // Names are read from the list as it stood before any rename; it is refilled only at the end.
  const int count = list.Count();
  FailureReport report;
  for (int i = 0; i < count; ++i) {
    if (!list.Selected(i)) continue;
    const std::string name = list.Text(i);
    report.Add(name, MoveFileNoReplace(name, newName(name)));
  }
  RefreshBoth(window);
  report.RaiseIfAny();
}

}  // namespace

void GetSubDirectories(const std::string& path, BatchFileList& list) {
  list.Clear();
  std::vector<DirEntry> entries;
  if (!ListDirectory(path, "*", kAttrHidden | kAttrDirectory, entries)) return;
  std::vector<std::string> folders;
  for (auto& entry : entries) {
    if (entry.attributes & kAttrDirectory) folders.push_back(std::move(entry.name));
  }
  list.AddAll(folders);
}

void FileAllRead(BatchWindow& window) {
  BatchFileList& list = window.FileList();
  const std::string folder = window.FolderList().CurrentFolder();
  if (window.Mode() == 1) {
    GetSubDirectories(folder, list);
    for (int i = list.Count() - 1; i >= 0; --i) {
      const std::string name = list.Text(i);
      if (name == "." || name == "..") list.Delete(i);
    }
    return;
  }
  list.ApplyPath(folder);
  list.Refresh();
}

void NumberChange(BatchWindow& window) {
  const std::string temp = JoinPath(window.FolderList().CurrentFolder(), "temp");
  FailureReport report;
  report.Add("temp", CreateFolderOrReuse(temp));

  BatchFileList& list = window.FileList();
  const int count = list.Count();
  const bool copyFiles = window.Mode() == 0;
  for (int i = 0; i < count; ++i) {
    if (!list.Selected(i)) continue;
    const std::string name = list.Text(i);
    // A rule error (bad text, number too large) ends the run here, lists unrefreshed.
    std::optional<std::string> renamed;
    try {
      renamed = RenumberName(name, window.PositionText(), window.AmountText());
    } catch (const EConvertError& error) {
      report.RaiseWith(error);
    } catch (const EStringListError& error) {
      report.RaiseWith(error);
    }
    if (!renamed) continue;
    const std::string target = JoinPath(temp, *renamed);
    report.Add(name, copyFiles ? CopyFileReplacing(name, target) : CreateFolderOrReuse(target));
  }
  RefreshBoth(window);
  report.RaiseIfAny();
}

void LowerChange(BatchWindow& window) { ChangeCase(window, LowerName); }

void UpperChange(BatchWindow& window) { ChangeCase(window, UpperName); }

}  // namespace ostrel
