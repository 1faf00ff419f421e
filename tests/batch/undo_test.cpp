#include "batch/undo.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "base/errors.h"
#include "batch/batch_run.h"
#include "batch/journal.h"
#include "batch/journal_format.h"
#include "platform/drives.h"
#include "platform/folder_handle.h"
#include "support/faults.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempDir;
using testing::ThrowsMessage;

// Every item below folder with its contents and modification time: what "byte for byte" means
// for an undo (a folder's own times change with every entry made in it, and are left out).
std::string Exact(const std::string& folder) {
  std::string out = test::TreeSnapshot(folder);
  std::istringstream names(ListFolder(folder));
  for (std::string name; names >> name;) {
    struct stat st {};
    if (::lstat((folder + "/" + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      out += name + " " + std::to_string(st.st_mtim.tv_sec) + "." +
             std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_mode) + "\n";
    }
  }
  return out;
}

BatchRequest Request(const std::string& folder, BatchOperation operation,
                     std::vector<std::string> names, bool makeFolders = false) {
  BatchRequest request;
  request.folder = folder;
  request.operation = operation;
  request.makeFolders = makeFolders;
  request.positionText = "1";
  request.amountText = "1";
  request.names = std::move(names);
  return request;
}

// Plans, checks, journals and executes, as the window and the command line do.
CheckedBatch Journaled(JournalStore& store, BatchRequest request, ExecuteOptions options = {}) {
  CheckedBatch batch = CheckBatch(PlanBatch(std::move(request)));
  RunBatch(batch, &store, options);
  return batch;
}

struct Fixture {
  TempDir dir;
  std::string folder = dir / "photos";
  JournalStore store{dir / "state"};
  Drives drives{std::make_shared<LinuxVolumeSource>()};
  Fixture() {
    SetActiveCodePage(Utf8CodePage());
    dir.MakeFile("photos/IMG_0001.JPG", "one");
    dir.MakeFile("photos/IMG_0002.JPG", "two");
    dir.MakeFile("photos/Notes.TXT", "notes");
    dir.MakeFolder("photos/Disc1");
    ::chmod((folder + "/IMG_0002.JPG").c_str(), 0640);
  }
};

TEST(Undo, EveryKindOfBatchComesBackByteForByte) {
  struct Case {
    const char* what;
    BatchOperation operation;
    std::vector<std::string> names;
    bool makeFolders;
    bool tempBefore;
  };
  const Case cases[] = {
      {"lower", BatchOperation::Lower, {"IMG_0001.JPG", "IMG_0002.JPG", "Notes.TXT"}, false, false},
      {"upper", BatchOperation::Upper, {"Notes.TXT", "Disc1"}, false, false},
      {"renumber, temp made",
       BatchOperation::Renumber,
       {"IMG_0001.JPG", "IMG_0002.JPG"},
       false,
       false},
      {"renumber into the user's temp", BatchOperation::Renumber, {"IMG_0001.JPG"}, false, true},
      {"renumber folders", BatchOperation::Renumber, {"Disc1"}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    if (c.tempBefore) f.dir.MakeFile("photos/temp/mine.txt", "mine");
    const std::string before = Exact(f.folder);
    const std::string tempBefore = c.tempBefore ? Exact(f.folder + "/temp") : "";
    const CheckedBatch batch =
        Journaled(f.store, Request(f.folder, c.operation, c.names, c.makeFolders));
    EXPECT_NE(Exact(f.folder) + (c.tempBefore ? Exact(f.folder + "/temp") : ""),
              before + tempBefore);

    const UndoOutcome outcome = UndoNewest(f.store, f.drives);
    EXPECT_FALSE(outcome.interrupted);
    EXPECT_EQ(UndoMessage(outcome).text, "");
    EXPECT_EQ(Exact(f.folder), before);
    if (c.tempBefore) {
      EXPECT_EQ(Exact(f.folder + "/temp"), tempBefore);
    }
    EXPECT_FALSE(NewestUndoable(f.store).has_value());
  }
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Rewrites the journal's text: what a hostile or unlucky disk could make of it.
void EditJournal(const std::string& journal, const std::string& from, const std::string& to) {
  std::string text = ReadFile(journal);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  test::WriteFile(journal, text.replace(at, from.size(), to));
}

// A rename is known by the inode the folder's listing gave: an item edited since is still the
// item the batch renamed and gets its old name back, contents as they are now; one renamed since
// is left alone and named.
TEST(Undo, ItemsRenamedSinceAreLeftAloneAndNamed) {
  Fixture f;
  Journaled(f.store, Request(f.folder, BatchOperation::Lower,
                             {"IMG_0001.JPG", "IMG_0002.JPG", "Notes.TXT"}));
  EXPECT_THAT(ReadFile(f.store.History().front().path),
              testing::HasSubstr("step 2 Notes.TXT notes.txt " +
                                 std::to_string(StatOf(f.folder + "/notes.txt").st_ino) + "\n"));
  test::WriteFile(f.folder + "/img_0001.jpg", "edited");
  ASSERT_EQ(::rename((f.folder + "/notes.txt").c_str(), (f.folder + "/moved.txt").c_str()), 0);
  UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).text,
            "1 個の項目は元に戻しませんでした\n"
            "notes.txt → Notes.TXT: 見つかりません (変換の後に名前が変わったか削除されました)");
  EXPECT_EQ(ListFolder(f.folder), "Disc1 IMG_0001.JPG IMG_0002.JPG moved.txt");
  EXPECT_EQ(ReadFile(f.folder + "/IMG_0001.JPG"), "edited");

  Journaled(f.store, Request(f.folder, BatchOperation::Renumber, {"IMG_0002.JPG", "IMG_0001.JPG"}));
  test::WriteFile(f.folder + "/temp/IMG_0003.JPG", "edited copy");
  outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).text,
            "1 個の項目は元に戻しませんでした\n"
            "temp/IMG_0003.JPG: 変換の後に変更されています");
  EXPECT_EQ(ListFolder(f.folder + "/temp"), "IMG_0003.JPG");  // temp stays: it is not empty
}

// An inode number a deleted item gave up is soon given to a new one: an item made after the batch
// is never taken for the one the batch renamed, whatever number it has, even within the second.
TEST(Undo, AnItemMadeAfterTheBatchUnderAReusedInodeIsNotTakenBack) {
  Fixture f;
  Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"IMG_0001.JPG"}));
  const JournalEntry batch = f.store.History().front();
  const std::string renamed = f.folder + "/img_0001.jpg";
  const ino_t old = StatOf(renamed).st_ino;
  ASSERT_EQ(::unlink(renamed.c_str()), 0);
  test::WriteFile(renamed, "a new file");
  // As if the new file had been given the old one's number (ext4 often does just that).
  EditJournal(batch.path, "img_0001.jpg " + std::to_string(old),
              "img_0001.jpg " + std::to_string(StatOf(renamed).st_ino));
  const UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).details,
            "img_0001.jpg → IMG_0001.JPG: 変換の後に変更されています");
  EXPECT_EQ(ReadFile(renamed), "a new file");
}

// A batch killed after k items, its k-th mark lost with it, is taken back completely.
TEST(Undo, ABatchKilledInTheMiddleIsUndoneFromItsJournalAndTheDisk) {
  for (const auto operation : {BatchOperation::Lower, BatchOperation::Renumber}) {
    Fixture f;
    std::vector<std::string> names;
    for (int i = 10; i < 30; ++i) {
      names.push_back("PIC_" + std::to_string(i) + ".JPG");
      f.dir.MakeFile("photos/" + names.back(), "picture " + std::to_string(i));
    }
    const std::string before = Exact(f.folder);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      ExecuteOptions options;
      options.onProgress = [](const BatchProgress& progress) {
        if (progress.done == 7) ::kill(::getpid(), SIGKILL);  // after the 7th, before its mark
      };
      Journaled(f.store, Request(f.folder, operation, names), options);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_NE(Exact(f.folder), before);

    const UndoOutcome outcome = UndoNewest(f.store, f.drives);
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(outcome.items.size(), 7u);
    EXPECT_EQ(
        UndoMessage(outcome).text,
        "この変換は途中で中断されていました。記録と実際の状態から、できるところまで元に戻しました");
    EXPECT_EQ(Exact(f.folder), before);
  }
}

TEST(Undo, NothingToUndoAndAFolderReplacedSinceTouchNothing) {
  Fixture f;
  EXPECT_THROW(UndoNewest(f.store, f.drives), EInOutError);
  Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"Notes.TXT"}));
  ASSERT_EQ(::rename(f.folder.c_str(), (f.dir / "old").c_str()), 0);
  f.dir.MakeFile("photos/notes.txt", "another folder's");
  EXPECT_THAT([&] { UndoNewest(f.store, f.drives); },
              ThrowsMessage<EInOutError>(
                  "フォルダ " + f.folder +
                  " は別のフォルダに置き換えられています。この変換は元に戻せません"));
  EXPECT_EQ(ListFolder(f.folder), "notes.txt");
  EXPECT_EQ(ListFolder(f.dir / "old"), "Disc1 IMG_0001.JPG IMG_0002.JPG notes.txt");
}

// The journal as a crash leaves it: the plan whole, none of the marks that followed it.
void CutAfterThePlan(const std::string& journal) {
  std::string text = ReadFile(journal);
  const std::size_t planned = text.find("\nplanned ");
  ASSERT_NE(planned, std::string::npos);
  text.resize(text.find('\n', planned + 1) + 1);
  test::WriteFile(journal, text);
}

void SetTimes(const std::string& path, const struct stat& from) {
  const struct timespec times[2] = {from.st_atim, from.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(Undo, ACopyThatMayBeTheOnlyOneLeftIsNeverRemoved) {
  Fixture f;
  const std::string notes = ReadFile(f.folder + "/Notes.TXT");
  Journaled(f.store, Request(f.folder, BatchOperation::Renumber, {"IMG_0001.JPG", "IMG_0002.JPG"}));
  // The user checked the copies and deleted one original; the other was edited since.
  ASSERT_EQ(::unlink((f.folder + "/IMG_0001.JPG").c_str()), 0);
  test::WriteFile(f.folder + "/IMG_0002.JPG", "two, edited");
  const UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).text,
            "2 個の項目は元に戻しませんでした\n"
            "temp/IMG_0003.JPG: 元のファイルがないか変更されているので、このコピーは残しました "
            "(唯一の写しかもしれません)\n"
            "temp/IMG_0002.JPG: 元のファイルがないか変更されているので、このコピーは残しました "
            "(唯一の写しかもしれません)");
  EXPECT_EQ(ReadFile(f.folder + "/temp/IMG_0002.JPG"), "one");
  EXPECT_EQ(ReadFile(f.folder + "/temp/IMG_0003.JPG"), "two");
}

// A power cut commits a copy's name before its bytes: temp keeps empty or cut-short copies, with
// or without their marks. Undo recognises them by their source; nothing else in temp goes.
TEST(Undo, CopiesAPowerCutLeftEmptyOrCutShortAreRecognisedAndRemoved) {
  Fixture f;
  const std::string big(20000, 'b');
  test::WriteFile(f.folder + "/IMG_0001.JPG", big);
  const CheckedBatch batch = Journaled(
      f.store, Request(f.folder, BatchOperation::Renumber, {"IMG_0001.JPG", "IMG_0002.JPG"}));
  const std::string temp = f.folder + "/temp";
  const struct stat source = StatOf(f.folder + "/IMG_0001.JPG");
  // One copy empty, the other with a block never written; a staging copy half written.
  ASSERT_EQ(::truncate((temp + "/IMG_0003.JPG").c_str(), 0), 0);
  SetTimes(temp + "/IMG_0003.JPG", StatOf(f.folder + "/IMG_0002.JPG"));
  test::WriteFile(temp + "/IMG_0002.JPG", big.substr(0, 4096) + std::string(4096, '\0'));
  SetTimes(temp + "/IMG_0002.JPG", source);
  test::WriteFile(temp + "/" + StagingName(batch.token, 1), "half");
  test::WriteFile(temp + "/IMG_0009.JPG", "the user's own");
  test::WriteFile(temp + "/IMG_0004.JPG", big.substr(0, 100));  // a user's, made since: newer
  CutAfterThePlan(f.store.History().front().path);

  const UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_TRUE(outcome.interrupted);
  EXPECT_EQ(ListFolder(temp), "IMG_0004.JPG IMG_0009.JPG");
  EXPECT_TRUE(ReadFile(f.folder + "/IMG_0001.JPG") == big);
  EXPECT_EQ(ReadFile(f.folder + "/IMG_0002.JPG"), "two");

  // The same with their marks kept (the journal's volume survived, the photos' did not).
  Fixture g;
  test::WriteFile(g.folder + "/IMG_0001.JPG", big);
  Journaled(g.store, Request(g.folder, BatchOperation::Renumber, {"IMG_0001.JPG"}));
  const struct stat copy = StatOf(g.folder + "/temp/IMG_0002.JPG");
  ASSERT_EQ(::truncate((g.folder + "/temp/IMG_0002.JPG").c_str(), 1000), 0);
  SetTimes(g.folder + "/temp/IMG_0002.JPG", copy);
  const UndoOutcome marked = UndoNewest(g.store, g.drives);
  EXPECT_EQ(UndoMessage(marked).text, "");
  EXPECT_EQ(ListFolder(g.folder), "Disc1 IMG_0001.JPG IMG_0002.JPG Notes.TXT");
}

TEST(Undo, AnItemACrashLeftUnderItsStagingNameIsFoundAndPutBack) {
  Fixture f;
  const std::string before = Exact(f.folder);
  const CheckedBatch batch =
      Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"IMG_0001.JPG", "Notes.TXT"}));
  // Killed between the two renames of a case change on a volume that ignores case.
  const std::string staging = StagingName(batch.token, 1);
  ASSERT_EQ(::rename((f.folder + "/notes.txt").c_str(), (f.folder + "/" + staging).c_str()), 0);
  CutAfterThePlan(f.store.History().front().path);

  // The next batch's check names it rather than passing it over.
  const CheckedBatch next = CheckBatch(PlanBatch(Request(f.folder, BatchOperation::Upper, {})));
  ASSERT_EQ(next.notes.size(), 1u);
  EXPECT_EQ(next.notes[0],
            staging + ": 中断された変換が残した項目です (ostrel-cli undo で元に戻ります)");

  const UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).details, "");
  EXPECT_EQ(Exact(f.folder), before);
}

// Where renames cannot refuse to replace, a new name is first held by an empty placeholder (mode 0,
// recorded before it is made): a crash before the rename over it leaves the placeholder, the item
// at its old or staging name.
TEST(Undo, AnEmptyPlaceholderACrashLeftAtANewNameGoes) {
  Fixture f;
  const std::string before = Exact(f.folder);
  const CheckedBatch lower =
      Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"IMG_0001.JPG", "Notes.TXT"}));
  // Put back by hand as the crash left them: one item never moved, one under its staging name.
  ASSERT_EQ(::rename((f.folder + "/img_0001.jpg").c_str(), (f.folder + "/IMG_0001.JPG").c_str()),
            0);
  ASSERT_EQ(::rename((f.folder + "/notes.txt").c_str(),
                     (f.folder + "/" + StagingName(lower.token, 1)).c_str()),
            0);
  test::WriteFile(f.folder + "/img_0001.jpg", "");
  test::WriteFile(f.folder + "/notes.txt", "");
  ASSERT_EQ(::chmod((f.folder + "/img_0001.jpg").c_str(), 0), 0);
  ASSERT_EQ(::chmod((f.folder + "/notes.txt").c_str(), 0), 0);
  const std::string journal = f.store.History().front().path;
  CutAfterThePlan(journal);
  test::WriteFile(journal, ReadFile(journal) + FormatPlaceholderMark(0, PlaceholderRole::Target) +
                               FormatPlaceholderMark(1, PlaceholderRole::Target));
  EXPECT_EQ(UndoMessage(UndoNewest(f.store, f.drives)).details, "");
  EXPECT_EQ(Exact(f.folder), before);

  const CheckedBatch copy =
      Journaled(f.store, Request(f.folder, BatchOperation::Renumber, {"IMG_0001.JPG"}));
  ASSERT_EQ(::unlink((f.folder + "/temp/IMG_0002.JPG").c_str()), 0);
  test::WriteFile(f.folder + "/temp/IMG_0002.JPG", "");  // the placeholder, made just now
  test::WriteFile(f.folder + "/temp/" + StagingName(copy.token, 0), "one");
  CutAfterThePlan(f.store.History().front().path);
  EXPECT_EQ(UndoMessage(UndoNewest(f.store, f.drives)).details, "");
  EXPECT_EQ(Exact(f.folder), before);
}

// An undo cut between making its placeholder under an item's old name and renaming the item over
// it (from its staging name) leaves that placeholder: the next undo removes it only when its record
// says it is the one made, an empty file of mode 0 and, where the record kept it, the very same
// (number and times); anything else is another program's, stays, and is named.
TEST(Undo, APlaceholderUnderAnOldNameGoesOnlyWhenItsRecordSaysItIsTheOneMade) {
  struct Row {
    const char* what;
    bool intended;  // the record made before it: a placeholder is to be made under the name
    bool made;      // the record made after: as made
    mode_t mode;
    const char* contents;
    bool replaced;  // another empty file of mode 0 took the name after it was recorded as made
    bool removed;
  };
  const Row rows[] = {
      {"recorded, and as made", true, true, 0, "", false, true},
      {"recorded, cut before it was recorded as made", true, false, 0, "", false, true},
      {"not recorded: the user's own", false, false, 0, "", false, false},
      {"recorded, but a file with permissions", true, false, 0644, "", false, false},
      {"recorded as made, another file since", true, true, 0, "", true, false},
      {"recorded as made, written into since", true, true, 0, "theirs", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fixture f;
    const std::string before = Exact(f.folder);
    const CheckedBatch lower =
        Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"Notes.TXT"}));
    const std::string journal = f.store.History().front().path;
    const std::string staging = StagingName(lower.token, 0);
    const std::string old = f.folder + "/Notes.TXT";
    // The undo had moved the item to its staging name and made the placeholder when it was cut.
    ASSERT_EQ(::rename((f.folder + "/notes.txt").c_str(), (f.folder + "/" + staging).c_str()), 0);
    std::string marks = FormatUndoBegunMark(1700000000);
    if (row.intended) marks += FormatPlaceholderMark(0, PlaceholderRole::Source);
    test::WriteFile(old, "");
    ASSERT_EQ(::chmod(old.c_str(), row.mode), 0);
    if (row.made) {
      marks += FormatPlaceholderMadeMark(0, PlaceholderRole::Source, StatOf(old).st_mode,
                                         StampAt(AT_FDCWD, old));
    }
    if (row.replaced) {
      test::WriteFile(old + ".new", "");
      ASSERT_EQ(::chmod((old + ".new").c_str(), 0), 0);
      ASSERT_EQ(::rename((old + ".new").c_str(), old.c_str()), 0);
    }
    if (*row.contents) {
      ASSERT_EQ(::chmod(old.c_str(), 0600), 0);
      test::WriteFile(old, row.contents);
      ASSERT_EQ(::chmod(old.c_str(), 0), 0);
    }
    test::WriteFile(journal, ReadFile(journal) + marks);
    const std::string found = Exact(f.folder);

    const UndoOutcome outcome = UndoNewest(f.store, f.drives);
    if (row.removed) {
      EXPECT_EQ(UndoMessage(outcome).details, "");
      EXPECT_EQ(Exact(f.folder), before);
    } else {
      EXPECT_EQ(UndoMessage(outcome).details,
                staging + " → Notes.TXT: 元の名前の項目がすでにあります");
      EXPECT_EQ(Exact(f.folder), found);
    }
  }
}

// A cut can lose an item the volume was renaming: fusefat erases the old entry of a renamed file
// before it writes the new one, so that a stick pulled out in between leaves the file under no
// name at all. The user can also move or replace an item after a cut. Marks or not, an undo never
// passes over such an item in silence: it names it, and fails.
TEST(Undo, AnItemUnderNoneOfItsNamesOrAnotherUnderItsNewNameIsNamedEvenWithoutAMark) {
  enum class Then { Lost, Replaced, NeverMoved };
  struct Row {
    const char* what;
    bool finished;
    Then then;
    const char* told;
  };
  const Row rows[] = {
      {"cut, the item lost", false, Then::Lost,
       "img_0001.jpg → IMG_0001.JPG: 見つかりません "
       "(変換の途中で失われたか、その後に名前が変わったか削除されました)"},
      {"cut, another item under its new name", false, Then::Replaced,
       "img_0001.jpg → IMG_0001.JPG: 変換の後に変更されています"},
      {"ran to its end, its step failed, the item lost", true, Then::Lost,
       "img_0001.jpg → IMG_0001.JPG: 見つかりません "
       "(変換の途中で失われたか、その後に名前が変わったか削除されました)"},
      {"cut before it reached the item", false, Then::NeverMoved, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fixture f;
    Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"IMG_0001.JPG", "Notes.TXT"}));
    const std::string journal = f.store.History().front().path;
    const std::string renamed = f.folder + "/img_0001.jpg";
    // No mark tells of the item's step: cut before it was written, or the step failed.
    CutAfterThePlan(journal);
    if (row.finished) {
      test::WriteFile(journal, ReadFile(journal) + "done 1 -\n" + FormatFinishedMark());
    }
    switch (row.then) {
      case Then::Lost: ASSERT_EQ(::unlink(renamed.c_str()), 0); break;
      case Then::Replaced:
        test::WriteFile(renamed + ".new", "another");
        ASSERT_EQ(::rename((renamed + ".new").c_str(), renamed.c_str()), 0);
        break;
      case Then::NeverMoved:
        ASSERT_EQ(::rename(renamed.c_str(), (f.folder + "/IMG_0001.JPG").c_str()), 0);
        break;
    }
    const UndoOutcome outcome = UndoNewest(f.store, f.drives);
    EXPECT_EQ(UndoMessage(outcome).details, row.told);
    const bool failed =
        std::any_of(outcome.items.begin(), outcome.items.end(),
                    [](const UndoItem& item) { return item.status == StepStatus::Failed; });
    EXPECT_EQ(failed, *row.told != '\0');
    EXPECT_EQ(ReadFile(f.folder + "/Notes.TXT"), "notes");
  }
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The names of a FAT volume with what each holds, without those libfuse gives a replaced file
// still open: it removes such a name itself once the file is closed, which it learns only after
// the closing program has gone on (or died).
std::string FatContents(const std::string& folder) {
  std::istringstream names(ListFolder(folder));
  std::string contents;
  for (std::string name; names >> name;) {
    if (name.rfind(".fuse_hidden", 0) == 0) continue;
    contents +=
        (contents.empty() ? "" : "; ") + name + ": " + test::DescribePath(folder + "/" + name);
  }
  return contents;
}

// The batch, or its undo, killed by the fault shim right after it made a placeholder under the
// step's name the role tells (OSTREL_MEDDLE_WHEN=create, OSTREL_MEDDLE_DO=kill): the name is
// known here only once the batch has its token.
TEST(Undo, DISABLED_CutAtAPlaceholderChild) {
  SetActiveCodePage(Utf8CodePage());
  JournalStore store(Environment("OSTREL_TEST_STATE"));
  const std::string role = Environment("OSTREL_TEST_ROLE");
  if (Environment("OSTREL_TEST_WHO") == "batch") {
    CheckedBatch batch = CheckBatch(PlanBatch(
        Request(Environment("OSTREL_TEST_FOLDER"), BatchOperation::Upper, {"Img1685.Jpg"})));
    ASSERT_TRUE(batch.fusefat);
    const std::string at =
        role == "target" ? "IMG1685.JPG" : StagingName(batch.token, 0, batch.fusefat);
    ::setenv("OSTREL_MEDDLE_AT", at.c_str(), 1);
    RunBatch(batch, &store);
  } else {
    const auto newest = NewestUndoable(store);
    ASSERT_TRUE(newest);
    const std::string at = role == "source" ? "Img1685.Jpg" : StagingName(newest->token, 0, true);
    ::setenv("OSTREL_MEDDLE_AT", at.c_str(), 1);
    const Drives drives{std::make_shared<LinuxVolumeSource>()};
    UndoNewest(store, drives);
  }
  ADD_FAILURE() << "not cut at " << role;
}

// The same on a FAT volume (no RENAME_NOREPLACE, no links: every rename goes over a placeholder),
// cut for real: the batch, or its undo, killed right after it made a placeholder under one of the
// item's names, before it could rename the item over it. The next undo recognises the placeholder
// as its own and finishes the job: every item back under its name, nothing else left, nothing said.
TEST(Undo, CutRightAfterMakingAPlaceholderOnAFatVolumeTheNextUndoFinishesTheJob) {
  const struct {
    const char* who;
    const char* role;   // the name the placeholder was made under
    const char* state;  // what the cut left: where the item is, and the placeholder
  } rows[] = {
      {"batch", "staging", "Img1685.Jpg: file photo; OTHER.TXT: file other; STAGING: file "},
      {"batch", "target", "IMG1685.JPG: file ; OTHER.TXT: file other; STAGING: file photo"},
      {"undo", "staging", "IMG1685.JPG: file photo; OTHER.TXT: file other; STAGING: file "},
      {"undo", "source", "Img1685.Jpg: file ; OTHER.TXT: file other; STAGING: file photo"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.who) + " cut at its placeholder under the " + row.role + " name");
    TempDir dir;
    dir.MakeFolder("fat");
    const std::string fat = dir / "fat";
    const std::string state = dir / "state";
    OSTREL_EXPECT_ON_FAT(dir / "fat.img", fat, [&] {
      SetActiveCodePage(Utf8CodePage());
      test::WriteFile(fat + "/Img1685.Jpg", "photo");
      test::WriteFile(fat + "/OTHER.TXT", "other");
      const std::string before = FatContents(fat);
      JournalStore store(state);
      const Drives drives{std::make_shared<LinuxVolumeSource>()};
      if (row.who == std::string("undo")) {
        Journaled(store, Request(fat, BatchOperation::Upper, {"Img1685.Jpg"}));
      }
      EXPECT_NE(test::RunWithFaultShim("Undo.DISABLED_CutAtAPlaceholderChild",
                                       {"OSTREL_TEST_STATE=" + state, "OSTREL_TEST_FOLDER=" + fat,
                                        std::string("OSTREL_TEST_WHO=") + row.who,
                                        std::string("OSTREL_TEST_ROLE=") + row.role,
                                        "OSTREL_MEDDLE_WHEN=create", "OSTREL_MEDDLE_DO=kill"}),
                0);
      const auto batch = NewestUndoable(store);
      ASSERT_TRUE(batch);
      std::string left = FatContents(fat);
      const std::string staging = StagingName(batch->token, 0, true);
      if (const std::size_t at = left.find(staging); at != std::string::npos) {
        left.replace(at, staging.size(), "STAGING");
      }
      EXPECT_EQ(left, row.state);

      const UndoOutcome outcome = UndoNewest(store, drives);
      EXPECT_EQ(UndoMessage(outcome).details, "");
      EXPECT_EQ(FatContents(fat), before);
    });
  }
}

// fusefat, like a stick plugged in again, numbers every item anew: the folder and its items are
// then known by their names, sizes and times.
class FatLikeVolumes : public VolumeSource {
public:
  std::vector<Volume> Volumes() const override {
    Volume root;
    root.mountPoint = "/";
    root.fsType = "vfat";
    return {root};
  }
};

TEST(Undo, OnVolumesWhoseInodeNumbersDoNotLastItemsAreKnownByNameAndSize) {
  Fixture f;
  const Drives fat(std::make_shared<FatLikeVolumes>());
  const std::string before = test::TreeSnapshot(f.folder);
  // On such a volume the listing's inode numbers are not trusted: each item is asked about.
  CheckedBatch batch = CheckBatch(
      PlanBatch(Request(f.folder, BatchOperation::Upper, {"Notes.TXT", "IMG_0001.JPG"})));
  batch.listedInodes.clear();
  RunBatch(batch, &f.store);
  ASSERT_EQ(ListFolder(f.folder), "Disc1 IMG_0001.JPG IMG_0002.JPG NOTES.TXT");
  CutAfterThePlan(f.store.History().front().path);  // the marks were lost too
  // Remounted: the same folder and items, every inode number new.
  ASSERT_EQ(test::Shell("cd '" + f.dir.Path() + "' && cp -a photos again && rm -r photos && " +
                        "mv again photos"),
            0);
  // And fusefat gives a renamed file the time of its rename.
  ASSERT_EQ(test::Shell("touch '" + f.folder + "/NOTES.TXT'"), 0);
  const UndoOutcome outcome = UndoNewest(f.store, fat);
  EXPECT_EQ(UndoMessage(outcome).details, "");
  EXPECT_EQ(test::TreeSnapshot(f.folder), before);
}

TEST(Undo, RunAgainAfterACutUndoItCountsWhatIsBackAsDone) {
  Fixture f;
  const std::string before = Exact(f.folder);
  Journaled(f.store, Request(f.folder, BatchOperation::Lower,
                             {"IMG_0001.JPG", "IMG_0002.JPG", "Notes.TXT"}));
  // The first undo put one item back and was killed.
  ASSERT_EQ(::rename((f.folder + "/img_0002.jpg").c_str(), (f.folder + "/IMG_0002.JPG").c_str()),
            0);
  const std::string journal = f.store.History().front().path;
  test::WriteFile(journal, ReadFile(journal) + FormatUndoBegunMark(1700000000));
  const UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).text, "");
  EXPECT_EQ(outcome.items.size(), 3u);
  for (const auto& item : outcome.items) EXPECT_EQ(item.status, StepStatus::Done) << item.now;
  EXPECT_EQ(Exact(f.folder), before);
}

TEST(Undo, AStoppedBatchIsRecordedAsStoppedWithHowFarItGotAndComesBack) {
  Fixture f;
  const std::string before = Exact(f.folder);
  std::atomic<bool> cancel{false};
  ExecuteOptions options;
  options.cancel = &cancel;
  options.onProgress = [&cancel](const BatchProgress& progress) {
    if (progress.done == 2) cancel = true;
  };
  Journaled(f.store,
            Request(f.folder, BatchOperation::Lower, {"IMG_0001.JPG", "IMG_0002.JPG", "Notes.TXT"}),
            options);
  const auto newest = NewestUndoable(f.store);
  ASSERT_TRUE(newest);
  EXPECT_TRUE(newest->stopped);
  EXPECT_EQ(newest->stoppedDone, 2u);
  EXPECT_EQ(newest->stoppedTotal, 3u);
  EXPECT_THAT(DescribeBatch(*newest), testing::EndsWith(" (中止: 2 / 3 個を処理)"));
  UndoOptions undo;
  std::string told;
  undo.onChosen = [&told](const JournalEntry& batch) { told = DescribeBatch(batch); };
  const UndoOutcome outcome = UndoNewest(f.store, f.drives, undo);
  EXPECT_EQ(told.rfind("#1 大文字→小文字、3 個、" + f.folder + "、", 0), 0u) << told;
  EXPECT_FALSE(outcome.interrupted);
  EXPECT_EQ(outcome.items.size(), 2u);
  EXPECT_EQ(Exact(f.folder), before);
}

TEST(Undo, AHostileJournalIsPassedOverAndNothingOutsideTheFolderIsTouched) {
  Fixture f;
  f.dir.MakeFile("outside.txt", "precious");
  Journaled(f.store, Request(f.folder, BatchOperation::Lower, {"Notes.TXT"}));
  // Planted: a newer journal that would move a file from outside the folder.
  test::WriteFile(f.dir / "state/000002.journal",
                  "ostrel-journal 2\nbatch 2 1700000000 upper 0 0 1 2 0000000000000001 " +
                      f.folder + "\ncount 1\nstep 0 ../outside.txt x -\nplanned 1\n" +
                      "done 0 -\nfinished\n");
  const UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(outcome.batch.number, 1u);
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_THAT(outcome.warnings[0],
              testing::HasSubstr("000002.journal を読めないので飛ばしました: 記録に項目の名前では"
                                 "ないものがあります: ../outside.txt"));
  EXPECT_EQ(ReadFile(f.dir / "outside.txt"), "precious");
  EXPECT_EQ(ListFolder(f.folder), "Disc1 IMG_0001.JPG IMG_0002.JPG Notes.TXT");
}

TEST(Journal, TwoWritersAtOnceKeepItIntactAndItStaysBounded) {
  TempDir dir;
  dir.MakeFile("a/x1.txt", "x");
  dir.MakeFile("b/x1.txt", "x");
  const std::string state = dir / "state";
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      // Each in a folder of its own, both in one journal.
      const std::string folder = dir / (writer == 0 ? "a" : "b");
      JournalStore store(state);
      for (int i = 0; i < 30; ++i) {
        Journaled(store, Request(folder, BatchOperation::Upper, {"x1.txt"}));
        Journaled(store, Request(folder, BatchOperation::Lower, {"X1.TXT"}));
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto history = JournalStore(state).History();
  EXPECT_EQ(history.size(), JournalStore::kMaxBatches);
  std::set<std::uint64_t> numbers;
  for (const auto& entry : history) {
    numbers.insert(entry.number);
    EXPECT_TRUE(entry.finished);
    EXPECT_EQ(entry.stepCount, 1u);
  }
  EXPECT_EQ(numbers.size(), history.size());
  EXPECT_EQ(*numbers.rbegin(), 120u);
  EXPECT_EQ(test::Shell("test $(ls '" + state + "' | wc -l) -eq 51"), 0);  // 50 and the lock

  // A few huge batches are dropped by size, the newest always kept.
  std::vector<std::string> many;
  for (int i = 0; i < 60000; ++i) many.push_back(std::string(50, 'n') + std::to_string(i));
  JournalStore store(state);
  for (int i = 0; i < 3; ++i) {
    CheckedBatch batch = CheckBatch(PlanBatch(Request(dir / "a", BatchOperation::Upper, many)));
    RunRecordedBatch(batch, store.Begin(batch).get());
  }
  EXPECT_EQ(test::Shell("test $(du -sm '" + state + "' | cut -f1) -le 16"), 0);
  const auto kept = store.History();
  EXPECT_EQ(kept.front().stepCount, 60000u);
  EXPECT_LT(kept.size(), JournalStore::kMaxBatches);
}

TEST(Journal, NamesOfEveryByteRoundTrip) {
  for (const std::string& raw :
       {std::string("plain"), std::string("with blank"), std::string("a\\b"),
        std::string("\x01\n\x7f\xff"), std::string()}) {
    EXPECT_EQ(UnescapeField(EscapeField(raw)), raw);
    EXPECT_EQ(EscapeField(raw).find_first_of(" \n"), std::string::npos);
  }
}

}  // namespace
}  // namespace ostrel
