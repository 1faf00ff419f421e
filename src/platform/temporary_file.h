#pragma once

#include <fcntl.h>

#include <string>

#include "platform/error_codes.h"

namespace ostrel {

// An unused hidden name in the target's folder, for an item on its way to the target.
std::string TemporarySiblingName(const std::string& target);

// A new file beside a target, under a hidden unique name, that takes the target's place only
// when committed; otherwise it is removed. Whoever reads the target meanwhile sees the old file
// (or none) or the complete new one, never a cut one.
class TemporaryFile {
public:
  // target is relative to dirFd (AT_FDCWD: the current directory, or an absolute path); mode is
  // the new file's mode before the umask.
  TemporaryFile(int dirFd, std::string target, unsigned mode = 0600);
  explicit TemporaryFile(std::string target, unsigned mode = 0600)
      : TemporaryFile(AT_FDCWD, std::move(target), mode) {}
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The open descriptor, or -1 when the file could not be made (Error() says why).
  int Descriptor() const { return fd_; }
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // Closes the file (a delayed write error counts) and renames it over the target.
  PlatformResult Commit();
  // Closes the file and gives it the target's name only when nothing has that name: EEXIST
  // otherwise, and the temporary file is gone either way.
  PlatformResult CommitNoReplace();

private:
  template <class Rename>
  PlatformResult CommitWith(Rename rename);

  int dirFd_;
  std::string target_;
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace ostrel
