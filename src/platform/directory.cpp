#include "platform/directory.h"

#include "platform/ascii.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/code_page.h"
#include "platform/folder_handle.h"
#include "platform/utf8_walk.h"

namespace ostrel {

namespace {

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsHiddenName(const char* name) { return name[0] == '.' && !IsDotOrDotDot(name); }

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

const char* BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// The byte length of the character starting at text[i] under the active code page; ill-formed
// bytes count one each.
std::size_t CharLength(const std::string& text, std::size_t i, const CodePage& page) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) return 1;
  if (page.IsDoubleByte()) return page.IsLeadByte(byte) && i + 1 < text.size() ? 2 : 1;
  if (page.GetKind() != CodePage::Kind::Utf8) return 1;
  int32_t at = static_cast<int32_t>(i);
  const UChar32 c = NextUtf8(text.data(), at, static_cast<int32_t>(text.size()));
  return c < 0 ? 1 : static_cast<std::size_t>(at) - i;
}

}  // namespace

PlatformResult QueryAttributes(const std::string& path, unsigned& attributes) {
  if (path.empty()) return PlatformResult::FromErrno(ENOENT);
  PlatformResult result = AttributesAt(AT_FDCWD, path.c_str(), attributes);
  if (result && IsHiddenName(BaseName(path))) attributes |= kAttrHidden;
  return result;
}

// Not fnmatch: "?" takes a whole double-byte or UTF-8 character, ASCII letters match without case,
// and "*.*" matches a name without a dot, which fnmatch gives in no mode.
bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return false;
  if (pattern == "*.*" || pattern == "*") return true;
  const CodePage& page = ActiveCodePage();
  // Greedy match with one backtrack point at the latest "*": linear enough for file names.
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t pl = CharLength(pattern, p, page);
      const std::size_t nl = CharLength(name, n, page);
      bool same = false;
      if (pl == 1 && pattern[p] == '?') {
        same = true;
      } else if (pl == nl) {
        same = pl == 1 ? AsciiLower(pattern[p]) == AsciiLower(name[n])
                       : name.compare(n, nl, pattern, p, pl) == 0;
      }
      if (same) {
        p += pl;
        n += nl;
        continue;
      }
    }
    if (starP == std::string::npos) return false;
    p = starP;
    starN += CharLength(name, starN, page);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

PlatformResult ListDirectory(const std::string& folder, const std::string& pattern, unsigned wanted,
                             std::vector<DirEntry>& entries) {
  return VisitDirectory(folder, pattern, wanted,
                        [&entries](DirEntry& entry) { entries.push_back(std::move(entry)); });
}

namespace {

PlatformResult VisitOpenDirectory(DIR* dir, const std::string& pattern, unsigned wanted,
                                  const std::function<void(DirEntry& entry)>& visit,
                                  const std::function<void(std::string_view)>& passed) {
  DirEntry entry;
  const int fd = dirfd(dir);
  const auto pass = [&passed](const char* name) {
    if (passed && !IsDotOrDotDot(name)) passed(name);
  };
  for (;;) {
    errno = 0;
    const dirent* found = readdir(dir);
    if (found == nullptr) {
      if (errno != 0) return PlatformResult::FromErrno(errno);
      break;
    }
    const char* name = found->d_name;
    const bool hidden = IsHiddenName(name);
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
      continue;  // vanished between readdir and the query: no longer there
    }
    if (hidden) attributes |= kAttrHidden;
    if ((attributes & kAttrSystem) != 0 ||
        ((attributes & kAttrDirectory) != 0 && (wanted & kAttrDirectory) == 0)) {
      pass(name);
      continue;
    }
    entry.name.assign(name);
    entry.attributes = attributes;
    entry.inode = found->d_ino;
    entry.type = found->d_type;
    visit(entry);
  }
  return PlatformResult::Success();
}

}  // namespace

PlatformResult VisitDirectory(const std::string& folder, const std::string& pattern,
                              unsigned wanted, const std::function<void(DirEntry& entry)>& visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                &closedir);
  if (!dir) return PlatformResult::FromErrno(errno);
  return VisitOpenDirectory(dir.get(), pattern, wanted, visit, {});
}

PlatformResult VisitDirectoryAt(int dirFd, const std::string& pattern, unsigned wanted,
                                const std::function<void(DirEntry& entry)>& visit,
                                const std::function<void(std::string_view)>& passed) {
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
  if (path.empty() || chdir(path.c_str()) != 0) {
    return PlatformResult::FromErrno(path.empty() ? ENOENT : errno);
  }
  return PlatformResult::Success();
}

}  // namespace ostrel
