#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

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

TemporaryFile::TemporaryFile(std::string target, unsigned mode)
    : target_(std::move(target)), path_(TemporarySiblingName(target_)) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0) error_ = errno;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (error_ == 0 && !committed_) ::unlink(path_.c_str());
}

PlatformResult TemporaryFile::Commit() {
  if (fd_ < 0) return PlatformResult::FromErrno(error_ ? error_ : EBADF);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || ::rename(path_.c_str(), target_.c_str()) != 0) {
    const int failure = errno;
    ::unlink(path_.c_str());
    committed_ = true;  // nothing left to remove
    return PlatformResult::FromErrno(failure);
  }
  committed_ = true;
  return PlatformResult::Success();
}

}  // namespace ostrel
