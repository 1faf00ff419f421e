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
#include <string>
#include <vector>

#include "base/translation.h"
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

// A cancel fails with ECANCELED.
PlatformResult CopyContents(int in, int out, off_t size, const CopyControl& control) {
  // A volume that cannot clone (ext4, tmpfs) refuses every copy of a batch alike: asked once.
  if (!control.cloneRefused || !*control.cloneRefused) {
    if (::ioctl(out, FICLONE, in) == 0) {
      Report(control, size);
      return PlatformResult::Success();
    }
    const bool refused =
        errno == EOPNOTSUPP || errno == EXDEV || errno == EINVAL || errno == ENOTTY;
    if (refused && control.cloneRefused) *control.cloneRefused = true;
  }
  off_t copied = 0;
  bool useCopyRange = true;
  while (copied < size && useCopyRange) {
    if (Cancelled(control)) return PlatformResult::FromErrno(ECANCELED);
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
      return PlatformResult::FromErrno(errno);
    }
  }
  if (useCopyRange) return PlatformResult::Success();

  if (::lseek(in, copied, SEEK_SET) < 0 || ::lseek(out, copied, SEEK_SET) < 0)
    return PlatformResult::FromErrno(errno);
  std::vector<char> buffer(1 << 17);
  for (;;) {
    if (Cancelled(control)) return PlatformResult::FromErrno(ECANCELED);
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return PlatformResult::Success();
    if (n < 0) {
      if (errno == EINTR) continue;
      return PlatformResult::FromErrno(errno);
    }
    if (!WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n))))
      return PlatformResult::FromErrno(errno);
    copied += n;
    Report(control, copied);
  }
}

// Opens source for reading only when it is a regular file: a FIFO, socket or device is never
// opened, so no writer waiting on a FIFO is released and no device is woken. The item is first
// pinned with O_PATH, which opens nothing, and its kind is read from that descriptor; only a
// regular file is then opened for reading, through the pinned descriptor and not through its
// name, so whatever is swapped in under the name meanwhile is never touched.
PlatformResult OpenRegularFile(int dirFd, const std::string& source, struct stat& st,
                               UniqueFd& in) {
  const UniqueFd item(::openat(dirFd, source.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!item.IsOpen() || ::fstat(item.Get(), &st) != 0) return PlatformResult::FromErrno(errno);
  if (S_ISLNK(st.st_mode)) {
    return PlatformResult::Refused(ELOOP, Tr("シンボリックリンクです (リンクはたどりません)"));
  }
  if (S_ISDIR(st.st_mode)) return PlatformResult::FromErrno(EISDIR);
  if (!S_ISREG(st.st_mode)) {
    return PlatformResult::Refused(
        EINVAL, Tr("通常のファイルではありません (パイプやデバイスは開きません)"));
  }
  // Reopening through /proc checks the read permission as opening the name would. The identity is
  // checked all the same: whatever is mounted at /proc need not be the kernel's.
  const std::string pinned = "/proc/self/fd/" + std::to_string(item.Get());
  UniqueFd opened(::open(pinned.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!opened.IsOpen()) return PlatformResult::FromErrno(errno);
  struct stat now {};
  if (::fstat(opened.Get(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev ||
      !S_ISREG(now.st_mode)) {
    return PlatformResult::Refused(EAGAIN, Tr("読む間に別の項目に置き換えられました"));
  }
  st = now;
  in = std::move(opened);
  return PlatformResult::Success();
}

// Where the volume has neither RENAME_NOREPLACE nor links (FUSE file systems such as fusefat, some
// network shares), a rename replaces whatever has the target's name. So the name is first taken
// by an empty placeholder of our own, made exclusively (then no other item can have it), and the
// item is renamed over that placeholder, which is all the rename can replace; the placeholder goes
// again on every failure.
//
// The limit, plainly: between our last look at the placeholder and the rename (two system calls
// apart) another program can still rename an item of its own over our placeholder, and our rename
// then replaces that item; without RENAME_NOREPLACE nothing closes that window. What can be told
// afterwards is: a file written into our placeholder meanwhile (its mode 0 leaves that to
// privileged programs) shows on the placeholder's descriptor, and the item then goes back under
// its old name and the rename fails, though what was written is lost. The link count is no help:
// FUSE reports it unreliably for a replaced file. For a folder the same window can cost no more
// than an empty folder, the only thing a folder's rename can replace.

// Whether name is still the placeholder made as made: the same item, and still empty.
bool IsPlaceholder(int dirFd, const std::string& name, const struct stat& made) {
  struct stat now {};
  return ::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == made.st_dev && now.st_ino == made.st_ino &&
         (now.st_mode & S_IFMT) == (made.st_mode & S_IFMT) &&
         (S_ISDIR(now.st_mode) || now.st_size == 0);
}

// Removes the placeholder, unless the name is something else's by now (a folder goes only while
// empty). The descriptor is closed first: a FUSE file system keeps an open file that is removed
// under a hidden name until it is closed.
bool RemovePlaceholder(int dirFd, const std::string& name, const struct stat& made,
                       UniqueFd& placeholder) {
  placeholder.Reset();
  return IsPlaceholder(dirFd, name, made) &&
         ::unlinkat(dirFd, name.c_str(), S_ISDIR(made.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

// A crash between making a placeholder and renaming over it leaves the placeholder under the
// name, the item where it was. Told before it is made, a record of the caller's can know it for
// its own afterwards; the name is looked at first, so that a name already taken (on a volume that
// ignores case, the source's own other spelling, at every case change) costs no record.
PlatformResult NoteBefore(int toDir, const std::string& to, const PlaceholderNotes* notes) {
  if (!notes || !notes->before) return PlatformResult::Success();
  struct stat taken {};
  if (::fstatat(toDir, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return PlatformResult::FromErrno(EEXIST);
  }
  if (errno != ENOENT) return PlatformResult::FromErrno(errno);
  errno = 0;
  if (notes->before(to)) return PlatformResult::Success();
  return PlatformResult::FromErrno(errno != 0 ? errno : EIO);
}

void NoteMade(const std::string& to, const ItemStamp& stamp, mode_t mode,
              const PlaceholderNotes* notes) {
  if (notes && notes->made && stamp.known) notes->made(to, stamp, mode);
}

// The placeholder of a file is a file, held open through the rename so that its fate can be read
// afterwards (on FUSE, the file system keeps it under a hidden name until it is closed).
// untouched turns false when the rename went through but replaced a placeholder that someone had
// written into.
PlatformResult RenameOverPlaceholderFile(int fromDir, const std::string& from, int toDir,
                                         const std::string& to, bool& untouched,
                                         const PlaceholderNotes* notes) {
  if (PlatformResult noted = NoteBefore(toDir, to, notes); !noted) return noted;
  UniqueFd placeholder(
      ::openat(toDir, to.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0));
  if (!placeholder.IsOpen()) return PlatformResult::FromErrno(errno);
  struct stat made {};
  if (::fstat(placeholder.Get(), &made) != 0) {
    // Unknowable which item it is; the name was made by us an instant ago.
    const int error = errno;
    placeholder.Reset();
    ::unlinkat(toDir, to.c_str(), 0);
    return PlatformResult::FromErrno(error);
  }
  NoteMade(to, StampOfFile(placeholder.Get()), made.st_mode, notes);
  // Another item under the name is another program's, and stays.
  if (!IsPlaceholder(toDir, to, made)) return PlatformResult::FromErrno(EEXIST);
  if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) != 0) {
    const int error = errno;
    RemovePlaceholder(toDir, to, made, placeholder);
    return PlatformResult::FromErrno(error);
  }
  struct stat replaced {};
  untouched = ::fstat(placeholder.Get(), &replaced) == 0 && replaced.st_size == 0;
  return PlatformResult::Success();
}

// The placeholder of a folder is an empty folder: a rename replaces an empty folder and nothing
// else (over a file it fails, over a filled folder ENOTEMPTY).
PlatformResult RenameOverPlaceholderFolder(int fromDir, const std::string& from, int toDir,
                                           const std::string& to, const PlaceholderNotes* notes) {
  if (PlatformResult noted = NoteBefore(toDir, to, notes); !noted) return noted;
  if (::mkdirat(toDir, to.c_str(), 0) != 0) return PlatformResult::FromErrno(errno);
  struct stat made {};
  if (::fstatat(toDir, to.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(made.st_mode)) {
    return PlatformResult::FromErrno(EEXIST);  // gone or replaced already: the name is not ours
  }
  if (ItemStamp stamp = StampAt(toDir, to); stamp.inode == made.st_ino) {
    NoteMade(to, stamp, made.st_mode, notes);
  }
  if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0) return PlatformResult::Success();
  const int error = errno;
  UniqueFd none;
  const bool removed = RemovePlaceholder(toDir, to, made, none);
  if (!removed) return PlatformResult::FromErrno(EEXIST);  // someone filled it or took its name
  if (error != EPERM && error != EEXIST) return PlatformResult::FromErrno(error);
  // The volume refuses to put a folder over a folder, even our empty one (fusefat answers EPERM).
  // There a plain rename replaces nothing either: a folder can replace only an empty folder, which
  // this volume has just refused. A failure that finds the name taken says so.
  if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0) return PlatformResult::Success();
  const int failed = errno;
  struct stat taken {};
  if (failed != ENOENT && ::fstatat(toDir, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return PlatformResult::FromErrno(EEXIST);
  }
  return PlatformResult::FromErrno(failed);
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
                                 const std::string& to, const PlaceholderNotes* notes) {
  if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) {
    return PlatformResult::Success();
  }
  if (errno != EINVAL && errno != ENOSYS) return PlatformResult::FromErrno(errno);
  // The volume refuses RENAME_NOREPLACE: link+unlink cannot replace anything; where links are
  // not supported either, the item is renamed over a placeholder of its own.
  struct stat st {};
  if (::fstatat(fromDir, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return PlatformResult::FromErrno(errno);
  }
  if (S_ISDIR(st.st_mode)) return RenameOverPlaceholderFolder(fromDir, from, toDir, to, notes);
  if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
    ::unlinkat(fromDir, from.c_str(), 0);
    return PlatformResult::Success();
  }
  if (errno == EEXIST || errno == ENOENT || errno == EACCES || errno == EROFS) {
    return PlatformResult::FromErrno(errno);
  }
  bool untouched = true;
  PlatformResult moved = RenameOverPlaceholderFile(fromDir, from, toDir, to, untouched, notes);
  if (!moved || untouched) return moved;
  // What the rename replaced had been written into: not our placeholder as made, but an item
  // swapped in meanwhile (EAGAIN). The item goes back; should it not, it must not be taken for
  // unmoved, and where it is now is shown.
  PlatformResult failed = PlatformResult::FromErrno(EAGAIN);
  bool ignored = true;
  if (!RenameOverPlaceholderFile(toDir, to, fromDir, from, ignored, notes)) {
    failed.note = Substitute(Tr("いまの名前は %1"), {to});
  }
  return failed;
}

PlatformResult MoveNoReplaceAt(int dirFd, const std::string& from, const std::string& to,
                               const std::string& staging, const PlaceholderNotes* notes) {
  return MoveNoReplaceAt(
      dirFd, from, to, [&staging] { return staging; }, notes);
}

PlatformResult MoveNoReplaceAt(int dirFd, const std::string& from, const std::string& to,
                               const std::function<std::string()>& stagingName,
                               const PlaceholderNotes* notes) {
  if (from == to) {
    struct stat st {};
    if (::fstatat(dirFd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return PlatformResult::FromErrno(errno);
    }
    return PlatformResult::Success();
  }
  PlatformResult result = RenameNoReplaceAt(dirFd, from, dirFd, to, notes);
  if (result || (result.errnoValue != EEXIST && result.errnoValue != ENOTEMPTY)) return result;

  // The target's name is taken. Unless the folder lists that exact spelling, the name taken is the
  // source's own on a case-insensitive volume: go through a hidden name.
  bool readable = false;
  if (FolderListsExactly(dirFd, to, readable) || !readable)
    return PlatformResult::FromErrno(EEXIST);
  std::string temporary = stagingName ? stagingName() : std::string();
  if (temporary.empty()) temporary = TemporarySiblingName(from);
  result = RenameNoReplaceAt(dirFd, from, dirFd, temporary, notes);
  if (!result) return result;
  result = RenameNoReplaceAt(dirFd, temporary, dirFd, to, notes);
  if (!result) {
    // Put it back under its old name; should even that fail, the item must not hide under the
    // temporary name, which is shown as where it is now.
    if (!RenameNoReplaceAt(dirFd, temporary, dirFd, from, notes))
      result.note = Substitute(Tr("いまの名前は %1"), {temporary});
  }
  return result;
}

PlatformResult CopyFileAt(int fromDir, const std::string& source, int toDir,
                          const std::string& target, const CopyControl& control) {
  struct stat st {};
  UniqueFd in;
  if (PlatformResult opened = OpenRegularFile(fromDir, source, st, in); !opened) return opened;

  TemporaryFile out(toDir, target, st.st_mode & 0777, TemporaryFile::Naming::Unnamed,
                    control.staging);
  if (out.Descriptor() < 0) return out.Opening();
  if (PlatformResult copied = CopyContents(in.Get(), out.Descriptor(), st.st_size, control);
      !copied) {
    return copied;
  }
  // Permission bits (with the sticky bit, but never set-user-ID or set-group-ID) and times are kept
  // where the volume allows it; a FAT or CIFS mount that refuses them still gets the copy, as
  // cp -p gives it.
  (void)::fchmod(out.Descriptor(), st.st_mode & 01777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  (void)::futimens(out.Descriptor(), times);
  out.KeepTimes(times);
  return out.CommitNoReplace(control.made);
}

}  // namespace ostrel
