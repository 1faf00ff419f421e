#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "platform/error_codes.h"
#include "platform/folder_handle.h"

namespace ostrel {

// An unused hidden name in the target's folder, for an item on its way to the target.
std::string TemporarySiblingName(const std::string& target);

// A new file beside a target, under a hidden unique name, that takes the target's place only
// when committed; otherwise it is removed. Whoever reads the target meanwhile sees the old file
// (or none) or the complete new one, never a cut one.
class TemporaryFile {
public:
  // Unnamed: the file has no name at all until committed without replacing (O_TMPFILE, where the
  // volume has it): nothing to rename, nothing left behind by a crash. Only CommitNoReplace
  // may commit it.
  enum class Naming { Hidden, Unnamed };

  // target is relative to dirFd (AT_FDCWD: the current directory, or an absolute path); mode is
  // the new file's mode before the umask. hidden, when given, is the name (relative to dirFd, like
  // target) the file is written under where it is not unnamed, instead of a random one: a name
  // its caller can derive again finds what a crash left behind. Made exclusively: EEXIST when
  // anything has that name, which is then left alone.
  TemporaryFile(int dirFd, std::string target, unsigned mode = 0600, Naming naming = Naming::Hidden,
                std::string hidden = {});
  explicit TemporaryFile(std::string target, unsigned mode = 0600)
      : TemporaryFile(AT_FDCWD, std::move(target), mode) {}
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The open descriptor, or -1 when the file could not be made (Opening() says why).
  int Descriptor() const { return fd_; }
  PlatformResult Opening() const {
    return error_ != 0 ? PlatformResult::FromErrno(error_) : PlatformResult::Success();
  }
  const std::string& Path() const { return path_; }

  // Closes the file (a delayed write error counts) and renames it over the target.
  PlatformResult Commit();
  // Closes the file and gives it the target's name only when nothing has that name: EEXIST
  // otherwise, and the temporary file is gone either way. made, when given, receives the stamp
  // of the file as it now stands under the target's name.
  PlatformResult CommitNoReplace(ItemStamp* made = nullptr);
  // Access and modification times the file gets once closed, before it takes its name: some
  // volumes (fusefat) set the modification time to the moment of the last close.
  void KeepTimes(const struct timespec (&times)[2]) {
    times_[0] = times[0];
    times_[1] = times[1];
    keepTimes_ = true;
  }

private:
  template <class Rename>
  PlatformResult CommitWith(Rename rename);

  int dirFd_;
  std::string target_;
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
  bool unnamed_ = false;
  bool keepTimes_ = false;
  struct timespec times_[2] = {};
};

}  // namespace ostrel
