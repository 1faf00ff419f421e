// ostrel-cli, run as a program on real folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <sstream>
#include <vector>

#include "json_line.h"
#include "rules/int_text.h"
#include "support/faults.h"
#include "support/process.h"
#include "support/renumber_examples.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::RunProgram;
using test::TempDir;

// Runs the program with the C.UTF-8 locale and a state folder made once and shared by every call
// in this process; the caller's settings come after, so a test's own LC_ALL or XDG_STATE_HOME is
// meant to take effect.
test::ProcessResult Cli(const std::vector<std::string>& args,
                        const std::vector<std::string>& environment = {}) {
  // The journal of these runs stays in a folder of the tests, never the user's.
  static const TempDir state;
  std::vector<std::string> env = {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + state.Path()};
  env.insert(env.end(), environment.begin(), environment.end());
  return RunProgram(OSTREL_CLI, args, env);
}

// Splits at newlines; a trailing newline adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Names, kinds, sizes, modification times to the nanosecond and contents of everything below.
std::string ExactSnapshot(const std::string& folder) {
  // Adds to the tree snapshot an lstat line for the folder and each top-level entry, with the
  // modification time in seconds and nanoseconds and the size, so even a rewrite with the same
  // content shows.
  std::string out = test::TreeSnapshot(folder);
  const auto stamp = [&out](const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      out += path + " " + std::to_string(st.st_mtim.tv_sec) + "." +
             std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size) + "\n";
    }
  };
  stamp(folder);
  std::istringstream names(ListFolder(folder));
  for (std::string name; names >> name;) stamp(folder + "/" + name);
  return out;
}

TEST(Cli, RenumberWorkedExamples) {
  std::vector<test::RenumberExample> rows(std::begin(test::kRenumberExamples),
                                          std::end(test::kRenumberExamples));
  // img5.jpg has no seventh number, so this row expects a skip rather than a result; nullptr marks
  // that.
  rows.push_back({"img5.jpg", " 7", "$A", nullptr});
  // The eighth number, 8, plus 1 gives 9, touching none of the seven numbers before it.
  rows.push_back({"x1y2z3w4v5u6t7s8.txt", "$8", "1", "x1y2z3w4v5u6t7s9.txt"});
  // Each row runs in its own folder with its name given explicitly after the folder.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name + std::string(" ") + row.position + " " + row.amount);
    TempDir dir;
    dir.MakeFile(row.name, "contents");
    const auto run = Cli({"renumber", "-p", row.position, "-a", row.amount, dir.Path(), row.name});
    EXPECT_EQ(run.status, 0) << run.err;
    if (row.result) {
      // The report line names the copy under temp/.
      EXPECT_EQ(run.out, std::string(row.name) + " -> temp/" + row.result + "\n");
      EXPECT_EQ(ReadFile(dir / ("temp/" + std::string(row.result))), "contents");
      EXPECT_EQ(run.err, "ostrel-cli: 1 個をコピー\n");
    } else {
      // The skip text names the position as the integer TextToInt makes of it, not as typed.
      const std::string nth = std::to_string(TextToInt(row.position)) + " 番目の番号";
      EXPECT_EQ(run.out, std::string(row.name) + "  skipped: " + nth + "がありません\n");
      // temp is made even when nothing is copied into it.
      EXPECT_EQ(ListFolder(dir / "temp"), "");
      EXPECT_EQ(run.err, "ostrel-cli: 1 個は " + nth + "なし\n");
    }
  }
}

TEST(Cli, CaseCommandsFoldersAndTheWholeList) {
  TempDir dir;
  dir.MakeFile("IMG_0001.JPG", "1");
  dir.MakeFile("Notes.TXT", "n");
  dir.MakeFile(".Hidden", "h");  // the window's list does not show it, so neither is it worked
  dir.MakeFolder("Holiday");
  // The folder Holiday is left alone without --folders.
  auto run = Cli({"lower", dir.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "IMG_0001.JPG -> img_0001.jpg\nNotes.TXT -> notes.txt\n");
  EXPECT_EQ(ListFolder(dir.Path()), ".Hidden Holiday img_0001.jpg notes.txt");
  // With --folders only folders are worked, so the files keep their lower-case names.
  run = Cli({"upper", "--folders", dir.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ListFolder(dir.Path()), ".Hidden HOLIDAY img_0001.jpg notes.txt");
  run = Cli({"renumber", "--folders", "-p", "1", "-a", "1", dir.Path(), "HOLIDAY"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ListFolder(dir / "temp"), "");  // HOLIDAY has no number: temp made, nothing in it
}

// The batch runs in the folder's own order; what it reports comes in list order all the same.
TEST(Cli, AWholeFolderIsReportedInListOrder) {
  TempDir dir;
  // Odd numbers get Img, even IMG, so half the names are all upper case and upper leaves them
  // unchanged.
  for (int i = 0; i < 300; ++i) dir.MakeFile((i % 2 ? "Img" : "IMG") + std::to_string(i) + ".JPG");
  // The list gives the expected report order, whatever order the batch works in.
  const auto list = Cli({"list", dir.Path()});
  ASSERT_EQ(list.status, 0) << list.err;
  std::vector<std::string> expected;
  for (const auto& name : Lines(list.out)) expected.push_back(name + " -> temp/" + name);
  for (auto& line : expected) {
    // Each name's one number goes up by 1000: "IMG7.JPG" becomes "IMG1007.JPG".
    const auto digits = line.find_first_of("0123456789", line.find("temp/"));
    // stoi reads from the first digit and stops at the dot, so Img7.JPG yields 7, and end marks
    // where the digits stop.
    const auto end = line.find('.', digits);
    line.replace(digits, end - digits, std::to_string(std::stoi(line.substr(digits)) + 1000));
  }
  const auto run = Cli({"renumber", "-p", "1", "-a", "1000", dir.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out), expected);
  const auto upper = Cli({"upper", "--dry-run", dir.Path()});
  std::vector<std::string> shown;
  // The first word of each dry-run line is its source name; names here hold no spaces.
  for (const auto& line : Lines(upper.out)) shown.push_back(line.substr(0, line.find(' ')));
  std::vector<std::string> renamed;
  for (const auto& name : Lines(list.out)) {
    // Only Img names have lower-case letters, so only they appear in upper's report, still in list
    // order.
    if (name.rfind("Img", 0) == 0) renamed.push_back(name);
  }
  EXPECT_EQ(shown, renamed);
}

TEST(Cli, ExitCodesAndMessages) {
  struct Row {
    const char* what;
    std::vector<std::string> args;  // "DIR" stands for the folder
    int status;
    const char* err;                 // the first line of standard error
    const char* locale = "C.UTF-8";  // the program's own texts
  } rows[] = {
      {"all done", {"upper", "DIR", "a1.txt"}, 0, ""},
      {"a conflict", {"lower", "DIR", "B1.TXT"}, 1, "ostrel-cli: 1 個が衝突\n"},
      {"a dry run that would conflict",
       {"lower", "--dry-run", "DIR"},
       1,
       "ostrel-cli: (dry run) 1 個が衝突、3 個は変更なし\n"},
      {"a bad position text",
       {"renumber", "-p", "$Z", "-a", "1", "DIR"},
       2,
       "ostrel-cli: '$Z' は整数ではありません."},
      {"an empty amount text",
       {"renumber", "-p", "1", "-a", "", "DIR"},
       2,
       "ostrel-cli: '' は整数ではありません."},
      {"a position below 1",
       {"renumber", "-p", "0", "-a", "1", "DIR"},
       2,
       "ostrel-cli: POSITION は 1 から 20 までの整数です: '0'\n"},
      {"a position above 20",
       {"renumber", "-p", "21", "-a", "1", "DIR"},
       2,
       "ostrel-cli: POSITION は 1 から 20 までの整数です: '21'\n"},
      {"a position beyond 32 bits",
       {"renumber", "-p", "$1FFFFFFFF", "-a", "1", "DIR"},
       2,
       "ostrel-cli: POSITION は 1 から 20 までの整数です: '$1FFFFFFFF'\n"},
      {"an amount beyond 32 bits",
       {"renumber", "-p", "1", "-a", "-2147483649", "DIR"},
       2,
       "ostrel-cli: AMOUNT が大きすぎます (-2147483648 から 2147483647 まで): '-2147483649'\n"},
      {"a folder named without --folders",
       {"upper", "DIR", "sub"},
       2,
       "ostrel-cli: sub: フォルダです (フォルダを扱うには --folders を付けます)\n"},
      {"a file named with --folders",
       {"upper", "--folders", "DIR", "a1.txt"},
       2,
       "ostrel-cli: a1.txt: フォルダではありません (--folders ではフォルダだけを扱います)\n"},
      {"a name shown quoted, given back",
       {"upper", "DIR", "'a1.txt'$'\\n''x.txt'"},
       2,
       "ostrel-cli: 'a1.txt'$'\\n''x.txt': "},
      {"no command",
       {},
       2,
       "ostrel-cli: コマンドがありません (renumber, lower, upper, list, undo, history; --help "
       "で説明)\n"},
      {"a number too large",
       {"renumber", "-p", "1", "-a", "1", "DIR", "c20041231235959.txt"},
       2,
       "ostrel-cli: '20041231235959' は整数ではありません."},
      {"a name with a slash",
       {"lower", "DIR", "sub/a1.txt"},
       2,
       "ostrel-cli: sub/a1.txt: 名前に / は使えません (DIR の中の項目を名前だけで)"},
      {"a name that is not there", {"lower", "DIR", "gone.txt"}, 2, "ostrel-cli: gone.txt: "},
      {"no position",
       {"renumber", "-a", "1", "DIR"},
       2,
       "ostrel-cli: renumber には -p POSITION と -a AMOUNT が要ります"},
      {"an unknown option",
       {"lower", "--fast", "DIR"},
       2,
       "ostrel-cli: lower に使えないオプションです: --fast"},
      {"an unknown command", {"rename", "DIR"}, 2, "ostrel-cli: 不明なコマンドです: rename"},
      {"a missing folder", {"lower", "DIR/nowhere"}, 2, "ostrel-cli: フォルダ "},
      {"in English, a dry run that would conflict",
       {"lower", "--dry-run", "DIR"},
       1,
       "ostrel-cli: (dry run) 1 conflict, 3 unchanged\n",
       "en_US.UTF-8"},
      {"in English, a bad position text",
       {"renumber", "-p", "$Z", "-a", "1", "DIR"},
       2,
       "ostrel-cli: '$Z' is not an integer.",
       "en_US.UTF-8"},
      {"in English, a position below 1",
       {"renumber", "-p", "0", "-a", "1", "DIR"},
       2,
       "ostrel-cli: POSITION is an integer from 1 to 20: '0'\n",
       "en_US.UTF-8"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    // Lower would turn B1.TXT into b1.txt, which exists, giving the one conflict; a dry lower of
    // the whole folder therefore reports 1 conflict and the other 3 unchanged. The number in
    // c20041231235959.txt does not fit a 32-bit integer.
    for (const char* name : {"a1.txt", "b1.txt", "B1.TXT", "c20041231235959.txt"}) {
      dir.MakeFile(name, name);
    }
    dir.MakeFolder("sub");
    // Taken before the run, so status-2 runs can be shown to change nothing.
    const std::string before = ExactSnapshot(dir.Path());
    std::vector<std::string> args;
    for (auto arg : row.args) {
      // Arguments starting with DIR get the folder's path in its place, so DIR/nowhere names a
      // missing folder inside it.
      if (arg.rfind("DIR", 0) == 0) arg = dir.Path() + arg.substr(3);
      args.push_back(arg);
    }
    const auto run = Cli(args, {std::string("LC_ALL=") + row.locale});
    EXPECT_EQ(run.status, row.status) << run.err;
    // Only a prefix of standard error is compared, so rows can stop before text that is not fixed.
    EXPECT_EQ(run.err.substr(0, std::string(row.err).size()), row.err);
    if (row.status == 2) {
      EXPECT_EQ(ExactSnapshot(dir.Path()), before);  // nothing at all done
    }
  }
}

// "list" of a folder it cannot read fails with the reason; an empty list would say the folder is
// empty.
TEST(Cli, AFolderThatCannotBeReadIsNotListedAsEmpty) {
  TempDir dir;
  dir.MakeFile("locked/a.txt");
  // 0311 leaves other users only execute on locked: they can reach a.txt by name but cannot list
  // the folder.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0311), 0);
  const test::ChildOutcome outcome = test::RunInChild({.asNobody = true}, [&] {
    // Both with and without --folders, the read failure must end in status 2 with nothing on
    // standard output.
    for (const bool folders : {false, true}) {
      std::vector<std::string> args = {"list", dir / "locked"};
      if (folders) args.insert(args.begin() + 1, "--folders");
      const auto run = Cli(args, {"LC_ALL=en_US.UTF-8"});
      EXPECT_EQ(run.status, 2) << folders;
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                "ostrel-cli: cannot read the folder " + dir / "locked" + ": File access denied\n");
    }
  });
  // Gives read access back, which 0311 took from the owner too.
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0755), 0);
  if (outcome == test::ChildOutcome::Skipped) GTEST_SKIP() << "cannot become another user here";
  EXPECT_EQ(outcome, test::ChildOutcome::Passed);
}

TEST(Cli, ADryRunWritesNothingAtAll) {
  TempDir dir;
  for (const char* name : {"IMG_001.JPG", "IMG_002.JPG", "notes.txt"}) dir.MakeFile(name, name);
  dir.MakeFolder("Sub1");
  const std::string before = ExactSnapshot(dir.Path());
  // -n and --dry-run are both dry-run forms; each must print a plan and leave the snapshot
  // unchanged.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"renumber", "-n", "-p", "1", "-a", "5", dir.Path()},
           {"renumber", "--dry-run", "--folders", "-p", "1", "-a", "5", dir.Path()},
           {"lower", "--dry-run", dir.Path()},
           {"upper", "--dry-run", "--folders", "--json", dir.Path()}}) {
    const auto run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out, "");
    EXPECT_EQ(ExactSnapshot(dir.Path()), before) << args[0];
  }
  const auto run = Cli({"renumber", "-n", "-p", "1", "-a", "5", "--json", dir.Path()});
  const auto lines = Lines(run.out);
  // Three files and no --folders: Sub1 is not listed, and notes.txt, which has no number, still
  // gets a line.
  ASSERT_EQ(lines.size(), 3u);
  const auto first = test::ParseJsonLine(lines[0]);
  ASSERT_TRUE(first) << lines[0];
  EXPECT_EQ(first->at("status"), "planned");
  // 1 + 5 = 6, so IMG_001.JPG is planned as temp/IMG_006.JPG.
  EXPECT_EQ(first->at("target"), "temp/IMG_006.JPG");
}

TEST(Cli, JsonLinesRoundTripANameThatIsNotUtf8) {
  TempDir dir;
  const std::string odd =
      "Caf\xe9"
      " \"1\"\\.txt";  // Latin-1 é, a quote and a backslash
  dir.MakeFile(odd, "latin");
  // The literal is split before 1, since a hex escape would otherwise take that digit into itself.
  dir.MakeFile(
      "\xe5\x86\x99\xe7\x9c\x9f"
      "1.JPG",
      "utf-8");  // 写真1.JPG
  // Only ASCII letters change case: C becomes c, while the Latin-1 byte passes through unchanged.
  auto run = Cli({"lower", "--json", dir.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  std::map<std::string, test::JsonObject> bySource;
  for (const auto& line : lines) {
    const auto object = test::ParseJsonLine(line);
    ASSERT_TRUE(object) << line;
    bySource[*object->at("source")] = *object;
  }
  ASSERT_EQ(bySource.count(odd), 1u);
  const auto& latin = bySource[odd];
  EXPECT_EQ(latin.at("target"),
            "caf\xe9"
            " \"1\"\\.txt");
  EXPECT_EQ(latin.at("status"), "done");
  // source_hex is present for the name that is not valid UTF-8 and absent for the one that is, as
  // checked just below.
  EXPECT_EQ(latin.at("source_hex"),
            "436166e920223122"
            "5c2e747874");
  EXPECT_NE(lines[0].find("\\udce9"), std::string::npos);
  EXPECT_EQ(bySource["\xe5\x86\x99\xe7\x9c\x9f"
                     "1.JPG"]
                .count("source_hex"),
            0u);

  // The decoded name names the item again.
  run = Cli({"upper", "--json", dir.Path(), *latin.at("target")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "CAF\xe9"
                           " \"1\"\\.TXT"),
            "latin");
}

TEST(Cli, AnInterruptFinishesOrUndoesTheItemInProgressAndReports) {
  TempDir dir;
  for (int i = 1; i <= 6; ++i)
    dir.MakeFile("f" + std::to_string(i) + ".bin", std::string(1000, 'x'));
  // Every copy call waits 300 ms, as on a slow disk; Ctrl+C comes during the second copy.
  auto env = test::FaultShimEnvironment();
  env.push_back("OSTREL_FAULT_CALL=copy_file_range");
  env.push_back("OSTREL_FAULT_DELAY_MS=300");
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("XDG_STATE_HOME=" + (dir / "state"));
  const auto run =
      RunProgram(OSTREL_CLI, {"renumber", "-p", "1", "-a", "10", dir.Path()}, env, [](int pid) {
        ::usleep(450 * 1000);
        ::kill(pid, SIGINT);
      });
  EXPECT_EQ(run.status, 130) << run.err;
  const std::string copies = ListFolder(dir / "temp");
  EXPECT_EQ(copies.find(".ostrel"), std::string::npos) << copies;  // no partial copy
  const auto lines = Lines(run.out);
  // At least one item is reported and fewer than all six, since the interrupt falls in the middle.
  EXPECT_GE(lines.size(), 1u);
  EXPECT_LT(lines.size(), 6u);
  std::istringstream names(copies);
  std::size_t count = 0;
  // Each copy in temp holds all 1000 bytes, and there is one per reported line: the item in
  // progress was finished or undone, never left half.
  for (std::string name; names >> name; ++count) {
    EXPECT_EQ(ReadFile(dir / ("temp/" + name)), std::string(1000, 'x')) << name;
  }
  EXPECT_EQ(count, lines.size());
}

TEST(Cli, HelpAndVersion) {
  auto run = Cli({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* part : {"renumber -p POSITION -a AMOUNT", "--dry-run", "--json", "130", "例:"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  run = Cli({"lower", "--help"});
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 checks that the output starts with the usage header; en_US gives the
  // English one.
  EXPECT_EQ(run.out.rfind("使い方:\nostrel-cli lower", 0), 0u);
  run = Cli({"lower", "--help"}, {"LC_ALL=en_US.UTF-8"});
  EXPECT_EQ(run.out.rfind("Usage:\nostrel-cli lower", 0), 0u);
  for (const char* version : {"--version", "-V", "-v"}) {
    run = Cli({version});
    EXPECT_EQ(run.status, 0) << version;
    EXPECT_EQ(run.out.rfind("ostrel-cli ", 0), 0u) << version;
  }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST(Cli, UndoTakesBackTheNewestBatchAndHistoryListsThem) {
  TempDir dir;
  dir.MakeFile("IMG_001.JPG", "1");
  dir.MakeFile("IMG_002.JPG", "2");
  // A state folder of this test's own, so history and undo see only these two batches.
  const std::vector<std::string> state = {"XDG_STATE_HOME=" + (dir / ".state")};
  // +10 copies IMG_001.JPG and IMG_002.JPG to temp/IMG_011.JPG and temp/IMG_012.JPG.
  EXPECT_EQ(Cli({"renumber", "-p", "1", "-a", "10", dir.Path()}, state).status, 0);
  EXPECT_EQ(Cli({"lower", dir.Path(), "IMG_001.JPG"}, state).status, 0);
  auto run = Cli({"history"}, state);
  const auto lines = Lines(run.out);
  // A header line, then batches newest first: the lower, then the renumber with its 2 items.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "番号\t日時\t種類\tフォルダ\t項目数\t状態");
  EXPECT_NE(lines[1].find("\tlower\t" + dir.Path() + "\t1\tdone"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\trenumber\t" + dir.Path() + "\t2\tdone"), std::string::npos)
      << lines[2];
  run = Cli({"history", "--json"}, state);
  const auto objects = Lines(run.out);
  // JSON has no header line, only one object per batch.
  ASSERT_EQ(objects.size(), 2u);
  const auto newest = test::ParseJsonLine(objects[0]);
  ASSERT_TRUE(newest) << objects[0];
  EXPECT_EQ(newest->at("kind"), "lower");
  EXPECT_EQ(newest->at("folder"), dir.Path());
  EXPECT_EQ(newest->at("status"), "done");
  EXPECT_NE(objects[0].find("\"items\":1,"), std::string::npos) << objects[0];

  const std::string before = ExactSnapshot(dir.Path());
  // undo --dry-run names what undoing the newest batch, the lower, would do and writes nothing.
  run = Cli({"undo", "--dry-run"}, state);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "img_001.jpg -> IMG_001.JPG\n");
  EXPECT_EQ(ExactSnapshot(dir.Path()), before);

  // This undo takes back the lower batch only.
  run = Cli({"undo", "--json"}, state);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"source\":\"img_001.jpg\",\"target\":\"IMG_001.JPG\",\"status\":\"done\",\"reason\":"
            "\"\",\"reason_code\":null}\n");
  // The next undo takes back the renumber by removing its copies, newest first, and temp no longer
  // shows in the listing.
  run = Cli({"undo"}, state);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "temp/IMG_012.JPG -> (removed)\ntemp/IMG_011.JPG -> (removed)\n");
  EXPECT_EQ(ListFolder(dir.Path()), ".state IMG_001.JPG IMG_002.JPG");
  // No batch is left, so undo fails with status 2.
  run = Cli({"undo"}, state);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "ostrel-cli: 元に戻せる変換はありません\n");
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST(Cli, ABatchWhoseJournalCannotBeWrittenDoesNothingUnlessToldToRunWithoutIt) {
  TempDir dir;
  dir.MakeFile("IMG_001.JPG", "1");
  // The state folder is a file: no journal can go there.
  dir.MakeFile("state", "not a folder");
  const std::vector<std::string> state = {"XDG_STATE_HOME=" + (dir / "state")};
  // Without a journal the batch is refused before anything moves: status 2, no report, and the
  // file keeps its name.
  auto run = Cli({"lower", dir.Path()}, state);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("元に戻すための記録を書けません: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--no-journal"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ListFolder(dir.Path()), "IMG_001.JPG state");

  // --no-journal lets the same batch run without a record.
  run = Cli({"lower", "--no-journal", dir.Path()}, state);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ListFolder(dir.Path()), "img_001.jpg state");
}

TEST(Cli, SigtermStopsABatchLikeCtrlCAndHistoryShowsHowFarItGot) {
  TempDir dir;
  for (int i = 1; i <= 6; ++i) dir.MakeFile("F" + std::to_string(i) + ".BIN", "x");
  auto env = test::FaultShimEnvironment();
  // Each renameat2 call waits 300 ms, so SIGTERM at 450 ms comes while the batch is still running.
  env.push_back("OSTREL_FAULT_CALL=renameat2");
  env.push_back("OSTREL_FAULT_DELAY_MS=300");
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("XDG_STATE_HOME=" + (dir / ".state"));
  const auto run = RunProgram(OSTREL_CLI, {"lower", dir.Path()}, env, [](int pid) {
    ::usleep(450 * 1000);
    ::kill(pid, SIGTERM);
  });
  // SIGTERM ends a batch with the same 130 as Ctrl+C.
  EXPECT_EQ(run.status, 130) << run.err;
  const auto history =
      RunProgram(OSTREL_CLI, {"history"}, {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + (dir / ".state")});
  // Each finished rename printed one line, so their count is how far the batch got, and history
  // must show it as stopped N/6.
  const std::string done = std::to_string(Lines(run.out).size());
  EXPECT_NE(history.out.find("\tstopped " + done + "/6\n"), std::string::npos) << history.out;

  const auto undo =
      RunProgram(OSTREL_CLI, {"undo"}, {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + (dir / ".state")});
  EXPECT_EQ(undo.status, 0) << undo.err;
  // The batch is named before anything moves.
  EXPECT_EQ(undo.err.rfind("ostrel-cli: 元に戻します: #1 大文字→小文字、6 個、" + dir.Path(), 0),
            0u)
      << undo.err;
  // Undo restores all six upper-case names, however many had been renamed.
  EXPECT_EQ(ListFolder(dir.Path()), ".state F1.BIN F2.BIN F3.BIN F4.BIN F5.BIN F6.BIN");
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// fusefat empties a folder it renames: Ostrel leaves folders there alone, and says why.
TEST(Cli, OnFusefatAFolderIsNeverRenamedSinceThatWouldEmptyIt) {
  TempDir dir;
  const std::string volume = dir / "fat";
  dir.MakeFolder("fat");
  // The checks run inside the block given to OSTREL_EXPECT_ON_FAT, with fat.img as the image and
  // volume as the folder the block works in.
  OSTREL_EXPECT_ON_FAT(dir / "fat.img", volume, [&] {
    test::WriteFile(volume + "/Notes.TXT", "notes");
    ASSERT_EQ(::mkdir((volume + "/Album").c_str(), 0755), 0);
    test::WriteFile(volume + "/Album/Photo.JPG", "photo");
    auto run = Cli({"upper", "--folders", volume});
    // The refused folder counts as a failure, so the run exits 1.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("Album -> ALBUM  failed: このボリューム (fusefat) ではフォルダの名前を"
                           "変えると中身が失われるので、変えませんでした"),
              std::string::npos)
        << run.out;
    // The folder's content is still there under its old name.
    EXPECT_EQ(ReadFile(volume + "/Album/Photo.JPG"), "photo");
    run = Cli({"upper", volume});  // files are renamed as ever
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(volume + "/NOTES.TXT"), "notes");
  });
}

}  // namespace
}  // namespace ostrel
