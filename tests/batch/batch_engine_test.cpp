/*
 * Runs the batch engine on real temporary folders. Each request is planned, then checked
 * (optionally against an identity taken when the folder was listed), then executed. The tests
 * compare the message the user would read and the folder contents afterwards. Renumbering cases
 * put a link, a file or existing names at "temp". Other cases swap a source or the folder itself
 * between the check and execution, or make two items collide on one new name. Progress, cancel and
 * message truncation are covered too. The Fixture's sibling "elsewhere" folder must never change,
 * which shows that no link was followed out of the shown folder.
 */
#include "batch/batch_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <sstream>

#include <algorithm>
#include <functional>
#include <memory>

#include "base/errors.h"
#include "batch/batch_report.h"
#include "platform/directory.h"
#include "support/faults.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempDir;
using test::TreeSnapshot;

// A root holding the folder shown ("shown") and a folder beside it that no batch may touch.
struct Fixture {
  TempDir root;
  // Members are initialized in declaration order, so `root` already exists when these paths are
  // built from it.
  std::string shown = root / "shown";
  std::string elsewhere = root / "elsewhere";
  // "elsewhere" holds a2.txt, the name a1.txt renumbers to, so a batch that followed a "temp" link
  // into it would clash with or overwrite that file.
  Fixture() {
    root.MakeFile("shown/a1.txt", "one");
    root.MakeFile("shown/b1.txt", "two");
    root.MakeFile("elsewhere/a2.txt", "not yours");
    root.MakeFile("elsewhere/secret1.txt", "secret");
  }
};

// As the cases show, position "1" and amount "1" add one to the name's number and send the result
// into "temp": a1.txt becomes temp/a2.txt and a09.txt becomes temp/a10.txt.
BatchRequest Renumber(const std::string& folder, std::vector<std::string> names) {
  BatchRequest request;
  request.folder = folder;
  request.operation = BatchOperation::Renumber;
  request.positionText = "1";
  request.amountText = "1";
  request.names = std::move(names);
  return request;
}

// Plan, check, then (after `between`, which plays another program) execute; the message the
// user would read, or the error that stopped the batch before it touched anything.
std::string Attempt(BatchRequest request, const std::function<void()>& between = {},
                    const FileIdentity& expected = {}) {
  // An Exception from the check or from execution becomes "error: " and its message, and the
  // outcome message is read only after execution. An error therefore means the batch stopped
  // before it acted.
  try {
    CheckedBatch batch = CheckBatch(PlanBatch(std::move(request)), expected);
    if (between) between();
    ExecuteBatch(batch);
    return OutcomeMessage(batch).text;
  } catch (const Exception& error) {
    return "error: " + error.Message();
  }
}

// ASSERT_EQ in a void helper returns only from Link on failure, so the calling test goes on.
void Link(const std::string& target, const std::string& at) {
  ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

TEST(BatchEngine, RenumberingNeverGoesThroughALinkNorReplacesAnything) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> setUp;
    std::vector<std::string> names;
    const char* message;
    const char* shownAfter;  // the shown folder's names afterwards
    const char* tempAfter;   // temp's names afterwards ("-" when temp is not a folder)
  };
  // In each case a1.txt and b1.txt must keep their contents, and "elsewhere" must be unchanged.
  const Case cases[] = {
      {"temp is a link to the folder itself",
       [](Fixture& f) { Link(".", f.shown + "/temp"); },
       {"a1.txt", "b1.txt"},
       "2 個の項目を変換できませんでした\ntemp がリンクです (リンクはたどりません)\n"
       "a1.txt → temp/a2.txt: temp を使えません\n"
       "b1.txt → temp/b2.txt: temp を使えません",
       "a1.txt b1.txt temp",
       "-"},
      {"temp is a link elsewhere",
       [](Fixture& f) { Link("../elsewhere", f.shown + "/temp"); },
       {"a1.txt"},
       "1 個の項目を変換できませんでした\ntemp がリンクです (リンクはたどりません)\n"
       "a1.txt → temp/a2.txt: temp を使えません",
       "a1.txt b1.txt temp",
       "-"},
      {"temp is a dangling link",
       [](Fixture& f) { Link("../made-by-us", f.shown + "/temp"); },
       {"a1.txt"},
       "1 個の項目を変換できませんでした\ntemp がリンクです (リンクはたどりません)\n"
       "a1.txt → temp/a2.txt: temp を使えません",
       "a1.txt b1.txt temp",
       "-"},
      {"temp is a file",
       [](Fixture& f) { test::WriteFile(f.shown + "/temp", "mine"); },
       {"a1.txt"},
       "1 個の項目を変換できませんでした\ntemp がフォルダではありません\n"
       "a1.txt → temp/a2.txt: temp を使えません",
       "a1.txt b1.txt temp",
       "-"},
      {"the user's own file in temp",
       [](Fixture& f) { f.root.MakeFile("shown/temp/a2.txt", "the user's"); },
       {"a1.txt", "b1.txt"},
       "1 個の項目を変換できませんでした\na1.txt → temp/a2.txt: 同じ名前の項目がすでにあります",
       "a1.txt b1.txt temp",
       "a2.txt b2.txt"},
      {"two items to one target",
       [](Fixture& f) {
         // a9 and a09 share the number 9, so both become a10.txt and both are refused, while
         // b1.txt still goes to temp/b2.txt.
         f.root.MakeFile("shown/a9.txt", "nine");
         f.root.MakeFile("shown/a09.txt", "zero nine");
       },
       {"a09.txt", "a9.txt", "b1.txt"},
       "2 個の項目を変換できませんでした\n"
       "a09.txt → temp/a10.txt: ほかの項目と同じ新しい名前になります\n"
       "a9.txt → temp/a10.txt: ほかの項目と同じ新しい名前になります",
       "a09.txt a1.txt a9.txt b1.txt temp",
       "b2.txt"},
      {"20-digit numbers lose their padding and collide",
       [](Fixture& f) {
         // Read as a number, the 20 digits are 1, so the padding is lost and both names become
         // x2.txt.
         f.root.MakeFile("shown/x00000000000000000001.txt", "long");
         f.root.MakeFile("shown/x1.txt", "short");
       },
       {"x00000000000000000001.txt", "x1.txt"},
       "2 個の項目を変換できませんでした\n"
       "x00000000000000000001.txt → temp/x2.txt: ほかの項目と同じ新しい名前になります\n"
       "x1.txt → temp/x2.txt: ほかの項目と同じ新しい名前になります",
       "a1.txt b1.txt temp x00000000000000000001.txt x1.txt",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new Fixture, so no case sees files left by another.
    Fixture f;
    c.setUp(f);
    const std::string outside = TreeSnapshot(f.elsewhere);
    const std::string temp = TreeSnapshot(f.shown + "/temp");
    EXPECT_EQ(Attempt(Renumber(f.shown, c.names)), c.message);
    EXPECT_EQ(ListFolder(f.shown), c.shownAfter);
    // When "temp" is a link or a file, its name list says nothing, so the whole tree is compared
    // with the snapshot taken before.
    if (std::string(c.tempAfter) == "-") {
      EXPECT_EQ(TreeSnapshot(f.shown + "/temp"), temp);
    } else {
      EXPECT_EQ(ListFolder(f.shown + "/temp"), c.tempAfter);
    }
    EXPECT_EQ(TreeSnapshot(f.elsewhere), outside);
    // The root must still hold only the two folders, so nothing was made beside "shown", for
    // example through a link to "..".
    EXPECT_EQ(ListFolder(f.root.Path()), "elsewhere shown");
    EXPECT_EQ(ReadFile(f.shown + "/a1.txt"), "one");
    EXPECT_EQ(ReadFile(f.shown + "/b1.txt"), "two");
  }
}

TEST(BatchEngine, ASourceSwappedAfterTheCheckIsNeverOpened) {
  Fixture f;
  std::unique_ptr<test::BlockedFifoWriter> writer;
  const std::string outside = TreeSnapshot(f.elsewhere);
  EXPECT_EQ(Attempt(Renumber(f.shown, {"a1.txt", "b1.txt"}),
                    [&] {
                      ASSERT_EQ(::unlink((f.shown + "/a1.txt").c_str()), 0);
                      writer = std::make_unique<test::BlockedFifoWriter>(f.shown + "/a1.txt");
                      ASSERT_EQ(::unlink((f.shown + "/b1.txt").c_str()), 0);
                      Link("../elsewhere/secret1.txt", f.shown + "/b1.txt");
                    }),
            "2 個の項目を変換できませんでした\n"
            "a1.txt → temp/a2.txt: 通常のファイルではありません (パイプやデバイスは開きません)\n"
            "b1.txt → temp/b2.txt: シンボリックリンクです (リンクはたどりません)");
  // The writer is still blocked, so the FIFO was never opened for reading. Such an open would have
  // released it.
  EXPECT_TRUE(writer->StillBlocked());
  // An empty "temp" shows that no copy was written for either step, not even a partial one.
  EXPECT_EQ(ListFolder(f.shown + "/temp"), "");
  EXPECT_EQ(TreeSnapshot(f.elsewhere), outside);
}

// The folder's identity is taken before the change and passed to the check, which must refuse the
// batch with the error for that case.
TEST(BatchEngine, AFolderGoneOrReplacedSinceItWasListedIsAnErrorAndTouchesNothing) {
  SetActiveCodePage(Utf8CodePage());
  struct Case {
    const char* what;
    std::function<void(Fixture&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"deleted", [](Fixture& f) { test::Shell("rm -rf '" + f.shown + "'"); },
       "フォルダ %s が見つかりません (移動または削除されました)"},
      {"renamed",
       [](Fixture& f) { ASSERT_EQ(::rename(f.shown.c_str(), (f.root / "moved").c_str()), 0); },
       "フォルダ %s が見つかりません (移動または削除されました)"},
      {"replaced by a link to a folder with the same names",
       [](Fixture& f) {
         ASSERT_EQ(::rename(f.shown.c_str(), (f.root / "moved").c_str()), 0);
         Link("elsewhere", f.shown);
       },
       "%s はフォルダではありません (リンクはたどりません)"},
      {"replaced by another folder of the same name",
       [](Fixture& f) {
         ASSERT_EQ(::rename(f.shown.c_str(), (f.root / "moved").c_str()), 0);
         // The new "shown" sits at the same path and even holds A1.TXT, so only its identity,
         // which differs from `listed`, sets it apart.
         f.root.MakeFile("shown/A1.TXT", "other");
       },
       "フォルダ %s は一覧を読んだ後に別のフォルダに置き換えられました。一覧を読み直してください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // "elsewhere" gets a copy of a1.txt under the name A1.TXT, the name Upper would give a1.txt.
    test::Shell("cp '" + f.shown + "/a1.txt' '" + f.elsewhere + "/A1.TXT'");
    const FileIdentity listed = IdentifyFolder(f.shown);
    c.change(f);
    // The snapshot is taken after the change, so the failed batch itself must leave the whole root
    // as it found it.
    const std::string before = TreeSnapshot(f.root.Path());
    BatchRequest request;
    request.folder = f.shown;
    request.operation = BatchOperation::Upper;
    request.names = {"a1.txt"};
    std::string expected = c.error;
    // The error text names the folder by its path in place of %s.
    expected.replace(expected.find("%s"), 2, f.shown);
    EXPECT_EQ(Attempt(request, {}, listed), "error: " + expected);
    EXPECT_EQ(TreeSnapshot(f.root.Path()), before);
  }
}

// The check opens the folder. After that the folder is renamed and a new "shown" holding an
// impostor a1.txt takes its path. The empty message means success, and the conversion happened in
// the folder that was opened, which is now "moved".
TEST(BatchEngine, AFolderMovedAfterTheCheckIsStillTheOneActedIn) {
  Fixture f;
  BatchRequest request;
  request.folder = f.shown;
  request.operation = BatchOperation::Upper;
  request.names = {"a1.txt"};
  EXPECT_EQ(Attempt(request,
                    [&] {
                      ASSERT_EQ(::rename(f.shown.c_str(), (f.root / "moved").c_str()), 0);
                      f.root.MakeFile("shown/a1.txt", "impostor");
                    }),
            "");
  EXPECT_EQ(ListFolder(f.root / "moved"), "A1.TXT b1.txt");
  EXPECT_EQ(ListFolder(f.shown), "a1.txt");
}

// Lower maps both Ab.txt and aB.txt to ab.txt, so both are refused and counted. c.txt is already
// lower case and is not counted, and D.TXT becomes d.txt.
TEST(BatchEngine, CaseConversionsCollidingInsideTheBatchAreConflicts) {
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  for (const char* name : {"Ab.txt", "aB.txt", "c.txt", "D.TXT"}) dir.MakeFile(name, name);
  BatchRequest request;
  request.folder = dir.Path();
  request.operation = BatchOperation::Lower;
  request.names = {"Ab.txt", "aB.txt", "c.txt", "D.TXT"};
  EXPECT_EQ(Attempt(request),
            "2 個の項目を変換できませんでした\n"
            "Ab.txt → ab.txt: ほかの項目と同じ新しい名前になります\n"
            "aB.txt → ab.txt: ほかの項目と同じ新しい名前になります");
  EXPECT_EQ(ListFolder(dir.Path()), "Ab.txt aB.txt c.txt d.txt");
}

// A plan made from one reading through the opened folder is checked against that reading alone,
// and marks what a check that reads the folder again marks.
TEST(BatchEngine, CheckingAgainstTheReadingThatMadeThePlanMarksWhatASecondReadingWould) {
  // The folder holds several traps. NOTES lowers to the sub-folder "notes". LINK lowers to a
  // dangling link. A.TXT lowers to the item a.txt. Ab and aB share one new name. C2.txt renumbers
  // to temp/C3.txt, which already exists. The hidden .dot.x is not an item, yet it does not block
  // dot.x either.
  SetActiveCodePage(Utf8CodePage());
  TempDir dir;
  // Targets taken by another item, a sub-folder, a dangling link, a name in "temp"; items already
  // lower-case; two items to one new name; a hidden file that is no item but no target either.
  for (const char* name :
       {"A.TXT", "a.txt", "NOTES", "DOT.X", ".dot.x", "LINK", "b1.txt", "Ab", "aB", "C2.txt"}) {
    dir.MakeFile(name, name);
  }
  dir.MakeFolder("notes");
  dir.MakeFile("temp/C3.txt");
  Link("nowhere", dir / "link");
  for (const BatchOperation operation : {BatchOperation::Renumber, BatchOperation::Lower}) {
    UniqueFd folder = OpenBatchFolder(dir.Path());
    BatchRequest request = Renumber(dir.Path(), {});
    request.operation = operation;
    std::vector<std::string> others;
    // A single reading of the opened folder fills in both the items and, through the second
    // callback, the other names the check needs.
    ASSERT_TRUE(VisitDirectoryAt(
        folder.Get(), "*.*", 0, [&](DirEntry& item) { request.names.push_back(item.name); },
        [&](std::string_view name) { others.emplace_back(name); }));
    // `reread` comes from a check that reads the folder again. `read` is checked against the
    // opened folder and that one reading, and the two must agree step by step.
    const CheckedBatch reread = CheckBatch(PlanBatch(request));
    CheckedBatch read = CheckBatchAgainstReading(PlanBatch(request), std::move(folder), others);
    ASSERT_EQ(read.plan.steps.size(), reread.plan.steps.size());
    std::size_t conflicts = 0;
    for (std::size_t i = 0; i < read.plan.steps.size(); ++i) {
      const BatchStep& step = read.plan.steps[i];
      EXPECT_EQ(step.status, reread.plan.steps[i].status) << step.source;
      EXPECT_EQ(step.reason, reread.plan.steps[i].reason) << step.source;
      conflicts += step.status == StepStatus::Conflict ? 1 : 0;
    }
    // Worked from the names: Lower refuses A.TXT, NOTES, LINK, Ab and aB, which makes 5. Renumber
    // runs first and refuses only C2.txt, while b1.txt goes to temp/b2.txt.
    EXPECT_EQ(conflicts, operation == BatchOperation::Lower ? 5u : 1u);
    ExecuteBatch(read);
    // The message starts with the count of items that could not be converted, so its first
    // character is that count.
    EXPECT_EQ(OutcomeMessage(read).text.substr(0, 1),
              operation == BatchOperation::Lower ? "5" : "1");
  }
  EXPECT_EQ(ListFolder(dir.Path()),
            ".dot.x A.TXT Ab LINK NOTES a.txt aB b1.txt c2.txt dot.x link notes temp");
  EXPECT_EQ(ListFolder(dir / "temp"), "C3.txt b2.txt");
}

// Five steps, with cancel set as the second finishes. The recorded progress values 0, 1 and 2 show
// the cancel is seen before the third step starts.
TEST(BatchEngine, ProgressCountsEveryStepAndACancelStopsBetweenThem) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    names.push_back("f" + std::to_string(i) + ".txt");
    dir.MakeFile(names.back(), "12345");
  }
  CheckedBatch batch = CheckBatch(PlanBatch(Renumber(dir.Path(), names)));
  std::atomic<bool> cancel{false};
  std::vector<std::size_t> done;
  ExecuteOptions options;
  options.cancel = &cancel;
  options.onProgress = [&](const BatchProgress& progress) {
    EXPECT_EQ(progress.total, 5u);
    if (done.empty() || done.back() != progress.done) done.push_back(progress.done);
  };
  std::size_t finished = 0;
  options.onStepFinished = [&](std::size_t, const BatchStep&, const ItemStamp&) {
    if (++finished == 2) cancel = true;
  };
  ExecuteBatch(batch, options);
  EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2}));
  // Two whole copies, whichever the folder's order took first.
  std::istringstream copies(ListFolder(dir / "temp"));
  int count = 0;
  for (std::string name; copies >> name; ++count)
    EXPECT_EQ(ReadFile(dir / ("temp/" + name)), "12345");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(OutcomeMessage(batch).text, "中止しました: 2 個を変換し、3 個は変換していません");
}

TEST(BatchReport, AFewLinesInTheMessageAndEveryItemInTheDetails) {
  TempDir dir;
  std::vector<std::string> names;
  dir.MakeFolder("temp");
  for (int i = 10; i < 22; ++i) {
    names.push_back("p" + std::to_string(i) + ".txt");
    dir.MakeFile(names.back(), "p");
    // Each p(i) renumbers to p(i+1), and that name is placed in "temp" beforehand, so all 12 steps
    // fail.
    dir.MakeFile("temp/p" + std::to_string(i + 1) + ".txt", "already");
  }
  CheckedBatch batch = CheckBatch(PlanBatch(Renumber(dir.Path(), names)));
  ExecuteBatch(batch);
  const BatchMessage message = OutcomeMessage(batch);
  // The message lists a few failures and then the "ほか 4 個" line for the 4 it leaves out. The
  // details hold all 12 lines, joined by 11 newlines with none at the end.
  EXPECT_EQ(message.text.substr(0, message.text.find('\n')), "12 個の項目を変換できませんでした");
  EXPECT_NE(message.text.find("\nほか 4 個 (詳細に全部あります)"), std::string::npos);
  EXPECT_NE(message.details.find("p21.txt → temp/p22.txt: 同じ名前の項目がすでにあります"),
            std::string::npos);
  EXPECT_EQ(std::count(message.details.begin(), message.details.end(), '\n'), 11);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST(BatchEngine, ACancelInsideAHugeCopyLeavesNoPartialFile) {
  TempDir dir;
  dir.MakeFolder("disk");
  const std::string disk = dir / "disk";
  // The body runs through OSTREL_EXPECT_ON_TMPFS on the folder `disk`.
  OSTREL_EXPECT_ON_TMPFS(disk, {1ULL << 30}, [&] {
    ASSERT_EQ(test::Shell("head -c 300M /dev/zero > '" + disk + "/movie1.bin'"), 0);
    CheckedBatch batch = CheckBatch(PlanBatch(Renumber(disk, {"movie1.bin"})));
    std::atomic<bool> cancel{false};
    std::uint64_t bytesAtCancel = 0;
    ExecuteOptions execute;
    execute.cancel = &cancel;
    execute.onProgress = [&](const BatchProgress& progress) {
      if (progress.bytes > 0 && !cancel) {
        bytesAtCancel = progress.bytes;
        cancel = true;
      }
    };
    ExecuteBatch(batch, execute);
    EXPECT_GT(bytesAtCancel, 0u);
    // The file is 300 << 20 bytes, so a smaller count at the cancel means the cancel came in the
    // middle of the copy. The step must then be NotRun, and no partial copy may remain.
    EXPECT_LT(bytesAtCancel, 300u << 20);
    EXPECT_EQ(batch.plan.steps[0].status, StepStatus::NotRun);
    EXPECT_EQ(ListFolder(disk + "/temp"), "");
    // The "temp" this batch made held nothing when it stopped: it went again.
    EXPECT_EQ(ListFolder(disk), "movie1.bin");
  });
}

}  // namespace
}  // namespace ostrel
