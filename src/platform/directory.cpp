/*
 * Reads folders through readdir and reports each entry with find-first-style attribute bits.
 * Entries are filtered by hidden name, wildcard pattern and attributes. ListDirectory,
 * VisitDirectory and VisitDirectoryAt all hand an open stream to VisitOpenDirectory, which reuses
 * one DirEntry for every visit. Attributes come from the listing's d_type where that is enough,
 * otherwise from fstatat relative to the stream's descriptor. The process's current directory is
 * read and set here as well.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/folder_handle.h"
#include "text/wildcard.h"

namespace ostrel {

namespace {

// Reads name[2] only when name[1] is '.', so even a one-character name is never read past its
// terminator.
bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsHiddenName(const char* name) { return name[0] == '.' && !IsDotOrDotDot(name); }

// Exactly one of directory, archive or system is set; read-only looks only at the owner's write
// bit, not at what this process may do.
unsigned AttributesFromStat(const struct stat& st) {
  unsigned attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attributes |= kAttrArchive;
  } else {
    attributes |= kAttrSystem;
  }
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

// Follows links; a link that leads nowhere is still an item of the folder, so it is reported as
// a system item rather than as missing.
PlatformResult AttributesAt(int dirFd, const char* path, unsigned& attributes) {
  struct stat st {};
  // Flags 0 follows links. errno is saved before the second call overwrites it, so a missing item
  // reports its own error (ENOENT, code 2), while a link whose target is gone still succeeds, as
  // system.
  if (fstatat(dirFd, path, &st, 0) == 0) {
    attributes = AttributesFromStat(st);
    return PlatformResult::Success();
  }
  const int error = errno;
  if (fstatat(dirFd, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
    attributes = kAttrSystem;
    return PlatformResult::Success();
  }
  return PlatformResult::FromErrno(error);
}

// "/a/b" gives "b", "a" gives "a", "/a/" gives "". The pointer aims into path and holds only while
// path is unchanged.
const char* BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

PlatformResult QueryAttributes(const std::string& path, unsigned& attributes) {
  // An empty path fails as not found without a system call.
  if (path.empty()) return PlatformResult::FromErrno(ENOENT);
  PlatformResult result = AttributesAt(AT_FDCWD, path.c_str(), attributes);
  // Hidden is added only on success and only from the last component: "/x/.cfg" is hidden,
  // "../file" and ".." are not.
  if (result && IsHiddenName(BaseName(path))) attributes |= kAttrHidden;
  return result;
}

PlatformResult ListDirectory(const std::string& folder, const std::string& pattern, unsigned wanted,
                             std::vector<DirEntry>& entries) {
  // Entries are appended; whatever the vector already held stays in front of them.
  return VisitDirectory(folder, pattern, wanted,
                        [&entries](DirEntry& entry) { entries.push_back(std::move(entry)); });
}

namespace {

PlatformResult VisitOpenDirectory(DIR* dir, const std::string& pattern, unsigned wanted,
                                  const std::function<void(DirEntry& entry)>& visit,
                                  const std::function<void(std::string_view)>& passed) {
  // One entry serves every visit: assign refills the name, so a visitor may move it out.
  DirEntry entry;
  const int fd = dirfd(dir);
  const auto pass = [&passed](const char* name) {
    if (passed && !IsDotOrDotDot(name)) passed(name);
  };
  for (;;) {
    // readdir returns null both at the end and on error; only a nonzero errno tells them apart. On
    // an error, the entries visited so far have already been handed out.
    errno = 0;
    const dirent* found = readdir(dir);
    if (found == nullptr) {
      if (errno != 0) return PlatformResult::FromErrno(errno);
      break;
    }
    const char* name = found->d_name;
    const bool hidden = IsHiddenName(name);
    // Names filtered out here, before any query, go to passed.
    if ((hidden && (wanted & kAttrHidden) == 0) || !MatchesWildcard(name, pattern)) {
      pass(name);
      continue;
    }
    unsigned attributes = 0;
    // The folder's own listing tells a file from a folder; only a link (whose target decides), a
    // volume that does not say, or a caller who asks for the read-only bit needs a query per entry:
    // on a folder of 100,000 files that query was most of the time.
    if (found->d_type == DT_REG && (wanted & kAttrReadOnly) == 0) {
      attributes = kAttrArchive;
    } else if (found->d_type == DT_DIR && (wanted & kAttrReadOnly) == 0) {
      attributes = kAttrDirectory;
    } else if (!AttributesAt(fd, name, attributes)) {
      // An entry whose query fails goes neither to visit nor to passed.
      continue;  // vanished between readdir and the query: no longer there
    }
    if (hidden) attributes |= kAttrHidden;
    // System items are always dropped; folders are dropped unless wanted has the directory bit.
    // Nothing here ever sets the volume-label bit.
    if ((attributes & kAttrSystem) != 0 ||
        ((attributes & kAttrDirectory) != 0 && (wanted & kAttrDirectory) == 0)) {
      pass(name);
      continue;
    }
    entry.name.assign(name);
    entry.attributes = attributes;
    // Inode and type are the listing's, not the query's: a link shows DT_LNK even when its
    // target's attributes were taken.
    entry.inode = found->d_ino;
    entry.type = found->d_type;
    visit(entry);
  }
  return PlatformResult::Success();
}

}  // namespace

PlatformResult VisitDirectory(const std::string& folder, const std::string& pattern,
                              unsigned wanted, const std::function<void(DirEntry& entry)>& visit) {
  // An empty folder reads the current directory. closedir runs on every return.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                &closedir);
  if (!dir) return PlatformResult::FromErrno(errno);
  // No passed callback is given, so pass does nothing here.
  return VisitOpenDirectory(dir.get(), pattern, wanted, visit, {});
}

PlatformResult VisitDirectoryAt(int dirFd, const std::string& pattern, unsigned wanted,
                                const std::function<void(DirEntry& entry)>& visit,
                                const std::function<void(std::string_view)>& passed) {
  // The stream starts empty with closedir as its deleter, and OpenFolderStream fills it from
  // dirFd.
  FolderStream dir(nullptr, &closedir);
  if (PlatformResult opened = OpenFolderStream(dirFd, dir); !opened) return opened;
  return VisitOpenDirectory(dir.get(), pattern, wanted, visit, passed);
}

PlatformResult GetCurrentDirectory(std::string& path) {
  // glibc sizes the buffer itself when given none.
  const std::unique_ptr<char, decltype(&std::free)> current(getcwd(nullptr, 0), &std::free);
  if (!current) return PlatformResult::FromErrno(errno);
  path = current.get();
  return PlatformResult::Success();
}

PlatformResult SetCurrentDirectory(const std::string& path) {
  // errno is read only when chdir was actually called; an empty path reports ENOENT.
  if (path.empty() || chdir(path.c_str()) != 0) {
    return PlatformResult::FromErrno(path.empty() ? ENOENT : errno);
  }
  return PlatformResult::Success();
}

}  // namespace ostrel
