#include "batch/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "base/parallel.h"
#include "base/translation.h"
#include "platform/file_ops.h"
#include "platform/path_text.h"
#include "text/name_text.h"

namespace ostrel {

namespace {

constexpr char kSuffix[] = ".journal";
constexpr char kPartSuffix[] = ".journal.part";
constexpr char kLockName[] = "lock";
// How far back a listing reads for a batch's last mark behind an undo's placeholder marks.
constexpr std::int64_t kMaxSummaryTail = std::int64_t{16} << 20;

std::string Why(int error) { return PlatformResult::FromErrno(error).Text(); }

[[noreturn]] void Unavailable(const std::string& why) {
  throw JournalUnavailable(Substitute(Tr("元に戻すための記録を書けません: %1"), {why}));
}

struct JournalFile {
  std::uint64_t number;
  std::string name;
  std::int64_t size;
};

// "NNNNNN.journal" (or the part file of one being written): its number.
bool NumberOf(const std::string& name, const char* suffix, std::uint64_t& number) {
  const std::size_t suffixLength = std::char_traits<char>::length(suffix);
  if (name.size() <= suffixLength ||
      name.compare(name.size() - suffixLength, std::string::npos, suffix) != 0) {
    return false;
  }
  const std::size_t digits = name.size() - suffixLength;
  if (digits > 18 || name.find_first_not_of("0123456789") != digits) return false;
  number = std::strtoull(name.c_str(), nullptr, 10);
  return true;
}

std::vector<JournalFile> ListJournalFiles(int folderFd, std::vector<std::string>* parts = nullptr) {
  std::vector<JournalFile> files;
  (void)VisitFolderNames(folderFd, [&](std::string_view entry) {
    const std::string name(entry);
    std::uint64_t number = 0;
    if (parts && name.size() > 1 && name[0] == '.' &&
        NumberOf(name.substr(1), kPartSuffix, number)) {
      parts->push_back(name);
      return;
    }
    if (!NumberOf(name, kSuffix, number)) return;
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      return;
    }
    files.push_back({number, name, st.st_size});
  });
  std::sort(files.begin(), files.end(),
            [](const JournalFile& a, const JournalFile& b) { return a.number < b.number; });
  return files;
}

// Makes every missing folder of path, the last ones private.
int MakeFolders(const std::string& path) {
  for (std::size_t p = 1; p <= path.size(); ++p) {
    if (p != path.size() && path[p] != '/') continue;
    if (::mkdir(path.substr(0, p).c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// Reads the file open as fd to its end, a piece at a time, handing each complete line to line;
// false when a line is longer than a journal's may be or line says to stop.
template <class Line>
bool ReadLines(int fd, std::uint64_t limit, Line line, int& error) {
  std::string buffer;
  std::vector<char> piece(1 << 16);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    total += static_cast<std::uint64_t>(n);
    if (total > limit) return false;
    buffer.append(piece.data(), static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
      if (!line(std::string_view(buffer).substr(start, end - start))) return false;
    }
    buffer.erase(0, start);
    if (buffer.size() > kMaxJournalLine) return false;
  }
}

struct OpenedJournal {
  UniqueFd fd;
  std::int64_t size = 0;
};

bool OpenJournalFile(const std::string& path, OpenedJournal& opened, std::string* problem) {
  opened.fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!opened.fd.IsOpen() || ::fstat(opened.fd.Get(), &st) != 0) {
    if (problem) *problem = Why(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (problem) *problem = Tr("通常のファイルではありません");
    return false;
  }
  opened.size = st.st_size;
  return true;
}

// The head lines, read with a bound: nothing of a file is read before they say how big it may be.
bool ReadHead(OpenedJournal& opened, JournalParser& parser, std::string* problem) {
  std::string head(2 * kMaxJournalLine + 64, '\0');
  const ssize_t n = ::pread(opened.fd.Get(), head.data(), head.size(), 0);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::string_view text = head;
  for (int lines = 0; lines < 3; ++lines) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || !parser.Line(text.substr(0, end))) {
      if (problem) {
        *problem = parser.Problem().empty() ? std::string(Tr("記録が途中で切れています"))
                                            : parser.Problem();
      }
      return false;
    }
    text.remove_prefix(end + 1);
  }
  return true;
}

// Opens a journal and reads its head into parser: nothing more of a file is read when it is larger
// than the plan its head announces could make it.
bool OpenJournalHead(const std::string& path, OpenedJournal& opened, JournalParser& parser,
                     std::string* problem) {
  if (!OpenJournalFile(path, opened, problem) || !ReadHead(opened, parser, problem)) return false;
  parser.SkipSteps();
  if (static_cast<std::uint64_t>(opened.size) > MaxJournalBytes(parser.Count())) {
    if (problem) *problem = Tr("記録がその計画より大きすぎます");
    return false;
  }
  return true;
}

}  // namespace

std::string DefaultJournalFolder() {
  std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
  if (state.empty()) {
    // No $HOME: the account's own home folder. Never a folder others could make first.
    if (const passwd* user = ::getpwuid(::getuid());
        user && user->pw_dir && user->pw_dir[0] == '/') {
      state = std::string(user->pw_dir) + "/.local/state";
    }
  }
  return state.empty() ? state : state + "/ostrel";
}

JournalStore::JournalStore(std::string folder) : folder_(std::move(folder)) {}

UniqueFd JournalStore::OpenFolder(bool create) const {
  if (folder_.empty() || folder_[0] != '/') {
    Unavailable(Tr("記録を置くフォルダがありません (ホームフォルダがありません)"));
  }
  if (create) {
    if (const int error = MakeFolders(folder_)) Unavailable(folder_ + ": " + Why(error));
  }
  UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.IsOpen()) {
    if (errno == ENOENT && !create) return folder;
    if (errno == ELOOP || errno == ENOTDIR) {
      Unavailable(Substitute(Tr("%1 はフォルダではありません (リンクはたどりません)"),
                             {DisplayName(folder_)}));
    }
    Unavailable(DisplayName(folder_) + ": " + Why(errno));
  }
  struct stat st {};
  if (::fstat(folder.Get(), &st) != 0) Unavailable(DisplayName(folder_) + ": " + Why(errno));
  // Another user's folder, or one others may write in, could hold journals planted to make an
  // undo act on the user's files.
  if (st.st_uid != ::geteuid()) {
    Unavailable(Substitute(Tr("%1 は別のユーザーのフォルダです"), {DisplayName(folder_)}));
  }
  if ((st.st_mode & 022) != 0) {
    Unavailable(
        Substitute(Tr("%1 はほかのユーザーも書き込めるフォルダです"), {DisplayName(folder_)}));
  }
  return folder;
}

UniqueFd JournalStore::Lock(int folderFd) const {
  UniqueFd lock(
      ::openat(folderFd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
  if (!lock.IsOpen()) Unavailable(DisplayName(folder_ + "/" + kLockName) + ": " + Why(errno));
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  bool announced = false;
  for (;;) {
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      Unavailable(DisplayName(folder_ + "/" + kLockName) + ": " + Why(errno));
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Held for a moment by a program that numbers or chooses a batch; a longer wait is told.
    if (!announced && waited >= 200) {
      announced = true;
      if (wait_.announce) wait_.announce(folder_);
    }
    if ((wait_.cancel && wait_.cancel->load()) ||
        (wait_.timeoutMs >= 0 && waited >= wait_.timeoutMs)) {
      throw JournalUnavailable(
          Substitute(Tr("別の Ostrel の変換が %1 の記録を使っています。待つのをやめました"),
                     {DisplayName(folder_)}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::unique_ptr<JournalWriter> JournalStore::Begin(const CheckedBatch& batch) {
  const BatchPlan& plan = batch.plan;
  std::size_t reach = 0;
  std::size_t toDo = 0;
  for (; reach < plan.steps.size() && plan.Reaches(reach); ++reach) {
    toDo += plan.steps[reach].status == StepStatus::ToDo ? 1 : 0;
  }
  // A batch that changes nothing leaves nothing to undo; making "temp" is a change.
  const bool makesTemp = plan.Renumbers() && batch.tempMissing && batch.tempProblem.empty();
  if (toDo == 0 && !makesTemp) return nullptr;

  const UniqueFd folder = OpenFolder(true);
  const UniqueFd lock = Lock(folder.Get());
  std::vector<std::string> parts;
  auto files = ListJournalFiles(folder.Get(), &parts);
  // A part file is a plan a crash cut while it was written: it never became a journal.
  for (const std::string& part : parts) ::unlinkat(folder.Get(), part.c_str(), 0);
  const std::uint64_t number = files.empty() ? 1 : files.back().number + 1;
  char name[32];
  std::snprintf(name, sizeof name, "%06llu%s", static_cast<unsigned long long>(number), kSuffix);
  const std::string part = std::string(".") + name + ".part";

  JournalEntry head;
  head.number = number;
  // To the nanosecond: an item born after this moment is not one the batch listed (see undo).
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  head.time = now.tv_sec;
  head.timeNsec = now.tv_nsec;
  head.operation = plan.request.operation;
  head.makeFolders = plan.request.makeFolders;
  head.tempMissing = batch.tempMissing;
  head.token = batch.token;
  head.folder = plan.request.folder;
  head.folderIdentity = IdentityOf(batch.folder.Get());
  head.stepCount = toDo;
  std::string text = FormatJournalHead(head);

  UniqueFd file(::openat(folder.Get(), part.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.IsOpen()) Unavailable(DisplayName(folder_) + ": " + Why(errno));
  int error = 0;
  // Written in pieces: the plan of a million steps need not be held twice.
  const auto flush = [&](bool always) {
    if (error == 0 && (always || text.size() >= (1u << 20)) && !WriteAll(file.Get(), text)) {
      error = errno;
    }
    if (always || text.size() >= (1u << 20)) text.clear();
  };
  // A rename is undone by the identity of the item it renamed: the inode the folder's listing
  // gave where that is the item's own, else a query of each item, taken on every core, a block of
  // steps at a time, each slice writing its own lines. A copy is undone by what it made (its
  // mark), or after a crash by its contents: its source needs none.
  constexpr std::size_t kBlock = std::size_t{1} << 15;
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < reach; from += kBlock) {
    const std::size_t to = std::min(reach, from + kBlock);
    lines.assign(kMaxSlices, {});
    ForEachSlice(to - from, 4096, [&](std::size_t begin, std::size_t end, std::size_t slice) {
      std::string& out = lines[slice];
      for (std::size_t i = from + begin; i < from + end; ++i) {
        const BatchStep& step = plan.steps[i];
        if (step.status != StepStatus::ToDo) continue;
        AppendStepLine(out, i, step.source, step.target,
                       plan.Renumbers() ? ItemStamp{}
                       : batch.listedInodes.empty() || batch.listedInodes[i] == 0
                           ? StampAt(batch.folder.Get(), step.source)
                           : ListedStamp(batch.listedInodes[i]));
      }
    });
    for (const std::string& piece : lines) text += piece;
    flush(false);
  }
  text += FormatPlannedLine(toDo);
  flush(true);
  // The plan takes its name only once it is on disk whole: a journal is never seen cut.
  if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
  if (error == 0 && !RenameNoReplaceAt(folder.Get(), part, folder.Get(), name)) error = errno;
  if (error == 0 && ::fsync(folder.Get()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(folder.Get(), part.c_str(), 0);
    Unavailable(Why(error));
  }
  (void)::flock(file.Get(), LOCK_SH);

  // Bounded: the oldest go first, the new one always stays; a batch still running or being
  // undone in another program holds its file's lock and is kept.
  struct stat written {};
  files.push_back({number, name, ::fstat(file.Get(), &written) == 0 ? written.st_size : 0});
  std::int64_t total = 0;
  for (const auto& f : files) total += f.size;
  std::size_t count = files.size();
  for (std::size_t i = 0; i + 1 < files.size(); ++i) {
    if (count <= kMaxBatches && total <= kMaxBytes) break;
    const UniqueFd old(
        ::openat(folder.Get(), files[i].name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!old.IsOpen() || ::flock(old.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(folder.Get(), files[i].name.c_str(), 0);
    total -= files[i].size;
    --count;
  }
  return std::make_unique<JournalWriter>(std::move(file), folder_ + "/" + name);
}

std::vector<JournalEntry> JournalStore::History(std::vector<std::string>* warnings) const {
  std::vector<JournalEntry> entries;
  const UniqueFd folder = OpenFolder(false);
  if (!folder.IsOpen()) return entries;
  auto files = ListJournalFiles(folder.Get());
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    std::string problem;
    if (auto entry = ReadJournalSummary(folder_ + "/" + it->name, &problem)) {
      entries.push_back(std::move(*entry));
    } else if (warnings) {
      warnings->push_back(Substitute(Tr("記録 %1 を読めないので飛ばしました: %2"),
                                     {DisplayName(folder_ + "/" + it->name), problem}));
    }
  }
  return entries;
}

std::optional<JournalEntry> ReadJournalSummary(const std::string& path, std::string* problem) {
  OpenedJournal opened;
  JournalParser parser(true);
  if (!OpenJournalHead(path, opened, parser, problem)) return std::nullopt;
  // Marks only ever come at the end: "finished", "stopped" and "undone" are in the last lines. An
  // undo cut short leaves its placeholders' marks after the batch's last one, as many as the items
  // it reached: the tail read then reaches back until it holds a line of the batch's own.
  const JournalParser head = parser;
  for (std::int64_t window = 4096;; window *= 16) {
    const std::int64_t tailStart = std::max<std::int64_t>(0, opened.size - window);
    std::string tail(static_cast<std::size_t>(opened.size - tailStart), '\0');
    const ssize_t n = ::pread(opened.fd.Get(), tail.data(), tail.size(), tailStart);
    tail.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::string_view marks = tail;
    if (tailStart > 0) {
      const std::size_t first = marks.find('\n');  // the first line in the tail may be cut
      marks.remove_prefix(first == std::string_view::npos ? marks.size() : first + 1);
    }
    parser = head;
    bool undosOnly = true;
    for (std::size_t end; (end = marks.find('\n')) != std::string_view::npos;) {
      // Plan lines fall in the tail of a short journal too; as marks they mean nothing.
      const std::string_view line = marks.substr(0, end);
      undosOnly =
          undosOnly && (line.substr(0, 11) == "placeholder" || line.substr(0, 10) == "undo-begun");
      parser.Line(line);
      marks.remove_prefix(end + 1);
    }
    if (!undosOnly || tailStart == 0 || window >= kMaxSummaryTail) break;
  }
  auto entry = parser.Entry();
  if (!entry) {
    if (problem) *problem = parser.Problem();
    return std::nullopt;
  }
  entry->path = path;
  return entry;
}

std::optional<JournalEntry> ReadJournal(const std::string& path, std::string* problem) {
  OpenedJournal opened;
  JournalParser head(true);
  if (!OpenJournalHead(path, opened, head, problem)) return std::nullopt;

  JournalParser parser;
  int error = 0;
  const bool whole = ReadLines(
      opened.fd.Get(), MaxJournalBytes(head.Count()),
      [&](std::string_view line) { return parser.Line(line); }, error);
  auto entry = parser.Entry();
  if (!whole || !entry) {
    if (problem) {
      *problem = error                                ? Why(error)
                 : !whole && parser.Problem().empty() ? std::string(Tr("記録が壊れています"))
                                                      : parser.Problem();
    }
    return std::nullopt;
  }
  entry->path = path;
  return entry;
}

}  // namespace ostrel
