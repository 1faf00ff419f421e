#include "batch/undo.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>

#include "base/errors.h"
#include "batch/journal.h"
#include "platform/code_page.h"
#include "platform/volumes.h"
#include "support/faults.h"
#include "support/temp_dir.h"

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
  auto journal = store.Begin(batch);
  journal->Attach(options);
  ExecuteBatch(batch, options);
  journal->Finish();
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

TEST(Undo, ItemsChangedSinceAreLeftAloneAndNamed) {
  Fixture f;
  Journaled(f.store, Request(f.folder, BatchOperation::Lower,
                             {"IMG_0001.JPG", "IMG_0002.JPG", "Notes.TXT"}));
  test::WriteFile(f.folder + "/img_0001.jpg", "edited");  // changed since
  ASSERT_EQ(::rename((f.folder + "/notes.txt").c_str(), (f.folder + "/moved.txt").c_str()), 0);
  UndoOutcome outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).text,
            "2 個の項目は元に戻しませんでした\n"
            "notes.txt → Notes.TXT: 見つかりません (変換の後に名前が変わったか削除されました)\n"
            "img_0001.jpg → IMG_0001.JPG: 変換の後に変更されています");
  EXPECT_EQ(ListFolder(f.folder), "Disc1 IMG_0002.JPG img_0001.jpg moved.txt");

  Journaled(f.store, Request(f.folder, BatchOperation::Renumber, {"IMG_0002.JPG", "img_0001.jpg"}));
  test::WriteFile(f.folder + "/temp/IMG_0003.JPG", "edited copy");
  outcome = UndoNewest(f.store, f.drives);
  EXPECT_EQ(UndoMessage(outcome).text,
            "1 個の項目は元に戻しませんでした\n"
            "temp/IMG_0003.JPG: 変換の後に変更されています");
  EXPECT_EQ(ListFolder(f.folder + "/temp"), "IMG_0003.JPG");  // temp stays: it is not empty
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
    store.Begin(batch)->Finish();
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
