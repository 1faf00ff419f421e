/*
 * Helpers for tests that need a separate process or a special file system. RunInChild forks,
 * optionally enters a private mount namespace or drops to the nobody user, runs the body and maps
 * the exit status to Passed, Failed or Skipped. RunOnTmpfs and RunOnFat mount a volume inside such
 * a child, so the mount disappears with it. RunWithFaultShim reruns one test of this binary with
 * the fault shim preloaded. The rest inspect results: folder listings, file contents, tree
 * snapshots, path kinds and peak memory.
 */
#include "support/faults.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace ostrel::test {

namespace {
// The exit status a child uses to report a skip, which RunInChild turns into
// ChildOutcome::Skipped.
constexpr int kSkipStatus = 77;
}

void SkipChild(const std::string& reason) {
  std::fprintf(stderr, "[  SKIPPED ] %s\n", reason.c_str());
  std::fflush(nullptr);
  // _exit skips the atexit handlers and static destructors of the child's copy of the test state.
  _exit(kSkipStatus);
}

ChildOutcome RunInChild(const ChildOptions& options, const std::function<void()>& body) {
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return ChildOutcome::Failed;
  if (pid == 0) {
    if (options.ownMountNamespace) {
      // A private, recursive mount tree in its own namespace keeps any mount the body makes from
      // reaching the parent.
      if (unshare(CLONE_NEWNS) != 0) SkipChild(std::string("unshare: ") + std::strerror(errno));
      if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        SkipChild(std::string("private mounts: ") + std::strerror(errno));
      }
    }
    if (options.asNobody) {
      // Supplementary groups and the group must be dropped before setuid, since afterwards the
      // process lacks the right to change them.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        SkipChild(std::string("becoming nobody: ") + std::strerror(errno));
      }
    }
    body();
    std::fflush(nullptr);
    // The child's gtest state records failures raised in body, so the exit code carries them to
    // the parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  // Retry when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipStatus) return ChildOutcome::Skipped;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed
                                                       : ChildOutcome::Failed;
}

ChildOutcome RunOnTmpfs(const std::string& folder, TmpfsSize size,
                        const std::function<void()>& body) {
  ChildOptions options;
  options.ownMountNamespace = true;
  return RunInChild(options, [&] {
    std::string data = "size=" + std::to_string(size.bytes);
    // nr_inodes is set only when asked for, so 0 leaves the tmpfs default.
    if (size.inodes > 0) data += ",nr_inodes=" + std::to_string(size.inodes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, data.c_str()) != 0) {
      SkipChild("cannot mount a tmpfs at " + folder + ": " + std::strerror(errno));
    }
    body();
  });
}

ChildOutcome RunOnFat(const std::string& image, const std::string& folder,
                      const std::function<void()>& body) {
  ChildOptions options;
  options.ownMountNamespace = true;
  return RunInChild(options, [&] {
    const FatVolume volume(image, folder);
    body();
  });
}

bool RemountReadOnly(const std::string& folder) {
  // A bind mount needs MS_BIND to be remounted read-only, so a plain remount is tried second.
  return mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 ||
         mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

FatVolume::FatVolume(const std::string& image, const std::string& folder) : folder_(folder) {
  if (Shell("mkfs.vfat -C '" + image + "' 2048 >/dev/null 2>&1") != 0) {
    SkipChild("mkfs.vfat is not available");
  }
  if (Shell("fusefat -o rw+ '" + image + "' '" + folder + "' >/dev/null 2>&1") != 0) {
    SkipChild("cannot mount a FAT image with fusefat");
  }
}

FatVolume::~FatVolume() {
  // Leaves the folder first so the working directory does not keep the mount busy; if chdir fails,
  // the unmount is not tried.
  if (chdir("/") != 0) return;
  Shell("fusermount -u '" + folder_ + "'");
}

ImmutableItem::ImmutableItem(std::string path) : path_(std::move(path)) {
  // set_ records whether the flag was applied, and the destructor clears it either way.
  set_ = Shell("chattr +i '" + path_ + "' 2>/dev/null") == 0;
}

ImmutableItem::~ImmutableItem() { Shell("chattr -i '" + path_ + "' 2>/dev/null"); }

int Shell(const std::string& commandLine) {
  std::fflush(nullptr);
  const int status = std::system(commandLine.c_str());
  // A command killed by a signal yields -1 instead of an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::string joined;
  // Names are sorted and joined by single spaces, and an unreadable folder gives an empty string.
  for (const auto& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps CR bytes, and a missing file reads as empty.
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace ostrel::test

namespace ostrel::test {
void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
  EXPECT_TRUE(out.good()) << path;
}
}  // namespace ostrel::test

namespace ostrel::test {

int RunWithFaultShim(const std::string& testName, const std::vector<std::string>& settings) {
  // Each setting is an env assignment placed after LD_PRELOAD. The binary is found through
  // /proc/self/exe, so the same executable runs only the named test, disabled ones included.
  std::string command = "env LD_PRELOAD='" OSTREL_FAULT_SHIM "'";
  // The sanitizer runtime must otherwise come first among preloaded libraries.
  command += " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";
  for (const auto& setting : settings) command += " '" + setting + "'";
  char self[4096] = {};
  // readlink adds no terminator, so the returned length bounds the copy.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return -1;
  command += " '" + std::string(self, static_cast<std::size_t>(length)) +
             "' --gtest_also_run_disabled_tests --gtest_filter='" + testName + "'";
  return Shell(command);
}

}  // namespace ostrel::test

namespace ostrel::test {

BlockedFifoWriter::BlockedFifoWriter(const std::string& path) {
  if (::mkfifo(path.c_str(), 0644) != 0) {
    ADD_FAILURE() << "mkfifo " << path;
    return;
  }
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The child blocks in open until some reader opens the FIFO, then exits.
    const int fd = ::open(path.c_str(), O_WRONLY);  // blocks until a reader comes
    _exit(fd >= 0 ? 0 : 1);
  }
}

BlockedFifoWriter::~BlockedFifoWriter() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool BlockedFifoWriter::StillBlocked() {
  if (pid_ <= 0) return false;
  ::usleep(100 * 1000);
  int status = 0;
  // After 100 ms, WNOHANG returns 0 only while the child has not exited, meaning no reader has
  // opened the FIFO yet.
  return waitpid(pid_, &status, WNOHANG) == 0;
}

namespace {

// Appends one line per item, depth first in sorted order: "a/" for a folder, "a -> target" for a
// link, "a = contents" for a file, and "(special)" for anything else.
void SnapshotInto(const std::string& root, const std::string& relative, std::string& out) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string itemRelative = relative.empty() ? name : relative + "/" + name;
    const std::string item = root + "/" + itemRelative;
    struct stat st {};
    if (::lstat(item.c_str(), &st) != 0) continue;
    out += itemRelative;
    if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = ::readlink(item.c_str(), target, sizeof target);
      out += " -> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0) + "\n";
    } else if (S_ISDIR(st.st_mode)) {
      out += "/\n";
      SnapshotInto(root, itemRelative, out);
    } else if (S_ISREG(st.st_mode)) {
      out += " = " + ReadFile(item) + "\n";
    } else {
      out += " (special)\n";
    }
  }
}

}  // namespace

std::string TreeSnapshot(const std::string& folder) {
  std::string out;
  SnapshotInto(folder, "", out);
  return out;
}

}  // namespace ostrel::test

namespace ostrel::test {

long PeakMemoryKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // VmHWM is the resident peak, given in kB after the label; the result is 0 if the line is
    // absent.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::string DescribePath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    std::string text = "link " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    struct stat followed {};
    if (::stat(path.c_str(), &followed) == 0 && S_ISREG(followed.st_mode)) {
      text += " " + ReadFile(path);
    }
    return text;
  }
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  if (!S_ISREG(st.st_mode)) return "other";
  // Files over 64 KiB are reported as "big" without their contents.
  if (st.st_size > 64 * 1024) return "big";
  return "file " + ReadFile(path);
}

}  // namespace ostrel::test
