#include "platform/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "support/faults.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempDir;

std::string Reason(const PlatformResult& result) { return result.ok ? "ok" : result.Text(); }

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(CopyFile, KeepsContentsModeAndTimesAndReplacesOlderCopy) {
  TempDir dir;
  dir.MakeFile("img001.jpg", std::string(300000, 'x') + "end");
  dir.MakeFolder("temp");
  dir.MakeFile("temp/img002.jpg", "older copy");
  ASSERT_EQ(::chmod((dir / "img001.jpg").c_str(), 0640), 0);
  const struct timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "img001.jpg").c_str(), times, 0), 0);

  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  EXPECT_EQ(Reason(CopyFileReplacing("img001.jpg", "temp/img002.jpg")), "ok");

  EXPECT_EQ(ReadFile(dir / "temp/img002.jpg"), ReadFile(dir / "img001.jpg"));
  const auto copy = Stat(dir / "temp/img002.jpg");
  EXPECT_EQ(copy.st_mode & 07777, 0640u);
  EXPECT_EQ(copy.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(copy.st_mtim.tv_nsec, 987654321);
  EXPECT_EQ(ListFolder(dir / "temp"), "img002.jpg");  // no temporary left behind
}

TEST(CopyFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  TempDir dir;
  dir.MakeFolder("temp");
  dir.MakeFolder("folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("missing-target", (dir / "dangling").c_str()), 0);
  const struct {
    const char* source;
    const char* reason;
  } rows[] = {
      {"pipe", "不正なファイル名です"},
      {"folder", "ファイルへのアクセスが拒否されました"},
      {"dangling", "ファイルが見つかりません"},
      {"missing", "ファイルが見つかりません"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Reason(CopyFileReplacing(dir / row.source, dir / "temp/out")), row.reason)
        << row.source;
  }
  EXPECT_EQ(ListFolder(dir / "temp"), "");
}

TEST(CopyFile, IntoAMissingFolderFailsCleanly) {
  TempDir dir;
  dir.MakeFile("a1.txt", "a");
  EXPECT_EQ(Reason(CopyFileReplacing(dir / "a1.txt", dir / "nowhere/a2.txt")),
            "ファイルが見つかりません");
  EXPECT_EQ(ListFolder(dir.Path()), "a1.txt");
}

TEST(MoveFile, NeverReplacesAnotherItem) {
  TempDir dir;
  dir.MakeFile("A.JPG", "upper");
  dir.MakeFile("a.jpg", "lower");
  dir.MakeFolder("B");
  dir.MakeFolder("b");
  dir.MakeFile("b/inside", "kept");
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);

  EXPECT_EQ(Reason(MoveFileNoReplace("A.JPG", "a.jpg")), "I/O エラー (17)");
  EXPECT_EQ(Reason(MoveFileNoReplace("B", "b")), "I/O エラー (17)");
  EXPECT_EQ(ListFolder(dir.Path()), "A.JPG B a.jpg b");
  EXPECT_EQ(ReadFile(dir / "A.JPG"), "upper");
  EXPECT_EQ(ReadFile(dir / "a.jpg"), "lower");
  EXPECT_EQ(ReadFile(dir / "b/inside"), "kept");
}

TEST(MoveFile, RenamesFilesAndFoldersAndToItself) {
  TempDir dir;
  dir.MakeFile("IMG_0001.JPG", "photo");
  dir.MakeFolder("Holiday");
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  EXPECT_EQ(Reason(MoveFileNoReplace("IMG_0001.JPG", "img_0001.jpg")), "ok");
  EXPECT_EQ(Reason(MoveFileNoReplace("Holiday", "HOLIDAY")), "ok");
  EXPECT_EQ(Reason(MoveFileNoReplace("img_0001.jpg", "img_0001.jpg")), "ok");
  EXPECT_EQ(Reason(MoveFileNoReplace("gone", "GONE")), "ファイルが見つかりません");
  EXPECT_EQ(Reason(MoveFileNoReplace("gone", "gone")), "ファイルが見つかりません");
  EXPECT_EQ(ListFolder(dir.Path()), "HOLIDAY img_0001.jpg");
  EXPECT_EQ(ReadFile(dir / "img_0001.jpg"), "photo");
}

TEST(CreateFolder, ReportsAnExistingFolder) {
  TempDir dir;
  EXPECT_EQ(Reason(CreateFolder(dir / "temp")), "ok");
  EXPECT_FALSE(CreateFolder(dir / "temp").ok);
  EXPECT_EQ(Reason(CreateFolder(dir / "no/such")), "ファイルが見つかりません");
}

// The faults below run in a child process: each needs root and a kernel that allows it.

TEST(FileFaults, DiskFullDuringCopyLeavesNoPartialFileAndKeepsTheOlderCopy) {
  TempDir dir;
  dir.MakeFile("big1.bin", std::string(200000, 'b'));
  dir.MakeFile("small1.bin", "small");
  dir.MakeFolder("temp");
  test::ChildOptions options;
  options.ownMountNamespace = true;
  OSTREL_EXPECT_CHILD(options, [&] {
    if (!test::MountTmpfs(dir / "temp", "size=64k")) test::SkipChild("cannot mount tmpfs");
    ASSERT_EQ(Reason(CopyFileReplacing(dir / "small1.bin", dir / "temp/big2.bin")), "ok");
    EXPECT_EQ(Reason(CopyFileReplacing(dir / "big1.bin", dir / "temp/big2.bin")),
              "ディスクがいっぱいです");
    EXPECT_EQ(ListFolder(dir / "temp"), "big2.bin");
    EXPECT_EQ(ReadFile(dir / "temp/big2.bin"), "small");
  });
  EXPECT_EQ(ReadFile(dir / "big1.bin"), std::string(200000, 'b'));
}

TEST(FileFaults, ReadOnlyTargetRefusesCopiesFoldersAndRenames) {
  TempDir dir;
  dir.MakeFile("a1.txt", "a");
  dir.MakeFolder("ro");
  test::ChildOptions options;
  options.ownMountNamespace = true;
  OSTREL_EXPECT_CHILD(options, [&] {
    if (!test::MountTmpfs(dir / "ro", "size=64k")) test::SkipChild("cannot mount tmpfs");
    ASSERT_EQ(Reason(CopyFileReplacing(dir / "a1.txt", dir / "ro/A1.TXT")), "ok");
    if (!test::RemountReadOnly(dir / "ro")) test::SkipChild("cannot remount read-only");
    const char* denied = "ファイルへのアクセスが拒否されました";
    EXPECT_EQ(Reason(CopyFileReplacing(dir / "a1.txt", dir / "ro/a2.txt")), denied);
    EXPECT_EQ(Reason(CreateFolder(dir / "ro/temp")), denied);
    EXPECT_EQ(Reason(MoveFileNoReplace(dir / "ro/A1.TXT", dir / "ro/a1.txt")), denied);
    EXPECT_EQ(ListFolder(dir / "ro"), "A1.TXT");
  });
}

TEST(FileFaults, ImmutableItemCannotBeRenamed) {
  TempDir dir;
  dir.MakeFile("LOCKED.TXT", "kept");
  if (test::Shell("chattr +i '" + (dir / "LOCKED.TXT") + "' 2>/dev/null") != 0) {
    GTEST_SKIP() << "chattr +i is not permitted here";
  }
  const auto result = MoveFileNoReplace(dir / "LOCKED.TXT", dir / "locked.txt");
  test::Shell("chattr -i '" + (dir / "LOCKED.TXT") + "'");
  EXPECT_EQ(Reason(result), "ファイルへのアクセスが拒否されました");
  EXPECT_EQ(ListFolder(dir.Path()), "LOCKED.TXT");
}

TEST(FileFaults, PermissionDeniedForAnotherUser) {
  TempDir dir;
  dir.MakeFile("img1.jpg", "photo");
  dir.MakeFolder("temp");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir / "temp").c_str(), 0755), 0);
  test::ChildOptions options;
  options.asNobody = true;
  OSTREL_EXPECT_CHILD(options, [&] {
    if (::access(dir.Path().c_str(), X_OK) != 0) test::SkipChild("fixture not reachable by nobody");
    const char* denied = "ファイルへのアクセスが拒否されました";
    EXPECT_EQ(Reason(CopyFileReplacing(dir / "img1.jpg", dir / "temp/img2.jpg")), denied);
    EXPECT_EQ(Reason(MoveFileNoReplace(dir / "img1.jpg", dir / "IMG1.JPG")), denied);
    EXPECT_EQ(Reason(CreateFolder(dir / "temp/x")), denied);
  });
  EXPECT_EQ(ListFolder(dir.Path()), "img1.jpg temp");
  EXPECT_EQ(ListFolder(dir / "temp"), "");
}

TEST(FileFaults, CaseOnlyRenameOnACaseInsensitiveVolume) {
  TempDir dir;
  dir.MakeFolder("fat");
  test::ChildOptions options;
  options.ownMountNamespace = true;
  OSTREL_EXPECT_CHILD(options, [&] {
    const std::string fat = dir / "fat";
    test::FatVolume volume(dir / "fat.img", fat);
    test::WriteFile(fat + "/A.JPG", "upper");
    test::WriteFile(fat + "/B.JPG", "other");
    test::WriteFile(fat + "/c.jpg", "lower");
    ASSERT_EQ(::chdir(fat.c_str()), 0);
    EXPECT_EQ(Reason(MoveFileNoReplace("A.JPG", "a.jpg")), "ok");
    // c.jpg is a different item: B.JPG must not replace it, whatever the volume's case rule.
    EXPECT_EQ(Reason(MoveFileNoReplace("B.JPG", "c.jpg")), "I/O エラー (17)");
    EXPECT_EQ(ListFolder(fat), "B.JPG a.jpg c.jpg");
    EXPECT_EQ(ReadFile(fat + "/a.jpg"), "upper");
    EXPECT_EQ(ReadFile(fat + "/c.jpg"), "lower");
    // FAT keeps no mode bits of ours: the copy is made all the same.
    test::WriteFile(dir / "setuid1.bin", "bits");
    ASSERT_EQ(::chmod((dir / "setuid1.bin").c_str(), 04755), 0);
    EXPECT_EQ(Reason(CopyFileReplacing(dir / "setuid1.bin", fat + "/setuid2.bin")), "ok");
    EXPECT_EQ(ReadFile(fat + "/setuid2.bin"), "bits");
  });
}

}  // namespace
}  // namespace ostrel
