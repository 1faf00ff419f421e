#include "platform/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ostrel {

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

ItemStamp StampOf(const struct stat& st) {
  ItemStamp stamp;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtimeSec = st.st_mtim.tv_sec;
  stamp.mtimeNsec = st.st_mtim.tv_nsec;
  stamp.ctimeSec = st.st_ctim.tv_sec;
  stamp.ctimeNsec = st.st_ctim.tv_nsec;
  stamp.known = true;
  return stamp;
}

}  // namespace

ItemStamp StampAt(int dirFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return StampOf(st);
}

ItemStamp StampOfFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return StampOf(st);
}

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
  if (!stream) {
    const int error = errno;
    ::close(own);
    return PlatformResult::FromErrno(error);
  }
  return PlatformResult::Success();
}

PlatformResult VisitFolderNames(int dirFd, const std::function<void(std::string_view)>& visit) {
  FolderStream dir(nullptr, &::closedir);
  if (PlatformResult opened = OpenFolderStream(dirFd, dir); !opened) return opened;
  for (;;) {
    errno = 0;  // before each call: visit may leave errno set
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const char* n = entry->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    visit(n);
  }
  return errno ? PlatformResult::FromErrno(errno) : PlatformResult::Success();
}

}  // namespace ostrel
