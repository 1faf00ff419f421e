#include "batch/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/errors.h"
#include "base/parallel.h"
#include "platform/file_ops.h"
#include "platform/path_text.h"

namespace ostrel {

namespace {

constexpr char kMagic[] = "ostrel-journal 1";
constexpr char kSuffix[] = ".journal";
// Marks are written every this many steps, and the last ones at the end.
constexpr std::size_t kFlushEvery = 256;

}  // namespace

const char* OperationWord(BatchOperation operation) {
  switch (operation) {
    case BatchOperation::Renumber: return "renumber";
    case BatchOperation::Lower: return "lower";
    case BatchOperation::Upper: return "upper";
  }
  return "";
}

namespace {

std::optional<BatchOperation> OperationFromWord(const std::string& word) {
  if (word == "renumber") return BatchOperation::Renumber;
  if (word == "lower") return BatchOperation::Lower;
  if (word == "upper") return BatchOperation::Upper;
  return std::nullopt;
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The lines are made by appending to one text: a journal of a million steps is written in the
// time its items take to stat.
void AppendStamp(std::string& out, const ItemStamp& stamp) {
  if (!stamp.known) {
    out += '-';  // a step whose kind needs none: one byte, not six numbers
    return;
  }
  for (const std::int64_t field :
       {static_cast<std::int64_t>(stamp.inode), stamp.size, stamp.mtimeSec, stamp.mtimeNsec,
        stamp.ctimeSec, stamp.ctimeNsec}) {
    AppendNumber(out, field);
    out += ' ';
  }
  out.pop_back();
}

void AppendMark(std::string& out, std::size_t index, const ItemStamp& stamp) {
  out += "done ";
  AppendNumber(out, index);
  out += ' ';
  AppendStamp(out, stamp);
  out += '\n';
}

bool ReadStamp(std::istringstream& in, ItemStamp& stamp) {
  std::string first;
  if (!(in >> first)) return false;
  stamp = {};
  if (first == "-") return true;
  stamp.inode = std::strtoull(first.c_str(), nullptr, 10);
  stamp.known = static_cast<bool>(in >> stamp.size >> stamp.mtimeSec >> stamp.mtimeNsec >>
                                  stamp.ctimeSec >> stamp.ctimeNsec);
  return stamp.known;
}

void MakeFolders(const std::string& folder) {
  for (std::size_t p = 1; p <= folder.size(); ++p) {
    if (p == folder.size() || folder[p] == '/') ::mkdir(folder.substr(0, p).c_str(), 0700);
  }
}

struct JournalFile {
  std::uint64_t number;
  std::string path;
  std::int64_t size;
};

std::vector<JournalFile> ListJournalFiles(const std::string& folder) {
  std::vector<JournalFile> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= sizeof kSuffix - 1 ||
        name.compare(name.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) != 0 ||
        name.find_first_not_of("0123456789") != name.size() - (sizeof kSuffix - 1)) {
      continue;
    }
    struct stat st {};
    const std::string path = folder + "/" + name;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({std::strtoull(name.c_str(), nullptr, 10), path, st.st_size});
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end(),
            [](const JournalFile& a, const JournalFile& b) { return a.number < b.number; });
  return files;
}

}  // namespace

JournalLock::JournalLock(const std::string& folder) {
  MakeFolders(folder);
  fd_ = UniqueFd(::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd_.IsOpen()) {
    while (::flock(fd_.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

std::string DefaultJournalFolder() {
  const std::string state = XdgFolder("XDG_STATE_HOME", ".local/state");
  if (state.empty()) return "/tmp/ostrel-state-" + std::to_string(::getuid());
  return state + "/ostrel";
}

namespace {

void AppendEscaped(std::string& out, std::string_view raw) {
  if (raw.empty()) {
    out += "\\0";
    return;
  }
  constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c <= ' ' || c == 0x7f) {
      const char hex[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      out.append(hex, sizeof hex);
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string EscapeField(const std::string& raw) {
  std::string out;
  AppendEscaped(out, raw);
  return out;
}

std::string UnescapeField(const std::string& field) {
  if (field == "\\0") return {};
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 >= field.size()) {
      out += field[i];
    } else if (field[i + 1] == 'x' && i + 3 < field.size()) {
      out += static_cast<char>(std::strtol(field.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      out += field[++i];
    }
  }
  return out;
}

JournalStore::JournalStore(std::string folder) : folder_(std::move(folder)) {}

std::unique_ptr<JournalWriter> JournalStore::Begin(const CheckedBatch& batch) {
  const JournalLock lock(folder_);
  if (!lock.Held()) {
    throw EInOutError(0, "元に戻すための記録を " + folder_ + " に書けません");
  }
  auto files = ListJournalFiles(folder_);
  const std::uint64_t number = files.empty() ? 1 : files.back().number + 1;
  char name[32];
  std::snprintf(name, sizeof name, "%06llu%s", static_cast<unsigned long long>(number), kSuffix);
  const std::string path = folder_ + "/" + name;

  const BatchPlan& plan = batch.plan;
  const FileIdentity folderIdentity = IdentityOf(batch.folder.Get());
  std::string text = std::string(kMagic) + "\n";
  {
    std::ostringstream header;
    header << "batch " << number << ' ' << std::time(nullptr) << ' '
           << OperationWord(plan.request.operation) << ' ' << (plan.request.makeFolders ? 1 : 0)
           << ' ' << (batch.tempMissing ? 1 : 0) << ' ' << folderIdentity.device << ' '
           << folderIdentity.inode << ' ' << EscapeField(plan.request.folder) << '\n';
    text += header.str();
  }
  std::size_t toDo = 0;
  for (std::size_t i = 0; i < plan.steps.size() && plan.Reaches(i); ++i) {
    toDo += plan.steps[i].status == StepStatus::ToDo ? 1 : 0;
  }
  // Up front, so that a listing of the journal reads a batch's first lines and last ones only.
  text += "count " + std::to_string(toDo) + "\n";
  UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
  bool written = file.IsOpen();
  // Written in pieces: the plan of a million steps need not be held twice.
  const auto flush = [&](bool always) {
    if (written && (always || text.size() >= (1u << 20))) written = WriteAll(file.Get(), text);
    if (always || text.size() >= (1u << 20)) text.clear();
  };
  // A rename is undone by the identity of the item it renamed, one stat per item: they are
  // taken on every core, a block of steps at a time, each slice writing its own lines. A copy is
  // undone by what it made (its mark), or after a crash by its contents: its source needs none.
  std::size_t reach = 0;
  while (reach < plan.steps.size() && plan.Reaches(reach)) ++reach;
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
        out += "step ";
        AppendNumber(out, i);
        out += ' ';
        AppendEscaped(out, step.source);
        out += ' ';
        AppendEscaped(out, step.target);
        out += ' ';
        AppendStamp(out, plan.Renumbers() ? ItemStamp{} : StampAt(batch.folder.Get(), step.source));
        out += '\n';
      }
    });
    for (const std::string& piece : lines) text += piece;
    flush(false);
  }
  const std::size_t planned = toDo;
  text += "planned " + std::to_string(planned) + "\n";
  const std::size_t lastPiece = text.size();
  flush(true);
  if (!written || ::fsync(file.Get()) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    throw EInOutError(0,
                      "元に戻すための記録を書けません: " + PlatformResult::FromErrno(error).Text());
  }
  if (UniqueFd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.IsOpen()) {
    ::fsync(dir.Get());  // the new file's name is on disk too
  }
  (void)::flock(file.Get(), LOCK_SH);

  // Bounded: the oldest go first, the new one always stays.
  struct stat written_size {};
  const std::int64_t size = ::fstat(file.Get(), &written_size) == 0
                                ? written_size.st_size
                                : static_cast<std::int64_t>(lastPiece);
  files.push_back({number, path, size});
  std::int64_t total = 0;
  for (const auto& f : files) total += f.size;
  std::size_t count = files.size();
  for (std::size_t i = 0; i + 1 < files.size(); ++i) {
    if (count <= kMaxBatches && total <= kMaxBytes) break;
    ::unlink(files[i].path.c_str());
    total -= files[i].size;
    --count;
  }
  return std::make_unique<JournalWriter>(std::move(file), path);
}

std::vector<JournalEntry> JournalStore::History() const {
  std::vector<JournalEntry> entries;
  auto files = ListJournalFiles(folder_);
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (auto entry = ReadJournalSummary(it->path)) entries.push_back(std::move(*entry));
  }
  return entries;
}

JournalWriter::JournalWriter(UniqueFd file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

JournalWriter::~JournalWriter() {
  if (file_.IsOpen() && !pending_.empty()) Append({}, true);
}

void JournalWriter::Append(const std::string& line, bool now) {
  // Marks are written in groups and left to the system to put on disk: the plan itself was
  // flushed before anything was done, and a mark lost (not written when the program died, or
  // lost with the power) only costs its undo the certainty the mark gives: the undo then
  // recognises the step's effect on disk, as after a crash. Flushing them, even once at the end,
  // would commit every rename of the batch to disk before the program may end.
  pending_ += line;
  if (now || ++unflushed_ >= kFlushEvery) {
    (void)WriteAll(file_.Get(), pending_);
    pending_.clear();
    unflushed_ = 0;
  }
}

void JournalWriter::TempCreated() { Append("temp-created\n", false); }

void JournalWriter::StepFinished(std::size_t index, const BatchStep& step, const ItemStamp& made) {
  if (step.status != StepStatus::Done) return;
  // What a copy or folder made is recorded, to tell later whether it is still untouched; a renamed
  // item is told by the identity recorded before the batch.
  std::string line;
  AppendMark(line, index, made);
  Append(line, false);
}

void JournalWriter::Finish() { Append("finished\n", true); }

void JournalWriter::Attach(ExecuteOptions& options) {
  auto previous = options.onStepFinished;
  options.onStepFinished = [this, previous](std::size_t index, const BatchStep& step,
                                            const ItemStamp& made) {
    StepFinished(index, step, made);
    if (previous) previous(index, step, made);
  };
  auto previousTemp = options.onTempCreated;
  options.onTempCreated = [this, previousTemp] {
    TempCreated();
    if (previousTemp) previousTemp();
  };
}

namespace {

// "batch NUMBER TIME KIND FOLDERS TEMPMISSING DEVICE INODE FOLDER" after its first word.
bool ParseBatchLine(std::istringstream& in, JournalEntry& entry) {
  std::string operation, folder;
  int makeFolders = 0, tempMissing = 0;
  std::time_t time = 0;
  if (!(in >> entry.number >> time >> operation >> makeFolders >> tempMissing >>
        entry.folderIdentity.device >> entry.folderIdentity.inode >> folder)) {
    return false;
  }
  const auto parsed = OperationFromWord(operation);
  if (!parsed) return false;
  entry.time = time;
  entry.operation = *parsed;
  entry.makeFolders = makeFolders != 0;
  entry.tempMissing = tempMissing != 0;
  entry.folderIdentity.known = true;
  entry.folder = UnescapeField(folder);
  return true;
}

bool IsRegularFile(const std::string& path, std::int64_t& size) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = st.st_size;
  return true;
}

}  // namespace

std::optional<JournalEntry> ReadJournalSummary(const std::string& path) {
  std::int64_t size = 0;
  if (!IsRegularFile(path, size)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string magic, header, count;
  if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, header) ||
      !std::getline(in, count) || in.eof()) {
    return std::nullopt;
  }
  JournalEntry entry;
  entry.path = path;
  std::istringstream headerLine(header), countLine(count);
  std::string word, countWord;
  if (!(headerLine >> word) || word != "batch" || !ParseBatchLine(headerLine, entry) ||
      !(countLine >> countWord >> entry.stepCount) || countWord != "count") {
    return std::nullopt;
  }
  // Marks only ever come at the end: "finished" and "undone" are in the last lines.
  const std::int64_t tailStart = std::max<std::int64_t>(0, size - 4096);
  in.seekg(tailStart);
  std::string tail(static_cast<std::size_t>(size - tailStart), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  tail.resize(static_cast<std::size_t>(in.gcount()));
  std::istringstream marks(tail);
  for (std::string line; std::getline(marks, line);) {
    if (marks.eof()) break;  // a cut last line
    entry.finished |= line == "finished";
    entry.undone |= line.rfind("undone ", 0) == 0;
  }
  return entry;
}

std::optional<JournalEntry> ReadJournal(const std::string& path) {
  std::int64_t size = 0;
  if (!IsRegularFile(path, size)) return std::nullopt;
  // Read line by line: a batch of a million steps is tens of MB.
  std::ifstream lines(path, std::ios::binary);
  std::string line;
  if (!std::getline(lines, line) || line != kMagic) return std::nullopt;
  JournalEntry entry;
  entry.path = path;
  bool header = false;
  bool planned = false;
  std::vector<std::size_t> byIndex;  // plan index -> position in entry.steps
  while (std::getline(lines, line)) {
    if (lines.eof()) break;  // a last line without its line break was cut
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "batch") {
      if (!ParseBatchLine(in, entry)) return std::nullopt;
      header = true;
    } else if (word == "step" && header && !planned) {
      JournalEntry::Step step;
      std::string source, target;
      if (!(in >> step.index >> source >> target) || !ReadStamp(in, step.before)) {
        return std::nullopt;
      }
      step.source = UnescapeField(source);
      step.target = UnescapeField(target);
      if (byIndex.size() <= step.index) byIndex.resize(step.index + 1, SIZE_MAX);
      byIndex[step.index] = entry.steps.size();
      entry.steps.push_back(std::move(step));
    } else if (word == "count" && header && !planned) {
      continue;
    } else if (word == "planned" && header) {
      std::size_t count = 0;
      if (!(in >> count) || count != entry.steps.size()) return std::nullopt;
      entry.stepCount = count;
      planned = true;
    } else if (!planned) {
      return std::nullopt;
    } else if (word == "temp-created") {
      entry.tempCreated = true;
    } else if (word == "done") {
      std::size_t index = 0;
      ItemStamp after;
      if (!(in >> index) || index >= byIndex.size() || byIndex[index] == SIZE_MAX) continue;
      ReadStamp(in, after);
      auto& step = entry.steps[byIndex[index]];
      step.done = true;
      step.after = after;
    } else if (word == "finished") {
      entry.finished = true;
    } else if (word == "undone") {
      entry.undone = true;
    }
  }
  if (!planned) return std::nullopt;
  return entry;
}

}  // namespace ostrel
