#include "platform/file_ops.h"

#include "platform/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ostrel {

namespace {

class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CopyContents(int in, int out, off_t size) {
  if (::ioctl(out, FICLONE, in) == 0) return true;
  off_t copied = 0;
  bool useCopyRange = true;
  while (copied < size && useCopyRange) {
    const ssize_t n =
        ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(size - copied), 0);
    if (n > 0) {
      copied += n;
    } else if (n == 0) {
      // Some file systems stop early; the plain loop below tells a real end of the file.
      useCopyRange = false;
    } else if (errno == EXDEV || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) {
      useCopyRange = false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  if (useCopyRange) return true;

  if (::lseek(in, copied, SEEK_SET) < 0 || ::lseek(out, copied, SEEK_SET) < 0) return false;
  std::vector<char> buffer(1 << 17);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

// Reads the folder for an entry spelled exactly like name. On a case-insensitive volume a lookup
// of "a.jpg" finds "A.JPG", so only the folder's own listing tells the spellings apart.
bool FolderListsExactly(const std::string& folder, const std::string& name, bool& readable) {
  DIR* dir = ::opendir(folder.c_str());
  readable = dir != nullptr;
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (name == entry->d_name) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

// For file systems that refuse RENAME_NOREPLACE: link+unlink cannot replace anything; where links
// are not supported either, test first, then rename.
int RenameNoReplaceFallback(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return -1;
  if (!S_ISDIR(st.st_mode)) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return 0;
    }
    if (errno == EEXIST || errno == ENOENT || errno == EACCES || errno == EROFS) return -1;
  }
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

int Rename(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from, to) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return RenameNoReplaceFallback(from, to);
}

}  // namespace

PlatformResult CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return PlatformResult::Success();
  return PlatformResult::FromErrno(errno);
}

PlatformResult CopyFileReplacing(const std::string& source, const std::string& target) {
  // O_NONBLOCK so that a FIFO swapped in after the listing cannot hang us; it is refused below.
  Fd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (in.get() < 0) return PlatformResult::FromErrno(errno);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return PlatformResult::FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return PlatformResult::FromErrno(S_ISDIR(st.st_mode) ? EACCES : EINVAL);
  ::fcntl(in.get(), F_SETFL, 0);

  TemporaryFile out(target);
  if (out.Descriptor() < 0) return PlatformResult::FromErrno(out.Error());
  if (!CopyContents(in.get(), out.Descriptor(), st.st_size))
    return PlatformResult::FromErrno(errno);
  // Mode bits and times are kept where the volume allows it; a FAT or CIFS mount that refuses
  // them still gets the copy, as cp -p gives it.
  (void)::fchmod(out.Descriptor(), st.st_mode & 07777);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  (void)::futimens(out.Descriptor(), times);
  return out.Commit();
}

PlatformResult MoveFileNoReplace(const std::string& source, const std::string& target) {
  if (source == target) {
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) return PlatformResult::FromErrno(errno);
    return PlatformResult::Success();
  }
  if (Rename(source, target) == 0) return PlatformResult::Success();
  if (errno != EEXIST && errno != ENOTEMPTY) return PlatformResult::FromErrno(errno);

  // The target's name is taken. Unless the folder lists that exact spelling, the name taken is the
  // source's own on a case-insensitive volume: go through a temporary name.
  bool readable = false;
  if (FolderListsExactly(FolderOf(target), NameOf(target), readable) || !readable) {
    return PlatformResult::FromErrno(EEXIST);
  }
  if (FolderOf(source) != FolderOf(target)) return PlatformResult::FromErrno(EEXIST);
  const std::string temporary = TemporarySiblingName(source);
  if (Rename(source, temporary) != 0) return PlatformResult::FromErrno(errno);
  if (Rename(temporary, target) != 0) {
    const int failure = errno;
    // Put it back under its old name; should even that fail, the item must not hide under the
    // temporary name, which is shown as where it is now.
    PlatformResult result = PlatformResult::FromErrno(failure);
    if (Rename(temporary, source) != 0) result.note = "いまの名前は " + NameOf(temporary);
    return result;
  }
  return PlatformResult::Success();
}

}  // namespace ostrel
