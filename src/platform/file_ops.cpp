#include "platform/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/folder_handle.h"
#include "platform/temporary_file.h"

namespace ostrel {

namespace {

// Large enough that the chunking costs nothing measurable, small enough that a cancel on a
// large file takes effect within a fraction of a second.
constexpr off_t kChunk = off_t{8} << 20;

bool Cancelled(const CopyControl& control) {
  return control.cancel && control.cancel->load(std::memory_order_relaxed);
}

void Report(const CopyControl& control, off_t copied) {
  if (control.onBytes) control.onBytes(static_cast<std::uint64_t>(copied));
}

// Returns 0, or the errno of the failure (ECANCELED for a cancel).
int CopyContents(int in, int out, off_t size, const CopyControl& control) {
  // A volume that cannot clone (ext4, tmpfs) refuses every copy of a batch alike: asked once.
  if (!control.cloneRefused || !*control.cloneRefused) {
    if (::ioctl(out, FICLONE, in) == 0) {
      Report(control, size);
      return 0;
    }
    const bool refused =
        errno == EOPNOTSUPP || errno == EXDEV || errno == EINVAL || errno == ENOTTY;
    if (refused && control.cloneRefused) *control.cloneRefused = true;
  }
  off_t copied = 0;
  bool useCopyRange = true;
  while (copied < size && useCopyRange) {
    if (Cancelled(control)) return ECANCELED;
    const auto length = static_cast<size_t>(std::min(size - copied, kChunk));
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, length, 0);
    if (n > 0) {
      copied += n;
      Report(control, copied);
    } else if (n == 0) {
      // Some file systems stop early; the plain loop below tells a real end of the file.
      useCopyRange = false;
    } else if (errno == EXDEV || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) {
      useCopyRange = false;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  if (useCopyRange) return 0;

  if (::lseek(in, copied, SEEK_SET) < 0 || ::lseek(out, copied, SEEK_SET) < 0) return errno;
  std::vector<char> buffer(1 << 17);
  for (;;) {
    if (Cancelled(control)) return ECANCELED;
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (!WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return errno;
    copied += n;
    Report(control, copied);
  }
}

// Opens source for reading only when it is a regular file: a FIFO, socket or device is never
// opened, so no writer waiting on a FIFO is released. The name is looked at first, then opened
// without blocking and checked to be the very item looked at, so even an item swapped in between
// cannot hold the batch up.
int OpenRegularFile(int dirFd, const std::string& source, struct stat& st, int& error,
                    std::string& why) {
  if (::fstatat(dirFd, source.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return -1;
  }
  if (S_ISLNK(st.st_mode)) {
    error = ELOOP;
    why = "シンボリックリンクです (リンクはたどりません)";
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
    why = "通常のファイルではありません (パイプやデバイスは開きません)";
    return -1;
  }
  const int in =
      ::openat(dirFd, source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) {
    error = errno;
    return -1;
  }
  struct stat now {};
  if (::fstat(in, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev ||
      !S_ISREG(now.st_mode)) {
    ::close(in);
    error = EAGAIN;
    why = "読む間に別の項目に置き換えられました";
    return -1;
  }
  st = now;
  return in;
}

// Reads the folder for an entry spelled exactly like name. On a case-insensitive volume a lookup
// of "a.jpg" finds "A.JPG", so only the folder's own listing tells the spellings apart.
bool FolderListsExactly(int dirFd, const std::string& name, bool& readable) {
  bool found = false;
  readable = VisitFolderNames(dirFd, [&](std::string_view entry) { found |= entry == name; }).ok;
  return found;
}

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

PlatformResult MakeFolderAt(int dirFd, const std::string& name) {
  if (::mkdirat(dirFd, name.c_str(), 0777) == 0) return PlatformResult::Success();
  return PlatformResult::FromErrno(errno);
}

PlatformResult RenameNoReplaceAt(int fromDir, const std::string& from, int toDir,
                                 const std::string& to) {
  if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) {
    return PlatformResult::Success();
  }
  if (errno != EINVAL && errno != ENOSYS) return PlatformResult::FromErrno(errno);
  // The volume refuses RENAME_NOREPLACE: link+unlink cannot replace anything; where links are
  // not supported either, test first, then rename.
  struct stat st {};
  if (::fstatat(fromDir, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return PlatformResult::FromErrno(errno);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
      ::unlinkat(fromDir, from.c_str(), 0);
      return PlatformResult::Success();
    }
    if (errno == EEXIST || errno == ENOENT || errno == EACCES || errno == EROFS) {
      return PlatformResult::FromErrno(errno);
    }
  }
  struct stat existing {};
  if (::fstatat(toDir, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    return PlatformResult::FromErrno(EEXIST);
  }
  if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0) return PlatformResult::Success();
  return PlatformResult::FromErrno(errno);
}

PlatformResult MoveNoReplaceAt(int dirFd, const std::string& from, const std::string& to) {
  if (from == to) {
    struct stat st {};
    if (::fstatat(dirFd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return PlatformResult::FromErrno(errno);
    }
    return PlatformResult::Success();
  }
  PlatformResult result = RenameNoReplaceAt(dirFd, from, dirFd, to);
  if (result || (result.errnoValue != EEXIST && result.errnoValue != ENOTEMPTY)) return result;

  // The target's name is taken. Unless the folder lists that exact spelling, the name taken is the
  // source's own on a case-insensitive volume: go through a temporary name.
  bool readable = false;
  if (FolderListsExactly(dirFd, to, readable) || !readable)
    return PlatformResult::FromErrno(EEXIST);
  const std::string temporary = TemporarySiblingName(from);
  result = RenameNoReplaceAt(dirFd, from, dirFd, temporary);
  if (!result) return result;
  result = RenameNoReplaceAt(dirFd, temporary, dirFd, to);
  if (!result) {
    // Put it back under its old name; should even that fail, the item must not hide under the
    // temporary name, which is shown as where it is now.
    if (!RenameNoReplaceAt(dirFd, temporary, dirFd, from))
      result.note = "いまの名前は " + temporary;
  }
  return result;
}

PlatformResult CopyFileAt(int fromDir, const std::string& source, int toDir,
                          const std::string& target, const CopyControl& control) {
  struct stat st {};
  int error = 0;
  std::string why;
  const UniqueFd in(OpenRegularFile(fromDir, source, st, error, why));
  if (!in.IsOpen()) return PlatformResult::Refused(error, why);

  TemporaryFile out(toDir, target, st.st_mode & 0777, TemporaryFile::Naming::Unnamed);
  if (out.Descriptor() < 0) return PlatformResult::FromErrno(out.Error());
  if (const int failed = CopyContents(in.Get(), out.Descriptor(), st.st_size, control)) {
    return PlatformResult::FromErrno(failed);
  }
  // Mode bits and times are kept where the volume allows it; a FAT or CIFS mount that refuses
  // them still gets the copy, as cp -p gives it.
  (void)::fchmod(out.Descriptor(), st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  (void)::futimens(out.Descriptor(), times);
  return out.CommitNoReplace(control.made);
}

}  // namespace ostrel
