#include "platform/temporary_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "platform/file_ops.h"

namespace ostrel {

// The target's folder, then a name nobody else uses; its leading dot keeps a stray left by a
// crash out of the lists. Batches run on worker threads, and an engine is not safe to share: each
// thread draws from its own.
std::string TemporarySiblingName(const std::string& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".ostrel-%016llx.tmp",
                static_cast<unsigned long long>(random()));
  const auto slash = target.find_last_of('/');
  return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

namespace {

// How an unnamed file gets its name: through its own descriptor, which needs
// CAP_DAC_READ_SEARCH, else through /proc; once /proc was needed, it is tried first.
std::atomic<bool> linkThroughProc{false};

PlatformResult LinkUnnamed(int fd, int dirFd, const char* name) {
  if (!linkThroughProc.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0) return PlatformResult::Success();
    // Without the privilege the kernel answers ENOENT, as for a missing folder.
    if (errno != ENOENT) return PlatformResult::FromErrno(errno);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), dirFd, name, AT_SYMLINK_FOLLOW) != 0) {
    return PlatformResult::FromErrno(errno);
  }
  linkThroughProc.store(true, std::memory_order_relaxed);
  return PlatformResult::Success();
}

}  // namespace

TemporaryFile::TemporaryFile(int dirFd, std::string target, unsigned mode, Naming naming,
                             std::string hidden)
    : dirFd_(dirFd), target_(std::move(target)) {
  if (naming == Naming::Unnamed) {
    const auto slash = target_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
    fd_ = ::openat(dirFd_, folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // A volume without unnamed files (FAT, NFS, older kernels) says so in one of these ways.
    if (fd_ >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
      unnamed_ = fd_ >= 0;
      if (fd_ < 0) error_ = errno;
      return;
    }
  }
  // Not mkostemps: it cannot make a file relative to a folder handle, and a copy must go into the
  // folder that was checked, even if that folder was moved since.
  path_ = hidden.empty() ? TemporarySiblingName(target_) : std::move(hidden);
  fd_ = ::openat(dirFd_, path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd_ < 0) error_ = errno;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (error_ == 0 && !committed_ && !unnamed_) ::unlinkat(dirFd_, path_.c_str(), 0);
}

template <class Rename>
PlatformResult TemporaryFile::CommitWith(Rename rename) {
  if (fd_ < 0) return PlatformResult::FromErrno(error_ ? error_ : EBADF);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return PlatformResult::FromErrno(errno);  // removed by the destructor
  if (keepTimes_) (void)::utimensat(dirFd_, path_.c_str(), times_, AT_SYMLINK_NOFOLLOW);
  PlatformResult renamed = rename();
  if (!renamed) return renamed;
  committed_ = true;
  return renamed;
}

PlatformResult TemporaryFile::Commit() {
  return CommitWith([this] {
    if (::renameat(dirFd_, path_.c_str(), dirFd_, target_.c_str()) == 0)
      return PlatformResult::Success();
    return PlatformResult::FromErrno(errno);
  });
}

PlatformResult TemporaryFile::CommitNoReplace(ItemStamp* made) {
  if (!unnamed_) {
    PlatformResult result =
        CommitWith([this] { return RenameNoReplaceAt(dirFd_, path_, dirFd_, target_); });
    // fusefat gives a file written in this mount the time of its rename: the times again.
    if (result && keepTimes_) {
      (void)::utimensat(dirFd_, target_.c_str(), times_, AT_SYMLINK_NOFOLLOW);
    }
    if (result && made) *made = StampAt(dirFd_, target_);
    return result;
  }
  if (fd_ < 0) return PlatformResult::FromErrno(error_ ? error_ : EBADF);
  // Linking never replaces: EEXIST when the name is taken.
  if (PlatformResult linked = LinkUnnamed(fd_, dirFd_, target_.c_str()); !linked) return linked;
  const ItemStamp stamp = StampOfFile(fd_);
  if (made) *made = stamp;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    // A delayed write error: the copy under the target's name is not sound, and goes, unless
    // something else has taken that name meanwhile.
    const int error = errno;
    if (stamp.known && StampAt(dirFd_, target_).inode == stamp.inode) {
      ::unlinkat(dirFd_, target_.c_str(), 0);
    }
    return PlatformResult::FromErrno(error);
  }
  committed_ = true;
  return PlatformResult::Success();
}

}  // namespace ostrel
