/*
 * Tests the batch journal. Its text format must round-trip through FormatJournal and ParseJournal,
 * and parsing must refuse any record whose names or folder could send an undo outside its folder.
 * Staging names are derived from a batch token and an index. The remaining cases drive
 * JournalStore through real batches: the Store fixture plans a batch in a temporary photos folder,
 * RunBatch writes its journal under state/ostrel, and the tests read it back through History,
 * ReadJournal or the raw file.
 */
#include "batch/journal.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "batch/batch_run.h"
#include "support/environment.h"
#include "support/faults.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::ListFolder;
using test::TempDir;
using testing::HasSubstr;

// Builds an entry with every field set away from its default, so a field the format drops or
// misreads changes the text after a round trip. Names hold a blank, a backslash, a newline, a DEL
// byte and bytes above 0x7f to exercise escaping. The steps mix a full stamp before, a full stamp
// after, no stamp, and an inode-only stamp from ListedStamp.
JournalEntry EveryField() {
  JournalEntry entry;
  entry.number = 42;
  entry.time = 1700000000;
  entry.operation = BatchOperation::Renumber;
  entry.makeFolders = false;
  entry.tempMissing = true;
  entry.tempCreated = true;
  entry.token = 0x0123456789abcdefULL;
  entry.folder = "/home/u/Pictures/with blank/caf\xe9";
  entry.folderIdentity = {2049, 123456, true};
  ItemStamp stamp{77, 20000, 1699999999, 123456789, 1700000001, 5, true};
  entry.steps.push_back({0, "IMG_0001.JPG", "IMG_0002.JPG", {}, true, stamp});
  entry.steps.push_back({3, "a\\b\n\x7f", "x y", stamp, false, {}});
  entry.steps.push_back({7, "\xff\xfe", "\x01", {}, true, {}});
  entry.steps.push_back({9, "Listed", "listed", ListedStamp(4242), false, {}});
  // Placeholders: one recorded and made, one recorded only (cut before it was made, or just after).
  entry.steps[1].placeholders[static_cast<std::size_t>(PlaceholderRole::Staging)] = {true, stamp,
                                                                                     0100000};
  // The Source placeholder is intended with an empty stamp and mode 0, so the round trip must keep
  // an intent that has no made stamp.
  entry.steps[1].placeholders[static_cast<std::size_t>(PlaceholderRole::Source)] = {true, {}, 0};
  // stepCount comes from the steps actually pushed, four here; the parser refuses a journal whose
  // count line and step lines disagree, as the refusal cases below show.
  entry.stepCount = entry.steps.size();
  entry.stopped = entry.finished = true;
  // stoppedDone and stoppedTotal must come back unchanged alongside the stopped and finished flags
  // set just above.
  entry.stoppedDone = 2;
  entry.stoppedTotal = 3;
  entry.undoBegun = true;
  entry.undone = true;
  return entry;
}

// Formatting the parsed entry again must give identical text, which checks every field at once;
// the field checks after it make failures readable and cover the Placeholder accessor.
TEST(JournalFormat, EveryFieldRoundTrips) {
  const JournalEntry entry = EveryField();
  const std::string text = FormatJournal(entry);
  std::string problem;
  const auto read = ParseJournal(text, &problem);
  ASSERT_TRUE(read) << problem;
  EXPECT_EQ(FormatJournal(*read), text);
  EXPECT_EQ(read->folder, entry.folder);
  EXPECT_EQ(read->token, entry.token);
  ASSERT_EQ(read->steps.size(), 4u);
  // The ListedStamp step reads back as known and inodeOnly with inode 4242: a stamp taken from the
  // listing keeps only the inode.
  EXPECT_TRUE(read->steps[3].before.known && read->steps[3].before.inodeOnly);
  EXPECT_EQ(read->steps[3].before.inode, 4242u);
  EXPECT_EQ(read->steps[1].source, "a\\b\n\x7f");
  EXPECT_TRUE(read->steps[1].before.known);
  EXPECT_EQ(read->steps[1].before.mtimeNsec, 123456789);
  EXPECT_TRUE(read->steps[2].done);
  EXPECT_FALSE(read->steps[2].after.known);
  EXPECT_TRUE(read->stopped && read->finished && read->undoBegun && read->undone);
  EXPECT_EQ(read->stoppedDone, 2u);
  // Placeholder indexes the step's per-role marks by PlaceholderRole; Target was never set, so it
  // reads back as not intended.
  const PlaceholderMark& made = read->steps[1].Placeholder(PlaceholderRole::Staging);
  EXPECT_TRUE(made.intended && made.made.known);
  EXPECT_EQ(made.made.ctimeSec, 1700000001);
  EXPECT_EQ(made.mode, 0100000u);
  EXPECT_TRUE(read->steps[1].Placeholder(PlaceholderRole::Source).intended);
  EXPECT_FALSE(read->steps[1].Placeholder(PlaceholderRole::Source).made.known);
  EXPECT_FALSE(read->steps[1].Placeholder(PlaceholderRole::Target).intended);

  // Placeholder marks that make no sense are passed over like any other mark: a stamp without its
  // intent (which alone says the name was free), an unknown name, a step not in the plan. A newer
  // intent makes an older stamp stale. A program that predates them passes them all over.
  const auto marks = ParseJournal(
      "ostrel-journal 3\nbatch 3 1700000000.000000000 lower 0 0 1 2 00000000000000ab /p\n"
      "count 1\nstep 0 A a 5 1 2 3 4 5\nplanned 1\n"
      "placeholder-made 0 target 100000 7 0 1 0 1 0\nplaceholder 0 sideways\n"
      "placeholder 4 source\nplaceholder 0 staging\n"
      "placeholder-made 0 staging 100000 7 0 1 0 1 0\nplaceholder 0 staging\n");
  // Traced in order: the made mark for target comes before any intent for it and is dropped; the
  // role sideways and step 4 (only one step is planned) are dropped. Staging then gets an intent,
  // then a made stamp, then a second intent that clears that stamp, leaving it intended with made
  // unknown.
  ASSERT_TRUE(marks);
  EXPECT_FALSE(marks->steps[0].Placeholder(PlaceholderRole::Target).intended);
  EXPECT_TRUE(marks->steps[0].Placeholder(PlaceholderRole::Staging).intended);
  EXPECT_FALSE(marks->steps[0].Placeholder(PlaceholderRole::Staging).made.known);

  // A journal of the first format (no token) still reads: batches undone after an update.
  const auto old = ParseJournal(
      "ostrel-journal 1\nbatch 3 1700000000 lower 0 0 1 2 /p\ncount 1\n"
      "step 0 A a 5 1 2 3 4 5\nplanned 1\ndone 0 -\nfinished\n");
  // A version 1 batch line has no token field; the parser accepts it and leaves the token at 0.
  ASSERT_TRUE(old);
  EXPECT_EQ(old->token, 0u);
  EXPECT_TRUE(old->steps[0].done && old->finished);
}

// Each case is a journal an undo must not act on: the parser must return nothing and set problem
// to exactly the expected message. Names are in their escaped form, so the text \0 and the text
// \x00 are parsed before the name check refuses them.
TEST(JournalFormat, WhatCouldLeadUndoAstrayIsRefused) {
  const std::string head =
      "ostrel-journal 2\nbatch 1 1700000000 lower 0 0 1 2 0000000000000001 /p\n";
  struct Case {
    const char* what;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"a path up", head + "count 1\nstep 0 ../x y -\nplanned 1\n",
       "記録に項目の名前ではないものがあります: ../x"},
      {"an absolute name", head + "count 1\nstep 0 a /etc/passwd -\nplanned 1\n",
       "記録に項目の名前ではないものがあります: a"},
      {"a name with a slash inside", head + "count 1\nstep 0 a/b c -\nplanned 1\n",
       "記録に項目の名前ではないものがあります: a/b"},
      {"the folder itself", head + "count 1\nstep 0 . c -\nplanned 1\n",
       "記録に項目の名前ではないものがあります: ."},
      {"an empty name", head + "count 1\nstep 0 \\0 c -\nplanned 1\n",
       "記録に項目の名前ではないものがあります: \\0"},
      {"a NUL byte", head + "count 1\nstep 0 a\\x00b c -\nplanned 1\n",
       "記録に項目の名前ではないものがあります: a\\x00b"},
      {"a relative folder",
       "ostrel-journal 2\nbatch 1 1 lower 0 0 1 2 0000000000000001 photos\ncount 0\nplanned 0\n",
       "記録のフォルダが絶対パスではありません"},
      {"a plan cut short", head + "count 2\nstep 0 A a -\n", "記録が途中で切れています"},
      {"fewer steps than counted", head + "count 2\nstep 0 A a -\nplanned 1\n",
       "記録が壊れています"},
      {"a step twice", head + "count 2\nstep 0 A a -\nstep 0 B b -\nplanned 2\n",
       "記録が壊れています"},
      {"a line too long", head + "count 1\nstep 0 " + std::string(30000, 'a') + " b -\nplanned 1\n",
       "記録が壊れています"},
      {"not ours", "hello\n", "Ostrel の記録ではありません"},
  };
  // SCOPED_TRACE tags any failure with the case's description, since every case runs through the
  // same two checks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    EXPECT_FALSE(ParseJournal(c.text, &problem));
    EXPECT_EQ(problem, c.problem);
  }
}

// The long form embeds the token in hex and the index, as a hidden name. The short form must be
// stable for the same token and index, change with the index, and match the 8.3 pattern.
// IsStagingName must accept both forms and reject ordinary names, near misses in lower case or
// with a two-letter extension, and a bare .tmp.
TEST(JournalFormat, StagingNamesAreDerivableHiddenOrShortAndRecognised) {
  const std::uint64_t token = 0x0123456789abcdefULL;
  EXPECT_EQ(StagingName(token, 7), ".ostrel-0123456789abcdef-7.tmp");
  // The short form fits 8.3 in capitals, so fusefat needs no long entry for it.
  const std::string shortName = StagingName(token, 7, true);
  EXPECT_THAT(shortName, testing::MatchesRegex("~[A-Z2-7]{7}\\.[A-Z2-7]{3}"));
  EXPECT_EQ(StagingName(token, 7, true), shortName);
  EXPECT_NE(StagingName(token, 8, true), shortName);
  for (const std::string& name : {StagingName(token, 7), shortName})
    EXPECT_TRUE(IsStagingName(name));
  for (const char* name : {"IMG_0001.JPG", ".ostrel", "~ABCDEFG.HI", "~abcdefg.hij", ".tmp"}) {
    EXPECT_FALSE(IsStagingName(name)) << name;
  }
}

// Members are initialised in declaration order: state is built from dir's path and store from
// state, so moving dir below them would use it before it exists. Batch plans and checks a request
// on the photos folder with position and amount text of 1.
struct Store {
  TempDir dir;
  std::string state = dir / "state/ostrel";
  JournalStore store{state};
  Store() { SetActiveCodePage(Utf8CodePage()); }

  CheckedBatch Batch(BatchOperation operation, std::vector<std::string> names) {
    BatchRequest request;
    request.folder = dir / "photos";
    request.operation = operation;
    request.positionText = "1";
    request.amountText = "1";
    request.names = std::move(names);
    return CheckBatch(PlanBatch(std::move(request)));
  }
};

// The step line's stamp: the inode alone, or the inode with size and times.
std::size_t StampFields(const std::string& journal, const std::string& step) {
  // Finds the step line by its prefix, takes the rest of that line and counts blank-separated
  // fields; a missing prefix gives 0. For example, a rest of "4242" gives 1, while an inode with
  // size and times gives 6.
  const std::size_t at = journal.find(step);
  if (at == std::string::npos) return 0;
  const std::string line =
      journal.substr(at + step.size(), journal.find('\n', at) - at - step.size());
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), ' ')) + 1;
}

// Where the folder's listing gives the items' own inode numbers, a batch asks nothing about its
// items; on FAT through FUSE, whose listing makes them up, it asks about each.
TEST(Journal, ItemsAreKnownByTheListingsInodeNumbersOnlyWhereTheVolumeKeepsThem) {
  // On an ordinary volume CheckBatch takes each item's inode from the listing, so the step keeps
  // that one field. Through FUSE, listedInodes is empty and the step keeps six.
  Store s;
  s.dir.MakeFile("photos/IMG_0001.JPG", "photo");
  CheckedBatch batch = s.Batch(BatchOperation::Lower, {"IMG_0001.JPG"});
  ASSERT_EQ(batch.listedInodes.size(), 1u);
  RunBatch(batch, &s.store);
  const std::string journal = test::ReadFile(s.store.History().front().path);
  EXPECT_EQ(StampFields(journal, "step 0 IMG_0001.JPG img_0001.jpg "), 1u) << journal;

  const std::string fat = s.dir / "fat";
  s.dir.MakeFolder("fat");
  OSTREL_EXPECT_ON_FAT(s.dir / "fat.img", fat, [&] {
    test::WriteFile(fat + "/IMG_0002.JPG", "photo");
    BatchRequest request;
    request.folder = fat;
    request.operation = BatchOperation::Lower;
    request.names = {"IMG_0002.JPG"};
    CheckedBatch onFat = CheckBatch(PlanBatch(std::move(request)));
    EXPECT_TRUE(onFat.listedInodes.empty());
    RunBatch(onFat, &s.store);
    // History lists the newest batch first, so front() here is the FAT batch, not the first one.
    EXPECT_EQ(StampFields(test::ReadFile(s.store.History().front().path),
                          "step 0 IMG_0002.JPG img_0002.jpg "),
              6u);
  });
}

// Two files are planted after one real batch. 000002 claims one step and is then extended to a
// gigabyte; 000003 is cut mid-line. History must keep only the real batch and warn about each
// planted file, higher number first.
TEST(Journal, AJournalTooLargeForItsPlanOrUnreadableIsPassedOverWithAWarning) {
  Store s;
  s.dir.MakeFile("photos/A.TXT", "a");
  CheckedBatch first = s.Batch(BatchOperation::Lower, {"A.TXT"});
  RunBatch(first, &s.store);
  // A file of a gigabyte that claims one step: refused unread, nothing held in memory.
  const std::string huge = s.state + "/000002.journal";
  test::WriteFile(huge,
                  "ostrel-journal 2\nbatch 2 1700000000 lower 0 0 1 2 0000000000000001 /p\n"
                  "count 1\n");
  // Extending the file with truncate adds no written data, so a size check can refuse it without
  // anything being read; the peak-memory bound at the end relies on that.
  ASSERT_EQ(::truncate(huge.c_str(), 1LL << 30), 0);
  test::WriteFile(s.state + "/000003.journal", "ostrel-journal 2\nbatch 3 cut");

  std::vector<std::string> warnings;
  const auto history = s.store.History(&warnings);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].number, 1u);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_THAT(warnings[0], HasSubstr("000003.journal を読めないので飛ばしました: "));
  EXPECT_THAT(warnings[1], HasSubstr("000002.journal を読めないので飛ばしました: "
                                     "記録がその計画より大きすぎます"));
  std::string problem;
  EXPECT_FALSE(ReadJournal(huge, &problem));
  EXPECT_EQ(problem, "記録がその計画より大きすぎます");
  EXPECT_LT(test::PeakMemoryKiB(), 200 * 1024);
}

// An undo cut short leaves its placeholders' marks after the batch's last mark, two for each item
// it reached: a listing, which reads a journal's last lines only, still tells how the batch ended.
TEST(Journal, AListingReadsPastTheMarksOfAnUndoCutShort) {
  // A batch is recorded through Begin and RunRecordedBatch, then an undo-begun mark and 800
  // placeholder marks (Source intent and made, 400 times) are appended. History must still report
  // the batch finished and not undone, so the listing has to read back past all these marks.
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  dir.MakeFile("p/A.TXT", "a");
  JournalStore store(dir / "state");
  BatchRequest request;
  request.folder = dir / "p";
  request.operation = BatchOperation::Lower;
  request.names = {"A.TXT"};
  CheckedBatch batch = CheckBatch(PlanBatch(request));
  RunRecordedBatch(batch, store.Begin(batch).get());
  const std::string journal = store.History().front().path;
  std::string marks = FormatUndoBegunMark(1700000000);
  const ItemStamp made{77, 0, 1700000000, 0, 1700000000, 0, true};
  for (int i = 0; i < 400; ++i) {
    marks += FormatPlaceholderMark(0, PlaceholderRole::Source) +
             FormatPlaceholderMadeMark(0, PlaceholderRole::Source, 0100000, made);
  }
  test::WriteFile(journal, test::ReadFile(journal) + marks);
  const auto listed = store.History();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].finished);
  EXPECT_FALSE(listed[0].undone);
}

// Each case spoils state/ostrel before the batch runs. RunBatch must then throw JournalUnavailable
// with the case's message and leave A.TXT as it was.
TEST(Journal, TheStateFolderMustBePrivateAndTheUsersOwn) {
  struct Case {
    const char* what;
    std::function<void(const std::string& state)> make;
    const char* problem;
  };
  const Case cases[] = {
      {"a link to a folder elsewhere",
       [](const std::string& state) {
         ::mkdir((state + ".elsewhere").c_str(), 0700);
         ASSERT_EQ(::symlink((state + ".elsewhere").c_str(), state.c_str()), 0);
       },
       " はフォルダではありません (リンクはたどりません)"},
      {"another user's folder",
       [](const std::string& state) {
         ::mkdir(state.c_str(), 0700);
         ASSERT_EQ(::chown(state.c_str(), 65534, 65534), 0);
       },
       " は別のユーザーのフォルダです"},
      {"a folder others may write in",
       [](const std::string& state) {
         ::mkdir(state.c_str(), 0700);
         ::chmod(state.c_str(), 0777);
       },
       " はほかのユーザーも書き込めるフォルダです"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Giving the folder to another owner needs root, so that case is skipped for any other user.
    if (::geteuid() != 0 && std::string(c.what) == "another user's folder") continue;
    Store s;
    s.dir.MakeFile("photos/A.TXT", "a");
    ::mkdir((s.dir / "state").c_str(), 0700);
    // The parent state folder already exists, so each case can put its own link or folder at the
    // store's path.
    c.make(s.state);
    CheckedBatch batch = s.Batch(BatchOperation::Lower, {"A.TXT"});
    try {
      RunBatch(batch, &s.store);
      ADD_FAILURE() << "ran without a usable journal";
    } catch (const JournalUnavailable& error) {
      EXPECT_THAT(error.Message(), HasSubstr(c.problem));
    }
    EXPECT_EQ(ListFolder(s.dir / "photos"), "A.TXT");  // nothing done
  }
}

// Both HOME and XDG_STATE_HOME are unset; the default must still end in .local/state/ostrel and
// must not contain /tmp.
TEST(Journal, WithoutAHomeTheStateGoesToTheAccountsHomeNeverToASharedFolder) {
  const test::ScopedEnvironment noHome("HOME", std::nullopt);
  const test::ScopedEnvironment noState("XDG_STATE_HOME", std::nullopt);
  const std::string folder = DefaultJournalFolder();
  EXPECT_EQ(folder.find("/tmp"), std::string::npos) << folder;
  EXPECT_THAT(folder, testing::EndsWith("/.local/state/ostrel"));
}

TEST(Journal, AFullDiskStopsTheBatchBeforeItActsAndLeavesNothing) {
  TempDir dir;
  dir.MakeFile("photos/A.TXT", "a");
  dir.MakeFolder("state");
  const std::string state = dir / "state";
  // The state folder is a 16 KiB tmpfs with 12 KiB already taken by filler. A plan of 301 names,
  // most over 40 bytes, cannot be journalled in the rest.
  OSTREL_EXPECT_ON_TMPFS(state, {16 * 1024, 0}, [&] {
    SetActiveCodePage(Utf8CodePage());
    test::WriteFile(state + "/filler", std::string(12 * 1024, 'f'));
    JournalStore store(state + "/ostrel");
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
      many.push_back("A" + std::to_string(i) + std::string(40, 'X'));
    }
    many.push_back("A.TXT");
    BatchRequest request;
    request.folder = dir / "photos";
    request.operation = BatchOperation::Lower;
    request.names = many;
    CheckedBatch batch = CheckBatch(PlanBatch(std::move(request)));
    // RunBatch must throw before renaming anything, and the store folder must keep only its lock
    // file, with no partial journal.
    try {
      RunBatch(batch, &store);
      ADD_FAILURE() << "ran although its journal could not be written";
    } catch (const JournalUnavailable& error) {
      EXPECT_THAT(error.Message(), HasSubstr("元に戻すための記録を書けません: "));
    }
    EXPECT_EQ(ListFolder(dir / "photos"), "A.TXT");
    EXPECT_EQ(ListFolder(state + "/ostrel"), "lock");  // no journal, cut or whole
  });
}

// A writer from Begin keeps the first batch running while kMaxBatches + 5 more batches finish.
// They alternate upper and lower so that each one changes the name. Pruning must keep the running
// batch's file and remove 000002, the oldest finished one.
TEST(Journal, PruningKeepsABatchStillRunningOrBeingUndoneElsewhere) {
  Store s;
  s.dir.MakeFile("photos/x1.txt", "x");
  // The first batch still runs: its writer holds its file.
  CheckedBatch running = s.Batch(BatchOperation::Upper, {"x1.txt"});
  const auto writer = s.store.Begin(running);
  ASSERT_TRUE(writer);
  for (std::size_t i = 0; i < JournalStore::kMaxBatches + 5; ++i) {
    CheckedBatch batch = s.Batch(i % 2 ? BatchOperation::Upper : BatchOperation::Lower,
                                 {i % 2 ? "x1.txt" : "X1.TXT"});
    RunBatch(batch, &s.store);
  }
  EXPECT_EQ(::access(writer->Path().c_str(), F_OK), 0);
  EXPECT_EQ(::access((s.state + "/000002.journal").c_str(), F_OK), -1);  // not running: pruned
}

// Lowering an already lower name, and renumbering a name with no number while temp exists, each
// change nothing, so History stays empty after both.
TEST(Journal, ABatchThatChangesNothingIsNotRecorded) {
  Store s;
  s.dir.MakeFile("photos/lower.txt", "x");
  CheckedBatch batch = s.Batch(BatchOperation::Lower, {"lower.txt"});
  RunBatch(batch, &s.store);
  EXPECT_TRUE(s.store.History().empty());
  s.dir.MakeFolder("photos/temp");
  CheckedBatch renumber = s.Batch(BatchOperation::Renumber, {"lower.txt"});  // no number
  RunBatch(renumber, &s.store);
  EXPECT_TRUE(s.store.History().empty());
}

// The lock is taken through the store's own folder handle, standing for another program. The
// waiting store's announce callback records where it waits and sets cancel at once. RunBatch must
// then throw JournalUnavailable, the announcement must name the state folder, and A.TXT must keep
// its name.
TEST(Journal, AnotherProgramHoldingTheLockIsWaitedForAnnouncedAndCanBeLeft) {
  Store s;
  s.dir.MakeFile("photos/A.TXT", "a");
  const UniqueFd folder = s.store.OpenFolder(true);
  const UniqueFd held = s.store.Lock(folder.Get());  // another program numbering its batch
  std::string announced;
  std::atomic<bool> cancel{false};
  LockWait wait;
  wait.announce = [&](const std::string& where) {
    announced = where;
    cancel = true;  // the user presses Ctrl+C
  };
  wait.cancel = &cancel;
  JournalStore waiting(s.state);
  waiting.SetLockWait(wait);
  CheckedBatch batch = s.Batch(BatchOperation::Lower, {"A.TXT"});
  EXPECT_THROW(RunBatch(batch, &waiting), JournalUnavailable);
  EXPECT_EQ(announced, s.state);
  EXPECT_EQ(ListFolder(s.dir / "photos"), "A.TXT");
}

}  // namespace
}  // namespace ostrel
