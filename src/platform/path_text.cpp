/*
 * Turns typed path text into resolved folders and names, and finds the home and XDG folders.
 * ResolveFolder is the check every folder passes: realpath makes it absolute, and a platform error
 * is raised unless the result is a folder one may search. SplitPathText calls it for the folder
 * part, and again when the last part turns out to be a folder. Home lookups try the environment
 * first, then the account database.
 */
#include "platform/path_text.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/errors.h"
#include "platform/directory.h"

namespace ostrel {

namespace {

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
  // JoinPath("/", "a") gives "/a", not "//a".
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
  const PlatformResult result = SetCurrentDirectory(path);
  if (!result) RaisePlatformError({}, result);
}

std::string ResolveFolder(const std::string& base, const std::string& path) {
  // An empty path, or a relative one with no base to take it against, raises ENOENT.
  if (path.empty() || (path.front() != '/' && base.empty()))
    RaisePlatformError({}, PlatformResult::FromErrno(ENOENT));
  const std::string full = path.front() == '/' ? path : JoinPath(base, path);
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(full.c_str(), nullptr),
                                                         &std::free);
  // realpath fails on any missing component, and its errno is raised as it stands.
  if (!real) RaisePlatformError({}, PlatformResult::FromErrno(errno));
  struct stat status {};
  if (::stat(real.get(), &status) != 0) RaisePlatformError({}, PlatformResult::FromErrno(errno));
  if (!S_ISDIR(status.st_mode)) RaisePlatformError({}, PlatformResult::FromErrno(ENOTDIR));
  // Entering needs the right to search the folder, which resolving its path does not.
  if (::access(real.get(), X_OK) != 0) RaisePlatformError({}, PlatformResult::FromErrno(errno));
  return real.get();
}

SplitPath SplitPathText(const std::string& text, const std::string& base) {
  std::string dir = text;
  // Only the enclosing brackets are removed; "[/x/y]" is then split exactly as "/x/y" would be.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    dir = text.substr(1, text.size() - 2);
  }
  SplitPath split;
  const auto lastSlash = dir.find_last_of('/');
  // With no slash the whole text is the file part, taken in base, or in "/" when base is empty.
  if (lastSlash == std::string::npos) {
    split.file = dir;
    dir = base.empty() ? "/" : base;
  } else {
    split.file = dir.substr(lastSlash + 1);
    // A slash at the start keeps "/" as the folder: "/etc" gives "/" and "etc", while "a/b/c"
    // gives "a/b" and "c".
    dir.resize(lastSlash == 0 ? 1 : lastSlash);
  }
  split.dir = ResolveFolder(base, dir);

  // Linux lets a folder be named "*" or "a?b": a name that is a folder is taken as one before it
  // is ever read as a pattern, or such a folder could not be shown and its parent's files would
  // be listed (and converted) in its place.
  const std::string named = JoinPath(split.dir, split.file);
  // A plain name is always checked; a name with a wildcard is checked only when a folder has
  // exactly that name, and otherwise stays a pattern.
  if (!split.file.empty() && (!HasWildcard(split.file) || FolderExists(named))) {
    unsigned attributes = 0;
    const bool isFile = QueryAttributes(named, attributes) && (attributes & kAttrDirectory) == 0;
    // Anything that is not a known file goes through ResolveFolder, so a missing plain name raises
    // rather than being kept as a file part.
    if (!isFile) {
      split.dir = ResolveFolder(split.dir, split.file);
      split.file.clear();
    }
  }
  return split;
}

std::string HomeFolder(HomeRule rule) {
  const char* home = std::getenv("HOME");
  // The Absolute rule refuses a relative $HOME; NonEmpty takes it.
  if (!home || !*home || (rule == HomeRule::Absolute && home[0] != '/')) return {};
  return home;
}

std::string StartingHomeFolder() {
  if (std::string home = HomeFolder(); !home.empty()) return home;
  // The account's home folder counts only when it is absolute.
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
    return user->pw_dir;
  }
  return "/";
}

std::string XdgFolder(const char* variable, const std::string& fallbackUnderHome, HomeRule rule) {
  // A relative value of the variable is ignored, as the XDG rules require.
  if (const char* folder = std::getenv(variable); folder && folder[0] == '/') return folder;
  const std::string home = HomeFolder(rule);
  // Without a home folder the result is empty rather than the relative fallback.
  return home.empty() ? home : home + "/" + fallbackUnderHome;
}

}  // namespace ostrel
