/*
 * Queries and opens items relative to an opened folder descriptor. StampAt and StampOfFile read
 * statx into an ItemStamp, and IdentityOf and IdentifyFolder read the device and inode.
 * OpenFolderAt opens a folder without following a final link, and VisitFolderEntries lists a
 * folder through a second descriptor of its own. A failed query gives a stamp or identity with
 * known false; opens and listings report errno in a PlatformResult.
 */
#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ostrel {

namespace {

ItemStamp StampOf(const struct statx& st) {
  ItemStamp stamp;
  stamp.inode = st.stx_ino;
  stamp.size = static_cast<std::int64_t>(st.stx_size);
  stamp.mtimeSec = st.stx_mtime.tv_sec;
  stamp.mtimeNsec = st.stx_mtime.tv_nsec;
  stamp.ctimeSec = st.stx_ctime.tv_sec;
  stamp.ctimeNsec = st.stx_ctime.tv_nsec;
  // The birth time is filled in only when the volume reported it in stx_mask; otherwise it stays
  // zero with bornKnown false.
  stamp.bornKnown = (st.stx_mask & STATX_BTIME) != 0;
  stamp.bornSec = stamp.bornKnown ? st.stx_btime.tv_sec : 0;
  stamp.bornNsec = stamp.bornKnown ? st.stx_btime.tv_nsec : 0;
  stamp.known = true;
  return stamp;
}

ItemStamp StatxStamp(int dirFd, const char* name, int flags) {
  struct statx st {};
  // On failure this is a default stamp with known false, so callers test known instead of getting
  // an error.
  if (::statx(dirFd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return {};
  return StampOf(st);
}

}  // namespace

ItemStamp StampAt(int dirFd, const std::string& name) {
  return StatxStamp(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW);
}

// The empty name with AT_EMPTY_PATH makes statx describe fd itself.
ItemStamp StampOfFile(int fd) { return StatxStamp(fd, "", AT_EMPTY_PATH); }

FileIdentity IdentityOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

FileIdentity IdentifyFolder(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return {st.st_dev, st.st_ino, true};
}

PlatformResult OpenFolderAt(int dirFd, const std::string& name, UniqueFd& folder) {
  const int fd =
      ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return PlatformResult::FromErrno(errno);
  folder = UniqueFd(fd);
  return PlatformResult::Success();
}

PlatformResult OpenFolderStream(int dirFd, FolderStream& stream) {
  // fdopendir takes the descriptor over.
  const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return PlatformResult::FromErrno(errno);
  stream = FolderStream(::fdopendir(own), &::closedir);
  // When fdopendir fails it has not taken the descriptor over, so it is closed here; errno is
  // saved first because close may change it.
  if (!stream) {
    const int error = errno;
    ::close(own);
    return PlatformResult::FromErrno(error);
  }
  return PlatformResult::Success();
}

PlatformResult VisitFolderEntries(int dirFd, const FolderEntryVisit& visit) {
  FolderStream dir(nullptr, &::closedir);
  if (PlatformResult opened = OpenFolderStream(dirFd, dir); !opened) return opened;
  for (;;) {
    errno = 0;  // before each call: visit may leave errno set
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const char* n = entry->d_name;
    // Only the exact names "." and ".." are skipped; a name such as "..x" is still visited.
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    visit(n, entry->d_ino, entry->d_type);
  }
  // readdir returns null both at the end and on an error; errno, cleared before each call, tells
  // the two apart.
  return errno ? PlatformResult::FromErrno(errno) : PlatformResult::Success();
}

PlatformResult VisitFolderNames(int dirFd, const std::function<void(std::string_view)>& visit) {
  return VisitFolderEntries(dirFd,
                            [&visit](std::string_view name, ino_t, unsigned char) { visit(name); });
}

}  // namespace ostrel
