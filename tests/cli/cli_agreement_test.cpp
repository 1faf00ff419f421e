// ostrel-cli on folders that hold everything a batch can meet: what a dry run says of each item is
// what the real run then does, and what it prints can be given back to it safely.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <initializer_list>
#include <map>
#include <sstream>

#include "cli/name_quote.h"
#include "cli/progress_line.h"
#include "json_line.h"
#include "support/faults.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::ListFolder;
using test::RunProgram;
using test::TempDir;

// getline drops each newline, so a trailing newline adds no empty last entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each field ended by a NUL, as -z writes them.
std::string Nul(std::initializer_list<std::string> fields) {
  std::string out;
  for (const auto& field : fields) out.append(field).push_back('\0');
  return out;
}

// One constant, since the folder holds this name and rows name it; the trace prints it as NL.
constexpr char kNewlineName[] = "secret7.txt\nholiday8.jpg";

// Every kind of item: plain files, names that collide (with an item, with each other, with what
// is in temp already), no number, an unreadable file, links to a file, to nothing and to a
// folder, a FIFO, a name holding a newline, a sub-folder.
void MakeHostileFolder(const std::string& folder) {
  const auto file = [&folder](const std::string& name) {
    test::WriteFile(folder + "/" + name, name);
  };
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  for (const char* name : {"IMG_001.JPG", "img_002.jpg", "Notes1.TXT", "notes1.txt", "A2.txt",
                           "a2.TXT", "readme.txt", "Locked3.jpg", kNewlineName}) {
    file(name);
  }
  ASSERT_EQ(::chmod((folder + "/Locked3.jpg").c_str(), 0), 0);
  ASSERT_EQ(::mkdir((folder + "/temp").c_str(), 0755), 0);
  // Renumbering img_002.jpg by 1 asks for temp/img_003.jpg, which this file already takes, so that
  // item must end as a conflict with code exists.
  test::WriteFile(folder + "/temp/img_003.jpg", "earlier");
  ASSERT_EQ(::symlink("IMG_001.JPG", (folder + "/Link4.JPG").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (folder + "/Dangling5.jpg").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder + "/Pipe6.jpg").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((folder + "/Sub9").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("Sub9", (folder + "/SubLink10").c_str()), 0);
}

// A command's ending: the JSON run's exit status, each source's status and reason code, and the
// plain lines with the dry-run mark cut off.
struct Outcome {
  int status = -1;
  std::map<std::string, std::pair<std::string, std::string>> items;  // source: status, code
  std::vector<std::string> plain;
};

// One command on a fresh copy of the folder: its JSON lines, then its plain lines.
Outcome Run(const std::string& root, const std::vector<std::string>& args, bool dryRun, int round) {
  Outcome outcome;
  for (const bool json : {true, false}) {
    const std::string folder =
        root + "/f" + std::to_string(round) + (dryRun ? "d" : "r") + (json ? "j" : "p");
    MakeHostileFolder(folder);
    const std::string state = root + "/state";
    // Order: command, --dry-run, --json, the folder, then the rest of args, so -p, -a and any
    // names follow the folder.
    std::vector<std::string> full = {args[0]};
    if (dryRun) full.push_back("--dry-run");
    if (json) full.push_back("--json");
    full.push_back(folder);
    full.insert(full.end(), args.begin() + 1, args.end());
    const auto run = RunProgram(OSTREL_CLI, full, {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + state});
    if (json) {
      outcome.status = run.status;
      for (const auto& line : Lines(run.out)) {
        const auto object = test::ParseJsonLine(line);
        EXPECT_TRUE(object) << line;
        if (!object) continue;
        const std::string status = *object->at("status");
        const auto code = object->at("reason_code");
        // A dry run says planned where the real run says done, so planned is folded into done and
        // the two maps compare item for item; a null reason_code becomes empty.
        outcome.items[*object->at("source")] = {status == "planned" ? "done" : status,
                                                code ? *code : ""};
      }
    } else {
      EXPECT_EQ(run.status, outcome.status) << run.err;
      for (std::string line : Lines(run.out)) {
        // The mark must end every dry-run line and no real one; cutting it off lets dry and real
        // lines compare equal.
        constexpr char kMark[] = "  (dry run)";
        const std::size_t mark = line.rfind(kMark);
        EXPECT_EQ(mark != std::string::npos, dryRun) << line;
        if (mark != std::string::npos) line.erase(mark);
        outcome.plain.push_back(line);
      }
    }
  }
  return outcome;
}

// Per row: the dry and the real run, on identical folders, must agree on exit status, item endings
// and plain lines, and the real run must end each item the row names as the row says.
void ExpectDryRunTellsTheRealRun(const std::string& root) {
  ::mkdir(root.c_str(), 0755);  // the other user's own
  // Given after the folder in two rows: one item of each hostile kind, plus both names that differ
  // only in case.
  const std::vector<std::string> named = {"IMG_001.JPG",   "Locked3.jpg", "Link4.JPG",
                                          "Dangling5.jpg", "Pipe6.jpg",   kNewlineName,
                                          "readme.txt",    "A2.txt",      "a2.TXT"};
  struct Row {
    std::vector<std::string> args;  // the command, then any names after the folder
    std::map<std::string, std::pair<std::string, std::string>> some;  // as both runs must end
  };
  // Lower turns Notes1.TXT into notes1.txt, which exists, so it ends as exists; A2.txt and a2.TXT
  // both want a2.txt, so they end with code conflict.
  std::vector<Row> rows = {
      {{"renumber", "-p", "1", "-a", "1"},
       {{"IMG_001.JPG", {"done", ""}},
        {"img_002.jpg", {"conflict", "exists"}},
        {"Link4.JPG", {"failed", "symlink"}},
        {"readme.txt", {"skipped", "no_number"}}}},
      {{"renumber", "-p", "1", "-a", "1"},
       {{"Dangling5.jpg", {"failed", "symlink"}}, {"Pipe6.jpg", {"failed", "not_regular"}}}},
      {{"renumber", "--folders", "-p", "1", "-a", "1"}, {{"SubLink10", {"failed", "symlink"}}}},
      {{"lower"},
       {{"IMG_001.JPG", {"done", ""}},
        {"Notes1.TXT", {"conflict", "exists"}},
        {"A2.txt", {"conflict", "conflict"}},
        {"Link4.JPG", {"failed", "symlink"}}}},
      {{"upper"}, {{"Dangling5.jpg", {"failed", "symlink"}}, {"Pipe6.jpg", {"done", ""}}}},
      {{"upper", "--folders"}, {{"Sub9", {"done", ""}}, {"SubLink10", {"failed", "symlink"}}}},
  };
  // Rows 1 and 4 get the names by index, so reordering the rows moves them.
  rows[1].args.insert(rows[1].args.end(), named.begin(), named.end());
  rows[4].args.insert(rows[4].args.end(), named.begin(), named.end());
  // Root can read a mode-0 file, so Locked3.jpg fails for permission only for other users.
  const bool root_ = ::geteuid() == 0;
  int round = 0;
  for (const auto& row : rows) {
    std::string what;
    for (const auto& arg : row.args) what += (arg == kNewlineName ? "NL" : arg) + " ";
    SCOPED_TRACE(what);
    const Outcome dry = Run(root, row.args, true, round);
    const Outcome real = Run(root, row.args, false, round++);
    EXPECT_EQ(dry.status, real.status);
    EXPECT_EQ(dry.items, real.items);
    EXPECT_EQ(dry.plain, real.plain);
    using Ending = std::pair<std::string, std::string>;
    for (const auto& [source, expected] : row.some) {
      // A source not reported becomes an empty pair and fails against any expected ending.
      const Ending ended = real.items.count(source) ? real.items.at(source) : Ending{};
      EXPECT_EQ(ended, expected) << source;
    }
    if (row.args[0] == "renumber" && !root_ && real.items.count("Locked3.jpg")) {
      EXPECT_EQ(real.items.at("Locked3.jpg"), Ending("failed", "permission"));
    }
  }
  // The link the case change refused is still there under its name, still a link.
  struct stat st {};
  // Row 3, lower, ran for real with --json in round 3, hence f3rj; lstat looks at the link itself,
  // not where it points.
  EXPECT_EQ(::lstat((root + "/f3rj/Link4.JPG").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(CliAgreement, ADryRunTellsItemByItemWhatTheRealRunDoes) {
  TempDir dir;
  ExpectDryRunTellsTheRealRun(dir.Path());
}

// Another user, for whom an unreadable file and a folder not theirs are real.
TEST(CliAgreement, ADryRunTellsItemByItemWhatTheRealRunDoesAsAnotherUser) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const test::ChildOutcome outcome =
      test::RunInChild({.asNobody = true}, [&] { ExpectDryRunTellsTheRealRun(dir / "nobody"); });
  if (outcome == test::ChildOutcome::Skipped) GTEST_SKIP() << "cannot become another user here";
  EXPECT_EQ(outcome, test::ChildOutcome::Passed);
}

TEST(CliAgreement, AFolderThatCannotBeWrittenFailsEveryRenameInBothRuns) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const test::ChildOutcome outcome = test::RunInChild({.asNobody = true}, [&] {
    const std::string folder = dir / "shut";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    test::WriteFile(folder + "/A1.TXT", "a");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const std::vector<std::string> env = {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + (dir / "state")};
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"lower", "--dry-run", folder},
                                               {"lower", folder},
                                               {"renumber", "-n", "-p", "1", "-a", "1", folder}}) {
      const auto run = RunProgram(OSTREL_CLI, args, env);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(
          run.out.find(args[0] == "lower" ? "A1.TXT -> a1.txt  failed: "
                                          : "A1.TXT -> temp/A2.TXT  conflict: temp を使えません"),
          std::string::npos)
          << run.out;
    }
    EXPECT_EQ(ListFolder(folder), "A1.TXT");
  });
  if (outcome == test::ChildOutcome::Skipped) GTEST_SKIP() << "cannot become another user here";
  EXPECT_EQ(outcome, test::ChildOutcome::Passed);
}

TEST(CliAgreement, NamesAreShownQuotedOrNulSeparatedAndAQuotedNameNamesNothing) {
  // Under the UTF-8 code page valid UTF-8 is shown as it is; a stray byte, control characters and
  // the right-to-left override come out as $'...' escapes.
  SetActiveCodePage(Utf8CodePage());
  struct Row {
    std::string name;
    std::string shown;
  } rows[] = {
      {"plain name.jpg", "plain name.jpg"},
      {"secret.txt\nholiday.jpg", "'secret.txt'$'\\n''holiday.jpg'"},
      {"bad\xff.jpg", "'bad'$'\\377''.jpg'"},
      {"tab\there's.jpg", "'tab'$'\\t''here'\\''s.jpg'"},
      {"\xe5\x86\x99\xe7\x9c\x9f.jpg", "\xe5\x86\x99\xe7\x9c\x9f.jpg"},  // 写真.jpg as it is
      {"evil\xe2\x80\xaegpj.exe", "'evil'$'\\342\\200\\256''gpj.exe'"},  // a right-to-left override
  };
  for (const auto& row : rows) EXPECT_EQ(QuoteName(row.name), row.shown);

  TempDir dir;
  dir.MakeFile("secret.txt", "keep");
  dir.MakeFile("secret.txt\nholiday.jpg", "photo");
  dir.MakeFile("beach.jpg", "beach");
  const std::string cli = OSTREL_CLI;
  const std::vector<std::string> env = {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + (dir / ".state")};
  auto run = RunProgram(cli, {"list", "--mask", "*.jpg", dir.Path()}, env);
  EXPECT_EQ(run.out, "beach.jpg\n'secret.txt'$'\\n''holiday.jpg'\n");
  run = RunProgram(cli, {"list", "-z", "--mask", "*.jpg", dir.Path()}, env);
  EXPECT_EQ(run.out, Nul({"beach.jpg", "secret.txt\nholiday.jpg"}));
  // What a script made of the listing names nothing that is not meant: nothing is done.
  run = RunProgram("/bin/bash",
                   {"-c", "\"$0\" list --mask '*.jpg' \"$1\" | xargs -d '\\n' \"$0\" upper \"$1\"",
                    cli, dir.Path()},
                   env);
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(ListFolder(dir.Path()), "beach.jpg secret.txt secret.txt\nholiday.jpg");
  // Given through -z and xargs -0, every name is the item's own.
  run = RunProgram("/bin/bash",
                   {"-c", "\"$0\" list -z --mask '*.jpg' \"$1\" | xargs -0 \"$0\" upper -z \"$1\"",
                    cli, dir.Path()},
                   env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Nul({"done", "beach.jpg", "BEACH.JPG", "done", "secret.txt\nholiday.jpg",
                          "SECRET.TXT\nHOLIDAY.JPG"}));
  EXPECT_EQ(ListFolder(dir.Path()), ".state BEACH.JPG SECRET.TXT\nHOLIDAY.JPG secret.txt");
  // The first field is 1, and the upper batch appears as kind, folder, item count 2 and status
  // done, all NUL-ended.
  run = RunProgram(cli, {"history", "-z"}, env);
  EXPECT_EQ(run.out.substr(0, 2), Nul({"1"}));
  EXPECT_NE(run.out.find(Nul({"upper", dir.Path(), "2", "done"})), std::string::npos);
}

TEST(CliAgreement, TheProgressLineTellsItemsBytesRateAndTimeLeft) {
  BatchProgress progress;
  progress.total = 290;
  progress.done = 29;
  progress.bytes = 3 * 1024 * 1024;
  // 290 items, 29 done in 2.0 s: 3 MiB over 2 s is 1.5 MiB/s, and 261 left at 14.5 a second take
  // 18 s.
  EXPECT_EQ(ProgressLine(progress, 2.0, true), "29/290 個  3.0 MiB  1.5 MiB/s  残り 0:18");
  EXPECT_EQ(ProgressLine(progress, 2.0, false), "29/290 個  14 個/秒  残り 0:18");
  progress.done = 0;
  progress.bytes = 0;
  // Nothing done: no rate, and the time left is --:--.
  EXPECT_EQ(ProgressLine(progress, 0.0, true), "0/290 個  0 B  残り --:--");
  progress.done = 1;
  // 1 item in 20 s shows 0 a second, yet 289 left at 20 s each is 5780 s, or 1:36:20.
  EXPECT_EQ(ProgressLine(progress, 20.0, false), "1/290 個  0 個/秒  残り 1:36:20");
}

// What a terminal shows: the line, in place, and nothing of it once the batch is over.
TEST(CliAgreement, ALongBatchShowsOneLineOnATerminalAndClearsIt) {
  TempDir dir;
  for (int i = 1; i <= 4; ++i) dir.MakeFile("f" + std::to_string(i) + ".bin", "1234");
  // Every copy_file_range call waits 300 ms, so four copies last long enough for the line to be
  // drawn.
  auto env = test::FaultShimEnvironment();
  env.push_back("OSTREL_FAULT_CALL=copy_file_range");
  env.push_back("OSTREL_FAULT_DELAY_MS=300");
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("XDG_STATE_HOME=" + (dir / ".state"));
  int terminal = -1;
  // The child gets a new terminal as its standard streams; terminal is the side this process reads
  // all its output from.
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only standard error on the terminal: the report goes elsewhere.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    // putenv keeps the given pointer; env's strings live until exec replaces the process.
    for (const auto& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
    ::execl(OSTREL_CLI, OSTREL_CLI, "renumber", "-p", "1", "-a", "1", dir.Path().c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  // Reads until end of input or an error other than EINTR, as when the child's side closes; EINTR
  // just retries.
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
    if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_NE(shown.find("\r"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/4 個  "), std::string::npos) << shown;
  // Cleared, and the closing line after it.
  EXPECT_NE(shown.find("\r\x1b[Kostrel-cli: 4 個をコピー"), std::string::npos) << shown;
}

TEST(CliAgreement, CtrlCTellsHowFarItGotAndBeforeTheFirstCopyLeavesNoTemp) {
  struct Row {
    const char* what;
    const char* slowCall;
    int afterMs;
    bool tempStays;
  } rows[] = {
      // The journal's rename into place is slow: the batch is stopped before it copies anything.
      {"before the first copy", "renameat2", 150, false},
      {"during the copies", "copy_file_range", 450, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    for (int i = 1; i <= 4; ++i) dir.MakeFile("f" + std::to_string(i) + ".bin", "1234");
    auto env = test::FaultShimEnvironment();
    env.push_back(std::string("OSTREL_FAULT_CALL=") + row.slowCall);
    env.push_back("OSTREL_FAULT_DELAY_MS=300");
    env.push_back("LC_ALL=C.UTF-8");
    env.push_back("XDG_STATE_HOME=" + (dir / ".state"));
    const auto run = RunProgram(OSTREL_CLI, {"renumber", "-p", "1", "-a", "1", dir.Path()}, env,
                                [&row](int pid) {
                                  ::usleep(static_cast<useconds_t>(row.afterMs) * 1000);
                                  ::kill(pid, SIGINT);
                                });
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("ostrel-cli: 中止しました: 4 個のうち "), std::string::npos) << run.err;
    const std::string listing = ListFolder(dir.Path());
    // temp exists just when copying began: at 150 ms the slowed journal rename is still going, at
    // 450 ms the second 300 ms copy is.
    EXPECT_EQ(listing.find("temp") != std::string::npos, row.tempStays) << listing;
    if (row.tempStays) {
      EXPECT_NE(run.err.find("ostrel-cli undo で元に戻せます"), std::string::npos) << run.err;
    }
    // The journal agrees: undo takes back what there is and finds nothing amiss.
    const auto undo =
        RunProgram(OSTREL_CLI, {"undo"}, {"LC_ALL=C.UTF-8", "XDG_STATE_HOME=" + (dir / ".state")});
    EXPECT_EQ(undo.status, 0) << undo.err;
    // Whether or not temp was made, undo leaves the four files and only .state beside them.
    EXPECT_EQ(ListFolder(dir.Path()), ".state f1.bin f2.bin f3.bin f4.bin");
  }
}

}  // namespace
}  // namespace ostrel
