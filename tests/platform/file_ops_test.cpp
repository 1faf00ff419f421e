#include "platform/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/errors.h"
#include "platform/folder_handle.h"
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

UniqueFd Open(const std::string& path) {
  UniqueFd fd;
  EXPECT_TRUE(OpenFolderAt(AT_FDCWD, path, fd).ok) << path;
  return fd;
}

// The copy's promises, in a folder of root's: its contents, mode and times are the source's
// (where the volume keeps them: FAT has no modes and coarse times), it never replaces anything,
// and nothing else is left behind. The copies are made in dir's folder under, or in dir itself.
void ExpectSoundCopies(const TempDir& dir, const std::string& under = "",
                       bool volumeKeepsModes = true) {
  const std::string prefix = under.empty() ? "" : under + "/";
  const std::string root = under.empty() ? dir.Path() : dir / under;
  const auto at = [&](const std::string& name) { return dir / (prefix + name); };
  test::WriteFile(at("img001.jpg"), std::string(300000, 'x') + "end");
  ASSERT_EQ(::mkdir(at("temp").c_str(), 0755), 0);
  test::WriteFile(at("temp/img003.jpg"), "older copy");
  if (volumeKeepsModes) {
    ASSERT_EQ(::chmod(at("img001.jpg").c_str(), 0640), 0);
    dir.SetModified(prefix + "img001.jpg", 1200000000, 987654321);
  }
  const UniqueFd folder = Open(root);
  const UniqueFd temp = Open(at("temp"));

  ItemStamp made;
  CopyControl control;
  control.made = &made;
  EXPECT_EQ(Reason(CopyFileAt(folder.Get(), "img001.jpg", temp.Get(), "img002.jpg", control)),
            "ok");
  EXPECT_EQ(ReadFile(at("temp/img002.jpg")), ReadFile(at("img001.jpg")));
  const auto copy = Stat(at("temp/img002.jpg"));
  if (volumeKeepsModes) {
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(copy.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 987654321);
  }
  EXPECT_EQ(made.inode, copy.st_ino);
  EXPECT_EQ(made.ctimeNsec, copy.st_ctim.tv_nsec);

  EXPECT_EQ(Reason(CopyFileAt(folder.Get(), "img001.jpg", temp.Get(), "img003.jpg")),
            "同じ名前の項目がすでにあります");
  EXPECT_EQ(ReadFile(at("temp/img003.jpg")), "older copy");
  EXPECT_EQ(ListFolder(at("temp")), "img002.jpg img003.jpg");  // no temporary left behind
}

TEST(CopyFile, KeepsContentsModeAndTimesAndNeverReplaces) {
  TempDir dir;
  ExpectSoundCopies(dir);
}

// Unprivileged, an unnamed copy gets its name another way; on FAT there are no unnamed files and
// the copy goes under a hidden name first.
TEST(CopyFile, KeepsItsPromisesUnprivilegedAndOnAFatVolume) {
  test::ChildOptions nobody;
  nobody.asNobody = true;
  OSTREL_EXPECT_CHILD(nobody, [] {
    TempDir dir;
    ExpectSoundCopies(dir);
  });
  TempDir dir;
  dir.MakeFolder("fat");
  OSTREL_EXPECT_ON_FAT(dir / "fat.img", dir / "fat", [&] { ExpectSoundCopies(dir, "fat", false); });
}

TEST(CopyFile, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  TempDir dir;
  dir.MakeFolder("temp");
  dir.MakeFolder("folder");
  dir.MakeFile("real.txt", "real");
  ASSERT_EQ(::symlink("missing-target", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::symlink("real.txt", (dir / "link").c_str()), 0);
  test::BlockedFifoWriter writer(dir / "pipe");
  const UniqueFd folder = Open(dir.Path());
  const UniqueFd temp = Open(dir / "temp");
  const struct {
    const char* source;
    const char* reason;
  } rows[] = {
      {"pipe", "通常のファイルではありません (パイプやデバイスは開きません)"},
      {"folder", "フォルダです"},
      {"dangling", "シンボリックリンクです (リンクはたどりません)"},
      {"link", "シンボリックリンクです (リンクはたどりません)"},
      {"missing", "ファイルが見つかりません"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Reason(CopyFileAt(folder.Get(), row.source, temp.Get(), "out")), row.reason)
        << row.source;
  }
  EXPECT_TRUE(writer.StillBlocked());
  EXPECT_EQ(ListFolder(dir / "temp"), "");
}

TEST(CopyFile, ACancelInsideALargeCopyLeavesNothing) {
  TempDir dir;
  dir.MakeFile("big1.bin", std::string(24 << 20, 'b'));
  dir.MakeFolder("temp");
  const UniqueFd folder = Open(dir.Path());
  const UniqueFd temp = Open(dir / "temp");
  std::atomic<bool> cancel{false};
  std::uint64_t reported = 0;
  CopyControl control;
  control.cancel = &cancel;
  control.onBytes = [&](std::uint64_t bytes) {
    reported = bytes;
    cancel = true;  // the user presses cancel after the first chunk
  };
  const PlatformResult result =
      CopyFileAt(folder.Get(), "big1.bin", temp.Get(), "big2.bin", control);
  if (result.ok && reported == (24u << 20)) GTEST_SKIP() << "the volume clones files at once";
  EXPECT_EQ(Reason(result), "中止しました");
  EXPECT_GT(reported, 0u);
  EXPECT_LT(reported, 24u << 20);
  EXPECT_EQ(ListFolder(dir / "temp"), "");
}

TEST(MoveFile, RenamesInPlaceAndNeverReplacesAnotherItem) {
  TempDir dir;
  dir.MakeFile("A.JPG", "upper");
  dir.MakeFile("a.jpg", "lower");
  dir.MakeFolder("B");
  dir.MakeFolder("b");
  dir.MakeFile("b/inside", "kept");
  dir.MakeFile("IMG_0001.JPG", "photo");
  dir.MakeFolder("Holiday");
  const UniqueFd folder = Open(dir.Path());
  const struct {
    const char* from;
    const char* to;
    const char* reason;
  } rows[] = {
      {"A.JPG", "a.jpg", "同じ名前の項目がすでにあります"},
      {"B", "b", "同じ名前の項目がすでにあります"},
      {"IMG_0001.JPG", "img_0001.jpg", "ok"},
      {"Holiday", "HOLIDAY", "ok"},
      {"img_0001.jpg", "img_0001.jpg", "ok"},
      {"gone", "GONE", "ファイルが見つかりません"},
      {"gone", "gone", "ファイルが見つかりません"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Reason(MoveNoReplaceAt(folder.Get(), row.from, row.to)), row.reason) << row.from;
  }
  EXPECT_EQ(ListFolder(dir.Path()), "A.JPG B HOLIDAY a.jpg b img_0001.jpg");
  EXPECT_EQ(ReadFile(dir / "A.JPG"), "upper");
  EXPECT_EQ(ReadFile(dir / "a.jpg"), "lower");
  EXPECT_EQ(ReadFile(dir / "b/inside"), "kept");
  EXPECT_EQ(ReadFile(dir / "img_0001.jpg"), "photo");
}

TEST(FolderHandle, NeverOpensALinkInTheFolderPlace) {
  TempDir dir;
  dir.MakeFolder("real");
  dir.MakeFile("file", "x");
  ASSERT_EQ(::symlink("real", (dir / "link").c_str()), 0);
  UniqueFd fd;
  EXPECT_EQ(Reason(OpenFolderAt(AT_FDCWD, dir / "link", fd)), "不正なファイル名です");
  EXPECT_EQ(Reason(OpenFolderAt(AT_FDCWD, dir / "file", fd)), "不正なファイル名です");
  EXPECT_EQ(Reason(OpenFolderAt(AT_FDCWD, dir / "real", fd)), "ok");
  EXPECT_EQ(IdentityOf(fd.Get()), IdentifyFolder(dir / "real"));
  EXPECT_FALSE(IdentifyFolder(dir / "gone").known);
}

}  // namespace
}  // namespace ostrel
