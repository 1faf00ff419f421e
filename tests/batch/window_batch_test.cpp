/*
 * Exercises the window batch operations against real folders through a FakeWindow: FileAllRead
 * refills the item list by mode, NumberChange copies selected items with a renumbered name into a
 * temp subfolder, and LowerChange and UpperChange rename selected items in place. Each batch
 * refreshes the lists and then raises one Exception listing items that failed on disk, which
 * RunBatch turns into a comparable string. The BatchFaults cases provoke real failures on small
 * tmpfs and FAT mounts, with other users, immutable files and a syscall fault shim. The shim cases
 * pair a DISABLED child test with a parent that reruns it under injected faults.
 */
#include "batch/window_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sstream>

#include "base/errors.h"
#include "fake_window.h"
#include "support/faults.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::FakeWindow;
using test::ListFolder;
using test::ReadFile;
using test::TempDir;
using testing::ThrowsMessage;
using Names = std::vector<std::string>;

// The message a batch raises when items failed on disk, or "" when it raised nothing.
template <typename Batch>
std::string RunBatch(Batch batch, FakeWindow& window) {
  // Only Exception and its subclasses are caught, so any other throw escapes and fails the calling
  // test.
  try {
    batch(window);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// Items are created out of order on purpose: the listing must come back sorted by name, not in
// creation order.
TEST(ItemListing, FileModeListsFilesFolderModeListsSubFolders) {
  TempDir dir;
  dir.MakeFile("b.txt");
  dir.MakeFile("a.txt");
  dir.MakeFolder("sub");
  dir.MakeFolder(".hidden");
  FakeWindow window(dir.Path(), ListMode::File);
  // In file mode the sub and .hidden folders are left out of the list.
  EXPECT_EQ(window.files.Names(), (Names{"a.txt", "b.txt"}));
  window.mode = ListMode::Folder;
  FileAllRead(window);
  EXPECT_EQ(window.files.Names(), (Names{".hidden", "sub"}));  // hidden folders too, no "." ".."
  window.mode = ListMode::Unselected;                          // no selection yet: files
  FileAllRead(window);
  EXPECT_EQ(window.files.Names(), (Names{"a.txt", "b.txt"}));
}

TEST(ItemListing, FolderModeOnAFolderWithoutSubFoldersOrOnAMissingOne) {
  TempDir dir;
  dir.MakeFile("a.txt");
  FakeWindow window(dir.Path(), ListMode::Folder);
  // Folder mode on a folder with only a file lists nothing.
  EXPECT_EQ(window.files.Names(), Names{});
  // Pointing the window at a folder that does not exist and seeding a stale entry shows that a
  // refill replaces the list rather than appending to it, and that a missing folder gives an empty
  // list instead of an error.
  window.folders.folder = dir / "gone";
  window.files.Add("stale");
  FileAllRead(window);
  EXPECT_EQ(window.files.Names(), Names{});
}

TEST(NumberChange, NothingSelectedStillMakesTempAndRefreshes) {
  TempDir dir;
  dir.MakeFile("img001.jpg");
  FakeWindow window(dir.Path());
  const int before = window.files.refreshes;
  EXPECT_EQ(RunBatch(NumberChange, window), "");
  // Even with no selection the batch creates temp, and leaves it empty.
  EXPECT_EQ(ListFolder(dir.Path()), "img001.jpg temp");
  EXPECT_EQ(ListFolder(dir / "temp"), "");
  EXPECT_EQ(window.folders.refreshes, 1);
  EXPECT_EQ(window.files.refreshes, before + 2);  // the batch's own refill, then the folder list's
}

TEST(NumberChange, CopiesRenumberedFilesAndSkipsNamesWithoutTheNumber) {
  TempDir dir;
  dir.MakeFile("a09.txt", "first");
  dir.MakeFile("a9.txt", "second");  // also becomes a10.txt, and comes later in the list
  dir.MakeFile("img001.jpg", "photo");
  dir.MakeFile("readme.txt", "text");
  dir.MakeFile("unselected7.txt", "x");
  FakeWindow window(dir.Path());
  // unselected7.txt stays out of the selection, and readme.txt has no digits, so neither may
  // appear in temp.
  window.files.Select({"a09.txt", "a9.txt", "img001.jpg", "readme.txt"});
  // Both would become a10.txt: neither is copied, rather than one silently replacing the other.
  EXPECT_EQ(RunBatch(NumberChange, window),
            "2 個の項目を変換できませんでした\n"
            "a09.txt → temp/a10.txt: ほかの項目と同じ新しい名前になります\n"
            "a9.txt → temp/a10.txt: ほかの項目と同じ新しい名前になります");
  // With the default step, img001.jpg becomes img002.jpg and keeps its three-digit padding.
  // a09.txt would become a10.txt.
  EXPECT_EQ(ListFolder(dir / "temp"), "img002.jpg");
  EXPECT_EQ(ReadFile(dir / "temp/img002.jpg"), "photo");
  // The batch only copies: every source stays in place under its old name.
  EXPECT_EQ(ListFolder(dir.Path()), "a09.txt a9.txt img001.jpg readme.txt temp unselected7.txt");
}

TEST(NumberChange, AmountZeroCopiesUnderTheSameNameAndAgainReplacesNothing) {
  TempDir dir;
  dir.MakeFile("img001.jpg", "v1");
  dir.MakeFile("a00000000000000001.txt", "long");
  FakeWindow window(dir.Path());
  // A step of 0 leaves each number's value unchanged.
  window.amount = "0";
  window.files.Select({"img001.jpg", "a00000000000000001.txt"});
  EXPECT_EQ(RunBatch(NumberChange, window), "");
  // The zero-padded 17-digit run comes out as a1.txt, while img001.jpg keeps its padding.
  EXPECT_EQ(ListFolder(dir / "temp"), "a1.txt img001.jpg");

  // Changing the source and running again checks that the earlier copy is refused rather than
  // overwritten: temp still holds "v1".
  test::WriteFile(dir / "img001.jpg", "v2");
  window.files.Select({"img001.jpg"});
  EXPECT_EQ(RunBatch(NumberChange, window),
            "1 個の項目を変換できませんでした\n"
            "img001.jpg → temp/img001.jpg: 同じ名前の項目がすでにあります");
  EXPECT_EQ(ReadFile(dir / "temp/img001.jpg"), "v1");
}

TEST(NumberChange, ARuleErrorStopsTheRunKeepingEarlierCopiesWithoutRefresh) {
  TempDir dir;
  dir.MakeFile("a1.txt");
  dir.MakeFile("b20041231235959.txt");
  dir.MakeFile("c1.txt");
  FakeWindow window(dir.Path());
  // The rule rejects the digit run in the middle item. The error names it and counts the one item
  // after it as unprocessed.
  window.files.Select({"a1.txt", "b20041231235959.txt", "c1.txt"});
  const int before = window.files.refreshes;
  EXPECT_EQ(RunBatch(NumberChange, window),
            "'20041231235959' は整数ではありません\nあとの 1 個の項目は処理していません");
  // The copy made before the error, a1.txt to a2.txt, is kept.
  EXPECT_EQ(ListFolder(dir / "temp"), "a2.txt");
  // Neither list is refreshed when a rule error ends the run, unlike a run that only had disk
  // failures.
  EXPECT_EQ(window.files.refreshes, before);
  EXPECT_EQ(window.folders.refreshes, 0);

  // A position of 0 reaches the rule as index -1. The first item fails, so both later items are
  // counted as unprocessed.
  window.position = "0";
  // The rule's own kind, for the same error box.
  EXPECT_THAT(
      [&] { NumberChange(window); },
      ThrowsMessage<EStringListError>(
          "リストのインデックスが範囲を超えています (-1)\nあとの 2 個の項目は処理していません"));
}

TEST(NumberChange, ARuleErrorStillTellsOfItemsThatFailedBeforeIt) {
  TempDir dir;
  dir.MakeFile("a1.txt");
  dir.MakeFile("b20041231235959.txt");
  // Here the earlier item fails on disk and the next one hits a rule error. The report gives the
  // rule message first, then the disk failures collected before it.
  dir.MakeFolder("temp/a2.txt");  // a folder where the copy must go: it cannot replace it
  FakeWindow window(dir.Path());
  window.files.Select({"a1.txt", "b20041231235959.txt"});
  EXPECT_EQ(RunBatch(NumberChange, window),
            "'20041231235959' は整数ではありません\n"
            "1 個の項目を変換できませんでした\n"
            "a1.txt → temp/a2.txt: 同じ名前の項目がすでにあります");
  EXPECT_EQ(ListFolder(dir / "temp"), "a2.txt");
  // The blocking folder is left as it was and stays empty.
  EXPECT_EQ(ListFolder(dir / "temp/a2.txt"), "");
}

TEST(NumberChange, FolderModeCreatesEmptyFoldersAndSkipsTemp) {
  TempDir dir;
  dir.MakeFolder("disc1");
  dir.MakeFile("disc1/track01.mp3", "music");
  dir.MakeFolder("disc2");
  dir.MakeFolder("temp");
  FakeWindow window(dir.Path(), ListMode::Folder);
  // temp itself is selected as well. No folder is made for it, so only disc2 and disc3 appear
  // inside it.
  window.files.Select({"disc1", "disc2", "temp"});
  EXPECT_EQ(RunBatch(NumberChange, window), "");
  EXPECT_EQ(ListFolder(dir / "temp"), "disc2 disc3");
  // In folder mode only empty folders are created: disc1's track01.mp3 is not carried into
  // temp/disc2.
  EXPECT_EQ(ListFolder(dir / "temp/disc2"), "");
  // The refreshed folder list still shows the three top-level folders, not temp's contents.
  EXPECT_EQ(window.files.Names(), (Names{"disc1", "disc2", "temp"}));
  // A second run finds its folders already there, and says so.
  window.files.Select({"disc1"});
  EXPECT_EQ(RunBatch(NumberChange, window),
            "1 個の項目を変換できませんでした\n"
            "disc1 → temp/disc2: 同じ名前の項目がすでにあります");
}

TEST(NumberChange, WithoutAModeItCreatesFoldersForFiles) {
  TempDir dir;
  dir.MakeFile("img001.jpg", "photo");
  FakeWindow window(dir.Path(), ListMode::Unselected);
  window.files.Select({"img001.jpg"});
  EXPECT_EQ(RunBatch(NumberChange, window), "");
  // With ListMode::Unselected the renumbered item is made as a folder, even though the source is a
  // file.
  struct stat st {};
  ASSERT_EQ(::stat((dir / "temp/img002.jpg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(CaseChange, RenamesSelectedFilesAndFoldersInPlace) {
  TempDir dir;
  dir.MakeFile("IMG_0001.JPG", "photo");
  dir.MakeFile("already.jpg");
  dir.MakeFile("Keep.TXT");
  dir.MakeFolder("Holiday");
  FakeWindow window(dir.Path());
  window.files.Select({"IMG_0001.JPG", "already.jpg"});
  EXPECT_EQ(RunBatch(LowerChange, window), "");
  // The ListFolder output is in byte order, so uppercase names sort before lowercase ones.
  // Keep.TXT was not selected and keeps its case.
  EXPECT_EQ(ListFolder(dir.Path()), "Holiday Keep.TXT already.jpg img_0001.jpg");
  EXPECT_EQ(ReadFile(dir / "img_0001.jpg"), "photo");
  // The file-mode refill drops the Holiday folder and shows the new lowercase name.
  EXPECT_EQ(window.files.Names(), (Names{"Keep.TXT", "already.jpg", "img_0001.jpg"}));

  // Switching to folder mode and refilling lets UpperChange act on a folder.
  window.mode = ListMode::Folder;
  FileAllRead(window);
  window.files.Select({"Holiday"});
  EXPECT_EQ(RunBatch(UpperChange, window), "");
  EXPECT_EQ(window.files.Names(), Names{"HOLIDAY"});
}

TEST(CaseChange, NeverReplacesAnExistingItemAndSaysSo) {
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  dir.MakeFile("A.JPG", "upper");
  dir.MakeFile("a.jpg", "lower");
  dir.MakeFile("B.JPG", "b");
  FakeWindow window(dir.Path());
  // A.JPG's lowercase name already belongs to a.jpg, so it is skipped. B.JPG is still renamed.
  window.files.Select({"A.JPG", "B.JPG"});
  EXPECT_EQ(RunBatch(LowerChange, window),
            "1 個の項目を変換できませんでした\nA.JPG → a.jpg: 同じ名前の項目がすでにあります");
  EXPECT_EQ(ListFolder(dir.Path()), "A.JPG a.jpg b.jpg");
  EXPECT_EQ(ReadFile(dir / "A.JPG"), "upper");
  EXPECT_EQ(ReadFile(dir / "a.jpg"), "lower");
  // The folder list is refreshed once, before the failure is thrown.
  EXPECT_EQ(window.folders.refreshes, 1);  // refreshed before the report
}

TEST(CaseChange, NothingSelectedStillRefreshes) {
  TempDir dir;
  dir.MakeFile("A.JPG");
  FakeWindow window(dir.Path());
  // With no selection, nothing is renamed but the refresh still happens.
  EXPECT_EQ(RunBatch(UpperChange, window), "");
  EXPECT_EQ(window.folders.refreshes, 1);
  EXPECT_EQ(ListFolder(dir.Path()), "A.JPG");
}

TEST(CaseChange, ShiftJisNamesKeepTheirDoubleByteCharacters) {
  SetActiveCodePage(ShiftJisCodePage());
  TempDir dir;
  const std::string name =
      "\x83\x41"
      "B.TXT";  // ア (trail byte 0x41) then B
  dir.MakeFile(name, "kana");
  FakeWindow window(dir.Path());
  window.files.Select({name});
  // The trail byte equals ASCII 'A', yet the expected name keeps it as it was. Only the
  // single-byte B and the extension are lowered under the Shift JIS code page.
  EXPECT_EQ(RunBatch(LowerChange, window), "");
  EXPECT_EQ(ListFolder(dir.Path()),
            "\x83\x41"
            "b.txt");
}

// Real faults: each leaves the disk as expected and is reported after the refreshes.

TEST(BatchFaults, DiskFullDuringCopiesReportsAndKeepsTheRest) {
  TempDir dir;
  dir.MakeFile("big1.bin", std::string(200000, 'b'));
  dir.MakeFile("small1.bin", "small");
  dir.MakeFolder("temp");
  // The mount holds 64 << 10 = 65536 bytes. The 200000-byte copy cannot fit, while the 5-byte one
  // can.
  OSTREL_EXPECT_ON_TMPFS(dir / "temp", {64 << 10}, [&] {
    FakeWindow window(dir.Path());
    window.files.Select({"big1.bin", "small1.bin"});
    EXPECT_EQ(RunBatch(NumberChange, window),
              "1 個の項目を変換できませんでした\n"
              "big1.bin → temp/big2.bin: ディスクがいっぱいです");
    // The failed copy leaves nothing behind in temp. The later item still succeeds.
    EXPECT_EQ(ListFolder(dir / "temp"), "small2.bin");
    EXPECT_EQ(window.folders.refreshes, 1);
  });
  // After the mount is gone, both sources are checked to be unchanged.
  EXPECT_EQ(ReadFile(dir / "big1.bin"), std::string(200000, 'b'));
  EXPECT_EQ(ReadFile(dir / "small1.bin"), "small");
}

TEST(BatchFaults, FullFolderTableFailsTheTempFolderAndEveryItem) {
  TempDir dir;
  dir.MakeFolder("disk");
  // Only two inodes are allowed. As the expected message shows, none is left for temp, so every
  // item fails because temp is unusable.
  OSTREL_EXPECT_ON_TMPFS(dir / "disk", {.bytes = 64 << 10, .inodes = 2}, [&] {
    test::WriteFile(dir / "disk/a1.txt", "a");
    FakeWindow window(dir / "disk");
    window.files.Select({"a1.txt"});
    EXPECT_EQ(RunBatch(NumberChange, window),
              "1 個の項目を変換できませんでした\n"
              "temp を作れません: ディスクがいっぱいです\n"
              "a1.txt → temp/a2.txt: temp を使えません");
    EXPECT_EQ(ListFolder(dir / "disk"), "a1.txt");
  });
}

TEST(BatchFaults, ReadOnlyFolderRefusesTheCaseChange) {
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  dir.MakeFolder("ro");
  OSTREL_EXPECT_ON_TMPFS(dir / "ro", {64 << 10}, [&] {
    test::WriteFile(dir / "ro/A.TXT", "a");
    // If the mount cannot be remounted read-only, the child skips instead of failing.
    if (!test::RemountReadOnly(dir / "ro")) test::SkipChild("cannot remount read-only");
    FakeWindow window(dir / "ro");
    window.files.Select({"A.TXT"});
    EXPECT_EQ(RunBatch(LowerChange, window),
              "1 個の項目を変換できませんでした\n"
              "A.TXT → a.txt: ファイルへのアクセスが拒否されました");
    EXPECT_EQ(ListFolder(dir / "ro"), "A.TXT");
  });
}

TEST(BatchFaults, OneImmutableItemDoesNotStopTheOthers) {
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  dir.MakeFile("A.TXT", "a");
  dir.MakeFile("B.TXT", "b");
  dir.MakeFile("C.TXT", "c");
  const test::ImmutableItem immutable(dir / "B.TXT");
  // Setting the flag needs privilege the test may lack, so the test skips rather than fails.
  if (!immutable.Set()) GTEST_SKIP() << "chattr +i is not permitted here";
  FakeWindow window(dir.Path());
  window.files.Select({"A.TXT", "B.TXT", "C.TXT"});
  EXPECT_EQ(RunBatch(LowerChange, window),
            "1 個の項目を変換できませんでした\n"
            "B.TXT → b.txt: ファイルへのアクセスが拒否されました");
  // Only B.TXT keeps its old name. The items after it are still processed.
  EXPECT_EQ(ListFolder(dir.Path()), "B.TXT a.txt c.txt");
}

TEST(BatchFaults, PermissionDeniedAsAnotherUser) {
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  dir.MakeFile("IMG1.JPG", "photo");
  // Mode 0755 lets the nobody user enter and read the folder but not write to it.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  test::ChildOptions options;
  options.asNobody = true;
  OSTREL_EXPECT_CHILD(options, [&] {
    // The TempDir's parent may not be reachable by nobody, in which case the child skips.
    if (::access(dir.Path().c_str(), X_OK) != 0) test::SkipChild("fixture not reachable");
    FakeWindow window(dir.Path());
    window.files.Select({"IMG1.JPG"});
    EXPECT_EQ(RunBatch(LowerChange, window),
              "1 個の項目を変換できませんでした\n"
              "IMG1.JPG → img1.jpg: ファイルへのアクセスが拒否されました");
    window.files.Select({"IMG1.JPG"});  // the refill dropped the selection
    // Creating temp is refused, so the single item fails because temp is unusable.
    EXPECT_EQ(RunBatch(NumberChange, window),
              "1 個の項目を変換できませんでした\n"
              "temp を作れません: ファイルへのアクセスが拒否されました\n"
              "IMG1.JPG → temp/IMG2.JPG: temp を使えません");
  });
  // Back as the original user, the folder is checked to be untouched by either batch.
  EXPECT_EQ(ListFolder(dir.Path()), "IMG1.JPG");
}

// FAT compares names without regard to case, so the new name matches the item itself. The expected
// result shows the rename succeeds rather than being refused as a duplicate.
TEST(BatchFaults, CaseOnlyRenamesOnAFatVolume) {
  TempDir dir;
  dir.MakeFolder("fat");
  const std::string fat = dir / "fat";
  OSTREL_EXPECT_ON_FAT(dir / "fat.img", fat, [&] {
    test::WriteFile(fat + "/IMG_0001.JPG", "photo");
    test::WriteFile(fat + "/Mixed.Txt", "text");
    FakeWindow window(fat);
    window.files.Select({"IMG_0001.JPG", "Mixed.Txt"});
    EXPECT_EQ(RunBatch(LowerChange, window), "");
    EXPECT_EQ(window.files.Names(), (Names{"img_0001.jpg", "mixed.txt"}));
    EXPECT_EQ(ReadFile(fat + "/img_0001.jpg"), "photo");
  });
}

// The item vanishes between the listing and its rename: another program removed it.
TEST(BatchFaults, DISABLED_VanishingItemChild) {
  SetActiveCodePage(Utf8CodePage());
  // The folder comes from the parent test through the environment, so this child runs only under
  // the fault shim.
  FakeWindow window(std::getenv("OSTREL_TEST_FOLDER"));
  window.files.Select({"A.TXT", "B.TXT", "C.TXT"});
  // Items are renamed in the folder's own order: whichever came second is the one that vanished.
  const std::string message = RunBatch(LowerChange, window);
  // Which item vanishes is not fixed, but every candidate name is five bytes long. So the message
  // length can be checked before its content.
  ASSERT_EQ(message.size(),
            std::string("1 個の項目を変換できませんでした\nB.TXT → b.txt: ファイルが見つかりません")
                .size());
  // The five bytes after the first newline are the vanished item's name, for example "B.TXT".
  const std::string gone = message.substr(message.find('\n') + 1, 5);
  std::string lowered = gone;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(message, "1 個の項目を変換できませんでした\n" + gone + " → " + lowered +
                         ": ファイルが見つかりません");
  Names left;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    // The comparison works because a std::string compares by content with a C string. The names
    // left are the two lowered items that were not the vanished one.
    if (name != lowered) left.push_back(name);
  }
  EXPECT_EQ(window.files.Names(), left);
}

TEST(BatchFaults, AnItemThatVanishesMidBatchIsReported) {
  TempDir dir;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) dir.MakeFile(name, name);
  // The shim fails the second renameat2 call and removes its item, so one of the three names
  // disappears mid-batch.
  const int status =
      test::RunWithFaultShim("BatchFaults.DISABLED_VanishingItemChild",
                             {"OSTREL_TEST_FOLDER=" + dir.Path(), "OSTREL_FAULT_CALL=renameat2",
                              "OSTREL_FAULT_NTH=2", "OSTREL_FAULT_VANISH=1"});
  EXPECT_EQ(status, 0);
  // Three files were made and one vanished, so two remain.
  EXPECT_EQ(test::Shell("test $(ls '" + dir.Path() + "' | wc -l) -eq 2"), 0);  // one vanished
}

TEST(BatchFaults, DISABLED_FailingCopyChild) {
  FakeWindow window(std::getenv("OSTREL_TEST_FOLDER"));
  window.files.Select({"a1.txt", "b1.txt", "c1.txt"});
  // The second copy in the folder's own order fails; which item that is, the folder decides.
  const std::string message = RunBatch(NumberChange, window);
  // The first character after the newline is the failing item's letter, such as "b" from "b1.txt".
  const std::string failed = message.substr(message.find('\n') + 1, 1);
  EXPECT_EQ(message, "1 個の項目を変換できませんでした\n" + failed + "1.txt → temp/" + failed +
                         "2.txt: I/O エラー (21)");
}

TEST(BatchFaults, AFailingCopyLeavesNoPartialFile) {
  TempDir dir;
  for (const char* name : {"a1.txt", "b1.txt", "c1.txt"}) dir.MakeFile(name, name);
  dir.MakeFolder("temp");
  // FICLONE is refused on ext4 and tmpfs, so every copy goes through copy_file_range.
  const int status = test::RunWithFaultShim(
      "BatchFaults.DISABLED_FailingCopyChild",
      {"OSTREL_TEST_FOLDER=" + dir.Path(), "OSTREL_FAULT_CALL=copy_file_range",
       "OSTREL_FAULT_NTH=2", "OSTREL_FAULT_ERRNO=5"});
  EXPECT_EQ(status, 0);
  // Two whole copies, and nothing of the failed one.
  std::istringstream copies(ListFolder(dir / "temp"));
  int count = 0;
  for (std::string name; copies >> name; ++count) {
    // Each file was written with its own name as content, so for example temp/a2.txt must hold
    // "a1.txt".
    EXPECT_EQ(ReadFile(dir / ("temp/" + name)), name.substr(0, 1) + "1.txt") << name;
  }
  // Three items were selected and one copy failed, so exactly two whole files remain in temp.
  EXPECT_EQ(count, 2);
}

}  // namespace
}  // namespace ostrel
