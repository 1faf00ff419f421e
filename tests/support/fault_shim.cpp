// Preloaded into a test's child process to make the k-th call of one file-system function fail,
// or to delete its source first, as if another program had removed the item mid-batch.
//   OSTREL_FAULT_CALL    rename | renameat2 | mkdir | mkdirat | open | copy_file_range
//   OSTREL_FAULT_NTH     which call, counting from 1
//   OSTREL_FAULT_ERRNO   the errno to fail with; 0 with OSTREL_FAULT_VANISH=1 deletes the source
//   OSTREL_FAULT_DELAY_MS  instead of failing, every call of that function first waits this long
//                        (a slow disk, so that a test can interrupt a batch mid-way)
// Or to let another program meddle, once, with an item between two of our calls (a race made
// real, at the very moment it matters):
//   OSTREL_MEDDLE_AT     the item's name, as the code under test passes it (relative to a folder)
//   OSTREL_MEDDLE_WHEN   look: right after the first look at it that does not follow a link
//                          (fstatat with AT_SYMLINK_NOFOLLOW, or openat with O_PATH)
//                        create: right after it is first made exclusively (openat O_CREAT|O_EXCL)
//                        rename: right before the first plain renameat onto it
//   OSTREL_MEDDLE_DO     swap:NAME   the item NAME of the same folder is renamed over it
//                        write:TEXT  TEXT is written into it
//                        kill        the process is killed there and then (SIGKILL): a crash at
//                                    that very call
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int callCount = 0;

// What to do at this call: 0 go on, 1 fail with the errno, 2 delete the path first.
int Decide(const char* call, int dirFd, const char* path) {
  const char* wanted = std::getenv("OSTREL_FAULT_CALL");
  if (!wanted || std::strcmp(wanted, call) != 0) return 0;
  if (const char* delay = std::getenv("OSTREL_FAULT_DELAY_MS")) {
    usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
    return 0;
  }
  const char* nth = std::getenv("OSTREL_FAULT_NTH");
  if (++callCount != (nth ? std::atoi(nth) : 1)) return 0;
  if (std::getenv("OSTREL_FAULT_VANISH") && path) {
    struct stat st;
    if (fstatat(dirFd, path, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      unlinkat(dirFd, path, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
    }
    return 2;
  }
  const char* code = std::getenv("OSTREL_FAULT_ERRNO");
  errno = code ? std::atoi(code) : EIO;
  return 1;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool meddled = false;

void Meddle(const char* when, int dirFd, const char* path) {
  const char* at = std::getenv("OSTREL_MEDDLE_AT");
  const char* wanted = std::getenv("OSTREL_MEDDLE_WHEN");
  const char* what = std::getenv("OSTREL_MEDDLE_DO");
  if (meddled || !path || !at || !wanted || !what || std::strcmp(at, path) != 0 ||
      std::strcmp(wanted, when) != 0) {
    return;
  }
  meddled = true;
  const int saved = errno;
  if (std::strcmp(what, "kill") == 0) {
    raise(SIGKILL);
  } else if (std::strncmp(what, "swap:", 5) == 0) {
    Next<int (*)(int, const char*, int, const char*)>("renameat")(dirFd, what + 5, dirFd, path);
  } else if (std::strncmp(what, "write:", 6) == 0) {
    const int fd = Next<int (*)(int, const char*, int, ...)>("openat")(
        dirFd, path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      const ssize_t written = write(fd, what + 6, std::strlen(what + 6));
      (void)written;
      close(fd);
    }
  }
  errno = saved;
}

int OpenAt(const char* name, int dirFd, const char* path, int flags, mode_t mode) {
  const int fd = Next<int (*)(int, const char*, int, ...)>(name)(dirFd, path, flags, mode);
  if (fd >= 0 && (flags & O_PATH) && (flags & O_NOFOLLOW)) Meddle("look", dirFd, path);
  if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
    Meddle("create", dirFd, path);
  }
  return fd;
}

mode_t ModeArgument(int flags, va_list args) {
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    return static_cast<mode_t>(va_arg(args, int));
  }
  return 0;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
  if (Decide("rename", AT_FDCWD, from) == 1) return -1;
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (Decide("renameat2", fromDir, from) == 1) return -1;
  return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from,
                                                                                  toDir, to, flags);
}

int mkdirat(int dirFd, const char* path, mode_t mode) {
  if (Decide("mkdirat", dirFd, nullptr) == 1) return -1;
  return Next<int (*)(int, const char*, mode_t)>("mkdirat")(dirFd, path, mode);
}

int mkdir(const char* path, mode_t mode) {
  if (Decide("mkdir", AT_FDCWD, nullptr) == 1) return -1;
  return Next<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  // Only reads count: the copy's source, not its temporary target.
  if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY) &&
      Decide("open", AT_FDCWD, path) == 1) {
    return -1;
  }
  return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length,
                        unsigned flags) {
  if (Decide("copy_file_range", AT_FDCWD, nullptr) == 1) return -1;
  return Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range")(
      in, inOffset, out, outOffset, length, flags);
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat", dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat64", dirFd, path, flags, mode);
}

int fstatat(int dirFd, const char* path, struct stat* st, int flags) {
  const int looked =
      Next<int (*)(int, const char*, struct stat*, int)>("fstatat")(dirFd, path, st, flags);
  if (looked == 0 && (flags & AT_SYMLINK_NOFOLLOW)) Meddle("look", dirFd, path);
  return looked;
}

int fstatat64(int dirFd, const char* path, struct stat64* st, int flags) {
  const int looked =
      Next<int (*)(int, const char*, struct stat64*, int)>("fstatat64")(dirFd, path, st, flags);
  if (looked == 0 && (flags & AT_SYMLINK_NOFOLLOW)) Meddle("look", dirFd, path);
  return looked;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  Meddle("rename", toDir, to);
  return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

}  // extern "C"
