// LD_PRELOAD shim of the torture test: counts the file system calls that the batch and the undo
// make, and cuts the program at an exact one of them, the way a crash or a power cut would.
//
// Settings (environment):
//   TORTURE_CALL     which call to cut at: rename, renameat, renameat2, link, linkat, unlinkat,
//                    write, fsync, fdatasync, openat (open and openat alike), mkdirat,
//                    copy_file_range
//   TORTURE_AT       cut at the K-th such call (1 = the first), counted over all threads
//   TORTURE_WHEN     "before" the call runs (default) or "after" it returned
//   TORTURE_ACTION   kill      SIGKILL to the whole program
//                    exit      _exit(99): no destructor, no flush of anything the program holds
//                    shutdown  the ext4 volume at TORTURE_MOUNT is shut down without flushing its
//                              log (what survives is what a power cut leaves), then SIGKILL
//                    unplug    SIGKILL to the fusefat process TORTURE_FUSE_PID (the FAT volume
//                              loses power), then SIGKILL
//   TORTURE_SYNC_AT  syncfs(TORTURE_MOUNT) just before the J-th call of TORTURE_CALL: the
//                    writeback a kernel does now and then, so that a later power cut finds part
//                    of the batch on disk and part not
//   TORTURE_SLOW_US  sleep this long before every counted call, to widen the window that a
//                    signal sent at a random time can land in
//   TORTURE_COUNTS   at a normal exit, write "NAME COUNT" lines of every counted call here: a
//                    trial learns from a first run how many calls there are to choose from
//   TORTURE_NO_TMPFILE, TORTURE_NO_RENAME_FLAGS, TORTURE_NO_LINK
//                    answer as a volume without unnamed files (O_TMPFILE: EOPNOTSUPP), without
//                    renameat2's flags (EINVAL) or without hard links (EPERM) does, as FAT, NFS
//                    or CIFS do: the program's other ways are then cut on a volume that a power
//                    cut leaves sound
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// The ext4 and XFS "going down" ioctl and its flag that drops the log's unwritten part.
#define TORTURE_IOC_SHUTDOWN _IOR('X', 125, unsigned int)
#define TORTURE_GOING_NOLOGFLUSH 0x2

enum Call {
  kRename,
  kRenameat,
  kRenameat2,
  kLink,
  kLinkat,
  kUnlinkat,
  kWrite,
  kFsync,
  kFdatasync,
  kOpenat,
  kMkdirat,
  kCopyFileRange,
  kCallCount
};

static const char* const kNames[kCallCount] = {
    "rename", "renameat", "renameat2", "link",   "linkat",  "unlinkat",
    "write",  "fsync",    "fdatasync", "openat", "mkdirat", "copy_file_range"};

static atomic_long counts[kCallCount];
static int target = -1;
static long cutAt = 0, syncAt = 0, slowMicros = 0;
static int cutAfter = 0;
static const char* action = "kill";
static int mountFd = -1;
static pid_t fusePid = 0;
static int noTmpfile = 0, noRenameFlags = 0, noLink = 0;

static long env_number(const char* name) {
  const char* text = getenv(name);
  return text ? strtol(text, NULL, 10) : 0;
}

__attribute__((constructor)) static void setup(void) {
  const char* call = getenv("TORTURE_CALL");
  if (call) {
    for (int i = 0; i < kCallCount; ++i)
      if (strcmp(call, kNames[i]) == 0) target = i;
  }
  cutAt = env_number("TORTURE_AT");
  syncAt = env_number("TORTURE_SYNC_AT");
  slowMicros = env_number("TORTURE_SLOW_US");
  const char* when = getenv("TORTURE_WHEN");
  cutAfter = when && strcmp(when, "after") == 0;
  if (getenv("TORTURE_ACTION")) action = getenv("TORTURE_ACTION");
  fusePid = (pid_t)env_number("TORTURE_FUSE_PID");
  noTmpfile = env_number("TORTURE_NO_TMPFILE") != 0;
  noRenameFlags = env_number("TORTURE_NO_RENAME_FLAGS") != 0;
  noLink = env_number("TORTURE_NO_LINK") != 0;
  const char* mount = getenv("TORTURE_MOUNT");
  // Opened now, by the system call itself: the shim's own calls are never counted.
  if (mount)
    mountFd = (int)syscall(SYS_openat, AT_FDCWD, mount, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

__attribute__((destructor)) static void report(void) {
  const char* path = getenv("TORTURE_COUNTS");
  if (!path) return;
  char text[1024];
  int used = 0;
  for (int i = 0; i < kCallCount; ++i)
    used += snprintf(text + used, sizeof text - (size_t)used, "%s %ld\n", kNames[i],
                     atomic_load(&counts[i]));
  const int fd =
      (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)syscall(SYS_write, fd, text, (size_t)used);
  (void)syscall(SYS_close, fd);
}

static void cut(void) {
  if (strcmp(action, "exit") == 0) _exit(99);
  if (strcmp(action, "shutdown") == 0 && mountFd >= 0) {
    unsigned int flags = TORTURE_GOING_NOLOGFLUSH;
    (void)ioctl(mountFd, TORTURE_IOC_SHUTDOWN, &flags);
  } else if (strcmp(action, "unplug") == 0 && fusePid > 0) {
    (void)kill(fusePid, SIGKILL);
  }
  (void)kill(getpid(), SIGKILL);
  _exit(98);  // not reached
}

// Returns the number of this call among its kind; cuts first when it is the chosen one.
static long before_call(enum Call call) {
  if (slowMicros > 0) usleep((useconds_t)slowMicros);
  const long number = atomic_fetch_add(&counts[call], 1) + 1;
  if ((int)call == target) {
    if (number == syncAt && mountFd >= 0) (void)syscall(SYS_syncfs, mountFd);
    if (number == cutAt && !cutAfter) cut();
  }
  return number;
}

static void after_call(enum Call call, long number) {
  if ((int)call == target && number == cutAt && cutAfter) cut();
}

// The next definition of name: the C library's.
#define REAL(name)                      \
  static __typeof__(name)* real_##name; \
  if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

// Counts the call, cuts before or after it when it is the chosen one, and keeps the call's errno.
#define AROUND(call, expression)                     \
  const long number_ = before_call(call);            \
  const __typeof__(expression) result_ = expression; \
  const int saved_ = errno;                          \
  after_call(call, number_);                         \
  errno = saved_;                                    \
  return result_

int rename(const char* from, const char* to) {
  REAL(rename);
  AROUND(kRename, real_rename(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  REAL(renameat);
  AROUND(kRenameat, real_renameat(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  REAL(renameat2);
  AROUND(kRenameat2, noRenameFlags && flags != 0
                         ? (errno = EINVAL, -1)
                         : real_renameat2(fromDir, from, toDir, to, flags));
}

int link(const char* from, const char* to) {
  REAL(link);
  AROUND(kLink, noLink ? (errno = EPERM, -1) : real_link(from, to));
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  REAL(linkat);
  AROUND(kLinkat, noLink ? (errno = EPERM, -1) : real_linkat(fromDir, from, toDir, to, flags));
}

int unlinkat(int dir, const char* name, int flags) {
  REAL(unlinkat);
  AROUND(kUnlinkat, real_unlinkat(dir, name, flags));
}

ssize_t write(int fd, const void* data, size_t size) {
  REAL(write);
  AROUND(kWrite, real_write(fd, data, size));
}

int fsync(int fd) {
  REAL(fsync);
  AROUND(kFsync, real_fsync(fd));
}

int fdatasync(int fd) {
  REAL(fdatasync);
  AROUND(kFdatasync, real_fdatasync(fd));
}

// open and openat take a mode only when they create; reading it otherwise reads garbage, which
// the kernel ignores anyway.
static mode_t mode_of(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

static int unnamed(int flags) { return noTmpfile && (flags & __O_TMPFILE) == __O_TMPFILE; }

// The four opens differ only in their names and whether they take a folder; all count as openat.
#define OPEN(name, parameters, arguments)                                       \
  int name parameters {                                                         \
    REAL(name);                                                                 \
    va_list args;                                                               \
    va_start(args, flags);                                                      \
    const mode_t mode = mode_of(flags, args);                                   \
    va_end(args);                                                               \
    AROUND(kOpenat, unnamed(flags) ? (errno = EOPNOTSUPP, -1) : real_##name arguments); \
  }
OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
OPEN(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
OPEN(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))

int mkdirat(int dir, const char* path, mode_t mode) {
  REAL(mkdirat);
  AROUND(kMkdirat, real_mkdirat(dir, path, mode));
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t length,
                        unsigned int flags) {
  REAL(copy_file_range);
  AROUND(kCopyFileRange, real_copy_file_range(in, inOffset, out, outOffset, length, flags));
}
