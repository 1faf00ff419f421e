#include "platform/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/file_ops.h"

namespace ostrel {

// The target's folder, then a name nobody else uses; its leading dot keeps a stray left by a
// crash out of the lists.
std::string TemporarySiblingName(const std::string& target) {
  static std::mt19937_64 random{std::random_device{}()};
  char name[32];
  std::snprintf(name, sizeof name, ".ostrel-%016llx.tmp",
                static_cast<unsigned long long>(random()));
  const auto slash = target.find_last_of('/');
  return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + name;
}

TemporaryFile::TemporaryFile(int dirFd, std::string target, unsigned mode)
    : dirFd_(dirFd), target_(std::move(target)), path_(TemporarySiblingName(target_)) {
  fd_ = ::openat(dirFd_, path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd_ < 0) error_ = errno;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (error_ == 0 && !committed_) ::unlinkat(dirFd_, path_.c_str(), 0);
}

template <class Rename>
PlatformResult TemporaryFile::CommitWith(Rename rename) {
  if (fd_ < 0) return PlatformResult::FromErrno(error_ ? error_ : EBADF);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return PlatformResult::FromErrno(errno);  // removed by the destructor
  const PlatformResult renamed = rename();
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

PlatformResult TemporaryFile::CommitNoReplace() {
  return CommitWith([this] { return RenameNoReplaceAt(dirFd_, path_, dirFd_, target_); });
}

}  // namespace ostrel
