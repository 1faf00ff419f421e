#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ostrel::test {

// Real faults need real privileges: a mount namespace of our own, another user, an immutable
// file. Each case runs its body in a forked child so that mounts vanish with it and a changed user
// cannot leak into later cases; the child's assertion failures print there and fail the parent.
enum class ChildOutcome { Passed, Failed, Skipped };

struct ChildOptions {
  bool ownMountNamespace = false;  // unshare(CLONE_NEWNS) with private propagation
  bool asNobody = false;           // uid and gid 65534, no supplementary groups
};

// Runs body in a child; "Skipped" when the method is not permitted here (the reason is printed).
ChildOutcome RunInChild(const ChildOptions& options, const std::function<void()>& body);

// How big a fresh tmpfs is: its bytes, and how many items it holds (0: the kernel's default).
struct TmpfsSize {
  unsigned long long bytes = 0;
  unsigned long long inodes = 0;
};

// Runs body in a child with its own mount namespace and a fresh tmpfs mounted at folder, so that a
// full disk or a full item table is real and vanishes with the child; skipped where mounting is
// not permitted.
ChildOutcome RunOnTmpfs(const std::string& folder, TmpfsSize size,
                        const std::function<void()>& body);

// Runs body in a child with its own mount namespace and a fresh FAT image (see FatVolume) mounted
// at folder; skipped where the image cannot be made or mounted.
ChildOutcome RunOnFat(const std::string& image, const std::string& folder,
                      const std::function<void()>& body);

// Inside a child with its own mount namespace: false (with errno) when the kernel refuses.
bool RemountReadOnly(const std::string& folder);

// chattr +i on path while it lives, and chattr -i at its end whatever happened, so that a failed
// assertion never leaves an item in /tmp that nobody can delete.
class ImmutableItem {
public:
  explicit ImmutableItem(std::string path);
  ~ImmutableItem();
  ImmutableItem(const ImmutableItem&) = delete;
  ImmutableItem& operator=(const ImmutableItem&) = delete;
  // False when the flag cannot be set here (no chattr, no privilege, a volume without it).
  bool Set() const { return set_; }

private:
  std::string path_;
  bool set_ = false;
};

// Inside a child with its own mount namespace: a fresh FAT image mounted at folder through
// fusefat (the kernel here has no vfat), unmounted again at the end. Skips the child when either
// tool is missing or not permitted.
class FatVolume {
public:
  FatVolume(const std::string& image, const std::string& folder);
  ~FatVolume();
  FatVolume(const FatVolume&) = delete;
  FatVolume& operator=(const FatVolume&) = delete;

private:
  std::string folder_;
};

// Runs a shell command line, returning its exit status.
int Shell(const std::string& commandLine);

// Marks the current child as unable to use its method (the parent reports the case as skipped).
[[noreturn]] void SkipChild(const std::string& reason);

// The names in folder (without "." and ".."), sorted bytewise.
std::string ListFolder(const std::string& folder);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

}  // namespace ostrel::test

// Fails the calling test on a failed child and skips it when the method is not permitted.
#define OSTREL_EXPECT_OUTCOME(outcome)                                               \
  do {                                                                               \
    const auto outcome_ = (outcome);                                                 \
    if (outcome_ == ::ostrel::test::ChildOutcome::Skipped) GTEST_SKIP();             \
    EXPECT_EQ(outcome_, ::ostrel::test::ChildOutcome::Passed) << "see child output"; \
  } while (0)
#define OSTREL_EXPECT_CHILD(...) OSTREL_EXPECT_OUTCOME(::ostrel::test::RunInChild(__VA_ARGS__))
// OSTREL_EXPECT_ON_TMPFS(folder, {bytes, inodes}, body): RunOnTmpfs, judged the same way.
#define OSTREL_EXPECT_ON_TMPFS(...) OSTREL_EXPECT_OUTCOME(::ostrel::test::RunOnTmpfs(__VA_ARGS__))
// OSTREL_EXPECT_ON_FAT(image, folder, body): RunOnFat, judged the same way.
#define OSTREL_EXPECT_ON_FAT(...) OSTREL_EXPECT_OUTCOME(::ostrel::test::RunOnFat(__VA_ARGS__))

namespace ostrel::test {

// Runs the disabled test case `testName` of this same program in a child process with the fault
// shim preloaded and the given OSTREL_FAULT_* settings ("NAME=value"); returns its exit status.
// The child case sees the settings and does the faulty work; the parent checks the disk.
int RunWithFaultShim(const std::string& testName, const std::vector<std::string>& settings);

}  // namespace ostrel::test

namespace ostrel::test {

// A FIFO at path with a writer process blocked in open(): if anything opens the FIFO for reading,
// the writer is released and exits. Killed with the object.
class BlockedFifoWriter {
public:
  explicit BlockedFifoWriter(const std::string& path);
  ~BlockedFifoWriter();
  BlockedFifoWriter(const BlockedFifoWriter&) = delete;
  BlockedFifoWriter& operator=(const BlockedFifoWriter&) = delete;
  // True while the writer still waits (checked after giving it a moment to leave).
  bool StillBlocked();

private:
  int pid_ = -1;
};

// Every item below folder, recursively, one line each: relative path, kind, and the contents of
// a file or the target of a link. Two equal snapshots mean nothing there changed.
std::string TreeSnapshot(const std::string& folder);

}  // namespace ostrel::test

namespace ostrel::test {

// The process's peak resident memory so far (VmHWM), in KiB.
long PeakMemoryKiB();

// What a path is, briefly: "file CONTENTS", "big" (a file over 64 KiB), "link TARGET [CONTENTS]",
// "fifo", "folder", "missing" or "other".
std::string DescribePath(const std::string& path);

}  // namespace ostrel::test
