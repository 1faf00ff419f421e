#include "platform/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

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

// The names in folder, without those libfuse gives a replaced file that is still open: it removes
// such a name itself once the file is closed, which the kernel tells it only after close returns.
std::string OurNames(const std::string& folder) {
  std::istringstream names(ListFolder(folder));
  std::string ours;
  for (std::string name; names >> name;) {
    if (name.rfind(".fuse_hidden", 0) != 0) ours += (ours.empty() ? "" : " ") + name;
  }
  return ours;
}

// Every item of folder with what it is and holds: "name: file text; name: folder".
std::string Contents(const std::string& folder) {
  std::istringstream names(OurNames(folder));
  std::string contents;
  for (std::string name; names >> name;) {
    contents +=
        (contents.empty() ? "" : "; ") + name + ": " + test::DescribePath(folder + "/" + name);
  }
  return contents;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One call of the code under test in a child process, with the fault shim letting another
// program meddle with the item at at, once, at the moment when: see tests/support/fault_shim.cpp.
struct Meddled {
  const char* call;  // "copy" (from folder to folder/temp), "rename" or "move"
  const char* from;
  const char* to;
  const char* staging;
  const char* at;
  const char* when;
  const char* what;
  const char* reason;  // what the call must answer
};

int RunMeddled(const std::string& folder, const Meddled& row) {
  return test::RunWithFaultShim(
      "FileOps.DISABLED_MeddledCallChild",
      {"OSTREL_TEST_FOLDER=" + folder, std::string("OSTREL_TEST_CALL=") + row.call,
       std::string("OSTREL_TEST_FROM=") + row.from, std::string("OSTREL_TEST_TO=") + row.to,
       std::string("OSTREL_TEST_STAGING=") + row.staging,
       std::string("OSTREL_TEST_REASON=") + row.reason, std::string("OSTREL_MEDDLE_AT=") + row.at,
       std::string("OSTREL_MEDDLE_WHEN=") + row.when, std::string("OSTREL_MEDDLE_DO=") + row.what});
}

TEST(FileOps, DISABLED_MeddledCallChild) {
  const std::string call = Environment("OSTREL_TEST_CALL");
  const std::string from = Environment("OSTREL_TEST_FROM");
  const std::string to = Environment("OSTREL_TEST_TO");
  const UniqueFd folder = Open(Environment("OSTREL_TEST_FOLDER"));
  PlatformResult result;
  if (call == "copy") {
    const UniqueFd temp = Open(Environment("OSTREL_TEST_FOLDER") + "/temp");
    result = CopyFileAt(folder.Get(), from, temp.Get(), to);
  } else if (call == "move") {
    result = MoveNoReplaceAt(folder.Get(), from, to, Environment("OSTREL_TEST_STAGING"));
  } else {
    result = RenameNoReplaceAt(folder.Get(), from, folder.Get(), to);
  }
  EXPECT_EQ(Reason(result), Environment("OSTREL_TEST_REASON"));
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
  EXPECT_EQ(OurNames(at("temp")), "img002.jpg img003.jpg");  // no temporary left behind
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
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Row {
    const char* source;
    const char* reason;
  };
  std::vector<Row> rows = {
      {"pipe", "通常のファイルではありません (パイプやデバイスは開きません)"},
      {"socket", "通常のファイルではありません (パイプやデバイスは開きません)"},
      {"folder", "フォルダです"},
      {"dangling", "シンボリックリンクです (リンクはたどりません)"},
      {"link", "シンボリックリンクです (リンクはたどりません)"},
      {"missing", "ファイルが見つかりません"},
  };
  // A terminal device, which opening could make the batch's controlling terminal: only where
  // device nodes may be made.
  if (::mknod((dir / "tty").c_str(), S_IFCHR | 0600, makedev(5, 0)) == 0) {
    rows.push_back({"tty", "通常のファイルではありません (パイプやデバイスは開きません)"});
  }
  const UniqueFd folder = Open(dir.Path());
  const UniqueFd temp = Open(dir / "temp");
  for (const auto& row : rows) {
    EXPECT_EQ(Reason(CopyFileAt(folder.Get(), row.source, temp.Get(), "out")), row.reason)
        << row.source;
  }
  EXPECT_TRUE(writer.StillBlocked());
  ::close(listening);
  EXPECT_EQ(ListFolder(dir / "temp"), "");
}

// Another program swaps a FIFO in under the source's name right after the copy looked at it:
// what is opened for reading is the file looked at, and the writer waiting on the FIFO stays
// blocked.
TEST(CopyFile, AFifoSwappedInAfterTheLookIsNeverOpened) {
  TempDir dir;
  dir.MakeFile("photo.jpg", "photo");
  dir.MakeFolder("temp");
  test::BlockedFifoWriter writer(dir / "pipe");
  EXPECT_EQ(RunMeddled(dir.Path(), {"copy", "photo.jpg", "copy.jpg", "", "photo.jpg", "look",
                                    "swap:pipe", "ok"}),
            0);
  EXPECT_TRUE(writer.StillBlocked());
  EXPECT_EQ(test::DescribePath(dir / "photo.jpg"), "fifo");  // the swap did happen
  EXPECT_EQ(Contents(dir / "temp"), "copy.jpg: file photo");
}

// A copy is owned by whoever makes it: a set-user-ID or set-group-ID bit kept would let others run
// it as them. The other bits, the sticky one too, are kept as cp -p keeps them.
TEST(CopyFile, NeverKeepsSetUserIdOrSetGroupId) {
  TempDir dir;
  dir.MakeFolder("temp");
  const struct {
    mode_t source;
    mode_t copy;
  } rows[] = {{06755, 0755}, {04700, 0700}, {02750, 0750}, {01644, 01644}, {0640, 0640}};
  const UniqueFd folder = Open(dir.Path());
  const UniqueFd temp = Open(dir / "temp");
  for (const auto& row : rows) {
    const std::string name = "prog" + std::to_string(row.source);
    dir.MakeFile(name, "#!/bin/sh\n");
    ASSERT_EQ(::chmod((dir / name).c_str(), row.source), 0);
    ASSERT_EQ(Stat(dir / name).st_mode & 07777, row.source) << name;
    EXPECT_EQ(Reason(CopyFileAt(folder.Get(), name, temp.Get(), name)), "ok");
    EXPECT_EQ(Stat(dir / ("temp/" + name)).st_mode & 07777, row.copy) << name;
  }
}

// Where the volume has no unnamed files (FAT), the copy is written under the staging name it is
// given, one its caller can derive again after a crash; a staging name already taken is left
// alone, and the copy is not made.
TEST(CopyFile, IsWrittenUnderTheStagingNameWhereThereAreNoUnnamedFiles) {
  TempDir dir;
  dir.MakeFolder("fat");
  const std::string fat = dir / "fat";
  OSTREL_EXPECT_ON_FAT(dir / "fat.img", fat, [&] {
    test::WriteFile(fat + "/img001.jpg", std::string(200000, 'p'));
    ASSERT_EQ(::mkdir((fat + "/temp").c_str(), 0755), 0);
    test::WriteFile(fat + "/temp/.ostrel-00000000000000ab-2.tmp", "earlier");
    const UniqueFd folder = Open(fat);
    const UniqueFd temp = Open(fat + "/temp");
    std::string whileWriting;
    CopyControl control;
    control.staging = ".ostrel-00000000000000ab-1.tmp";
    control.onBytes = [&](std::uint64_t) { whileWriting = ListFolder(fat + "/temp"); };
    EXPECT_EQ(Reason(CopyFileAt(folder.Get(), "img001.jpg", temp.Get(), "img002.jpg", control)),
              "ok");
    EXPECT_EQ(whileWriting, ".ostrel-00000000000000ab-1.tmp .ostrel-00000000000000ab-2.tmp");

    control.staging = ".ostrel-00000000000000ab-2.tmp";
    control.onBytes = nullptr;
    EXPECT_EQ(Reason(CopyFileAt(folder.Get(), "img001.jpg", temp.Get(), "img003.jpg", control)),
              "同じ名前の項目がすでにあります");
    EXPECT_EQ(Contents(fat + "/temp"),
              ".ostrel-00000000000000ab-2.tmp: file earlier; img002.jpg: big");
  });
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

// FAT through fusefat has neither RENAME_NOREPLACE nor links, and no letter case of its own: the
// renames take the placeholder way, and a case change goes through the staging name given. (Its
// folders are empty: fusefat loses a renamed folder's contents, whoever renames it.)
TEST(RenameNoReplace, RenamesButNeverReplacesOnAFatVolume) {
  TempDir dir;
  dir.MakeFolder("fat");
  const std::string fat = dir / "fat";
  OSTREL_EXPECT_ON_FAT(dir / "fat.img", fat, [&] {
    test::WriteFile(fat + "/a.txt", "a");
    test::WriteFile(fat + "/b.txt", "b");
    test::WriteFile(fat + "/IMG.JPG", "photo");
    test::WriteFile(fat + "/Mixed.Txt", "mixed");
    test::WriteFile(fat + "/.ostrel-00000000000000ab-2.tmp", "earlier");
    for (const char* folderName : {"/D1", "/D2", "/Holiday"}) {
      ASSERT_EQ(::mkdir((fat + folderName).c_str(), 0755), 0);
    }
    const UniqueFd folder = Open(fat);
    const struct {
      bool move;
      const char* from;
      const char* to;
      const char* staging;
      const char* reason;
    } rows[] = {
        {false, "a.txt", "c.txt", "", "ok"},
        {false, "D1", "D3", "", "ok"},
        {false, "c.txt", "b.txt", "", "同じ名前の項目がすでにあります"},
        {false, "c.txt", "D2", "", "同じ名前の項目がすでにあります"},
        {false, "D3", "D2", "", "同じ名前の項目がすでにあります"},
        {false, "D3", "b.txt", "", "同じ名前の項目がすでにあります"},
        {true, "IMG.JPG", "img.jpg", ".ostrel-00000000000000ab-1.tmp", "ok"},
        {true, "Holiday", "HOLIDAY", ".ostrel-00000000000000ab-3.tmp", "ok"},
        {true, "Mixed.Txt", "mixed.txt", ".ostrel-00000000000000ab-2.tmp",
         "同じ名前の項目がすでにあります"},
    };
    for (const auto& row : rows) {
      const PlatformResult result =
          row.move ? MoveNoReplaceAt(folder.Get(), row.from, row.to, row.staging)
                   : RenameNoReplaceAt(folder.Get(), row.from, folder.Get(), row.to);
      EXPECT_EQ(Reason(result), row.reason) << row.from << " -> " << row.to;
    }
    EXPECT_EQ(Contents(fat),
              ".ostrel-00000000000000ab-2.tmp: file earlier; D2: folder; D3: folder; HOLIDAY: "
              "folder; Mixed.Txt: file mixed; b.txt: file b; c.txt: file a; img.jpg: file photo");
  });
}

// Each placeholder is told before it is made, under a name free an instant ago, and once made, as
// made (an empty file); a name already taken, even by the item's own other spelling, is told
// nothing and makes nothing; a placeholder that cannot be recorded is not made, and the rename
// fails with the record's error. Where the volume refuses to replace by itself, nothing is ever
// told.
TEST(RenameNoReplace, TellsOfEachPlaceholderBeforeAndOnceMadeOnAFatVolume) {
  std::string told;
  bool refuse = false;
  PlaceholderNotes notes;
  notes.before = [&](const std::string& name) {
    told += "before " + name + "; ";
    errno = ENOSPC;
    return !refuse;
  };
  notes.made = [&](const std::string& name, const ItemStamp& made, mode_t mode) {
    told +=
        "made " + name + (made.known && made.size == 0 && S_ISREG(mode) ? " empty" : " ?") + "; ";
  };
  const struct {
    bool move;
    bool refuse;
    const char* from;
    const char* to;
    const char* reason;
    const char* told;
  } rows[] = {
      {false, false, "a.txt", "c.txt", "ok", "before c.txt; made c.txt empty; "},
      {false, false, "c.txt", "b.txt", "同じ名前の項目がすでにあります", ""},
      {true, false, "IMG.JPG", "img.jpg", "ok",
       "before ~STAGE.TMP; made ~STAGE.TMP empty; before img.jpg; made img.jpg empty; "},
      {false, true, "b.txt", "d.txt", "ディスクがいっぱいです", "before d.txt; "},
  };
  TempDir dir;
  dir.MakeFolder("fat");
  const std::string fat = dir / "fat";
  OSTREL_EXPECT_ON_FAT(dir / "fat.img", fat, [&] {
    test::WriteFile(fat + "/a.txt", "a");
    test::WriteFile(fat + "/b.txt", "b");
    test::WriteFile(fat + "/IMG.JPG", "photo");
    const UniqueFd folder = Open(fat);
    for (const auto& row : rows) {
      told.clear();
      refuse = row.refuse;
      const PlatformResult result =
          row.move ? MoveNoReplaceAt(folder.Get(), row.from, row.to, "~STAGE.TMP", &notes)
                   : RenameNoReplaceAt(folder.Get(), row.from, folder.Get(), row.to, &notes);
      EXPECT_EQ(Reason(result), row.reason) << row.from << " -> " << row.to;
      EXPECT_EQ(told, row.told) << row.from << " -> " << row.to;
    }
    EXPECT_EQ(Contents(fat), "b.txt: file b; c.txt: file a; img.jpg: file photo");
  });

  TempDir plain;
  plain.MakeFile("a.txt", "a");
  told.clear();
  const UniqueFd folder = Open(plain.Path());
  EXPECT_EQ(Reason(RenameNoReplaceAt(folder.Get(), "a.txt", folder.Get(), "b.txt", &notes)), "ok");
  EXPECT_EQ(told, "");
}

// Another program takes the target's name in the middle of a rename on FAT: its item is never
// replaced unawares. It renames its own file over our placeholder (the name is then its, and
// the rename fails; in the middle of a case change the item can go neither on nor back, and stays
// under the staging name, which is said); or it writes into our placeholder just before the rename
// replaces it (the item goes back and the rename fails; what it wrote is lost, the one thing no
// rename without RENAME_NOREPLACE can prevent).
TEST(RenameNoReplace, AnotherProgramsItemIsNeverTakenForOursOnAFatVolume) {
  const Meddled rows[] = {
      {"rename", "a.txt", "b.txt", "", "b.txt", "create", "swap:theirs.txt",
       "同じ名前の項目がすでにあります"},
      {"rename", "a.txt", "b.txt", "", "b.txt", "rename", "write:theirs",
       "処理中に別の項目に置き換えられました"},
      {"move", "A.TXT", "a.txt", ".ostrel-00000000000000ab-1.tmp", "a.txt", "create",
       "swap:theirs.txt",
       "同じ名前の項目がすでにあります (いまの名前は .ostrel-00000000000000ab-1.tmp)"},
  };
  const char* const left[] = {
      "a.txt: file a; b.txt: file theirs",
      "a.txt: file a; theirs.txt: file theirs",
      ".ostrel-00000000000000ab-1.tmp: file a; a.txt: file theirs",
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    TempDir dir;
    dir.MakeFolder("fat");
    const std::string fat = dir / "fat";
    OSTREL_EXPECT_ON_FAT(dir / "fat.img", fat, [&] {
      test::WriteFile(fat + "/" + (rows[i].call == std::string("move") ? "A.TXT" : "a.txt"), "a");
      test::WriteFile(fat + "/theirs.txt", "theirs");
      EXPECT_EQ(RunMeddled(fat, rows[i]), 0) << rows[i].when;
      EXPECT_EQ(Contents(fat), left[i]) << rows[i].when;
    });
  }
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
