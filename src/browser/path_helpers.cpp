#include "browser/path_helpers.h"

#include "base/errors.h"
#include "platform/directory.h"
#include "platform/volumes.h"

namespace ostrel {

namespace {

// Linux keeps one current directory, not one per drive; remembering each folder made current
// on its volume lets a drive name alone go back there, as a drive letter alone does elsewhere.
PlatformResult EnterFolder(const std::string& path) {
  const PlatformResult result = SetCurrentDirectory(path);
  if (result) {
    std::string now;
    if (GetCurrentDirectory(now)) SystemDrives().RememberFolder(now);
  }
  return result;
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Puts the current directory back however SplitPathText ends; a folder that has gone since is
// left alone, as there is nothing to go back to.
class CurrentDirRestorer {
public:
  explicit CurrentDirRestorer(std::string folder) : folder_(std::move(folder)) {}
  CurrentDirRestorer(const CurrentDirRestorer&) = delete;
  CurrentDirRestorer& operator=(const CurrentDirRestorer&) = delete;
  ~CurrentDirRestorer() {
    if (FolderExists(folder_)) (void)EnterFolder(folder_);
  }

private:
  std::string folder_;
};

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool FolderExists(const std::string& path) {
  unsigned attributes = 0;
  return QueryAttributes(path, attributes) && (attributes & kAttrDirectory) != 0;
}

std::string ReadCurrentDir() {
  std::string path;
  if (!GetCurrentDirectory(path)) return {};
  return path;
}

void ChangeCurrentDir(const std::string& path) {
  const PlatformResult result = EnterFolder(path);
  if (!result) throw EInOutError(result.code, result.Text());
}

SplitPath SplitPathText(const std::string& text) {
  const std::string start = ReadCurrentDir();
  SplitPath split;
  // A Linux path text never names a drive, so it is taken on the drive of the current directory.
  split.drive = SystemDrives().DriveOf(start);
  split.dir = text;
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    split.dir = text.substr(1, text.size() - 2);
  }
  const CurrentDirRestorer restorer(start);

  const auto lastSlash = split.dir.find_last_of('/');
  split.file = lastSlash == std::string::npos ? split.dir : split.dir.substr(lastSlash + 1);
  if (split.dir.size() == split.file.size() + 1) {
    split.dir = "/";
  } else if (split.dir.size() > split.file.size()) {
    split.dir.resize(split.dir.size() - split.file.size() - 1);
  } else {
    split.dir = ReadCurrentDir();
    if (split.dir.empty()) split.dir = "/";
  }
  if (!split.dir.empty()) ChangeCurrentDir(split.dir);

  // Linux lets a folder be named "*" or "a?b": a name that is a folder is taken as one before it
  // is ever read as a pattern, or such a folder could not be shown and its parent's files would
  // be listed (and converted) in its place.
  if (!split.file.empty() && (!HasWildcard(split.file) || FolderExists(split.file))) {
    unsigned attributes = 0;
    const bool isFile =
        QueryAttributes(split.file, attributes) && (attributes & kAttrDirectory) == 0;
    if (!isFile) {
      ChangeCurrentDir(split.file);
      // Only the root takes the name without a separator between: a one-letter relative folder
      // such as "a" in "a/b" must stay "a/b", not turn into "/b".
      split.dir = split.dir == "/" ? "/" + split.file : split.dir + "/" + split.file;
      split.file.clear();
    }
  }
  return split;
}

}  // namespace ostrel
