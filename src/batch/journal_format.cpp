/*
 * Writes and reads the text form of a batch journal, one line at a time. The head has a version
 * line, a "batch" line and a "count" line, then one "step" line per planned step, closed by
 * "planned"; marks such as done, placeholder, stopped and undo are appended after it. Every name
 * is escaped so that it never holds a blank or a newline, which lets a line be split on single
 * spaces. JournalParser takes lines in order through stages 0 to 4, refusing the plan at its first
 * bad line while passing over marks it cannot use.
 */
#include "batch/journal_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "base/translation.h"

namespace ostrel {

namespace {

// The parser accepts all three versions; the writer only ever writes the third.
constexpr std::string_view kMagic1 = "ostrel-journal 1";
constexpr std::string_view kMagic2 = "ostrel-journal 2";
constexpr std::string_view kMagic3 = "ostrel-journal 3";
// Prefix and suffix of the long staging names that StagingName makes and IsStagingName recognises.
constexpr std::string_view kStagingPrefix = ".ostrel-";
constexpr std::string_view kStagingSuffix = ".tmp";
// Thirty-two symbols, so each one spells five bits of the hash (z & 31).
constexpr std::string_view kShortAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Twenty-four characters hold any 64-bit value, sign included, so the conversion always fits.
template <class Number>
void AppendNumber(std::string& out, Number value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The next blank-separated field of rest, which loses it.
std::string_view NextField(std::string_view& rest) {
  // Fields are split on single spaces: "a b" gives "a" and leaves "b", and the last field leaves
  // rest empty.
  const std::size_t end = rest.find(' ');
  const std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return field;
}

// The whole field must be the number: an empty field, trailing characters or a value that
// overflows Number all fail.
template <class Number>
bool ReadNumber(std::string_view& rest, Number& value) {
  const std::string_view field = NextField(rest);
  if (field.empty()) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

// Seconds, and from format 3 on a fraction of exactly nine digits.
bool ReadTime(std::string_view& rest, std::int64_t& seconds, long& nanoseconds) {
  std::string_view field = NextField(rest);
  const std::size_t dot = field.find('.');
  nanoseconds = 0;
  if (dot != std::string_view::npos) {
    const std::string_view fraction = field.substr(dot + 1);
    if (fraction.size() != 9) return false;
    const auto [end, error] =
        std::from_chars(fraction.data(), fraction.data() + fraction.size(), nanoseconds);
    // A nine-character fraction such as "-00000001" parses as -1, so a negative value is refused
    // here.
    if (error != std::errc() || end != fraction.data() + fraction.size() || nanoseconds < 0) {
      return false;
    }
    field = field.substr(0, dot);
  }
  if (field.empty()) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), seconds);
  return error == std::errc() && end == field.data() + field.size();
}

// Exactly sixteen hex digits, the width FormatJournalHead writes the token with.
bool ReadHex(std::string_view& rest, std::uint64_t& value) {
  const std::string_view field = NextField(rest);
  if (field.size() != 16) return false;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
  return error == std::errc() && end == field.data() + field.size();
}

// A full stamp is the inode and five more numbers, each after a blank; an inode-only stamp stops
// after the inode.
void AppendStamp(std::string& out, const ItemStamp& stamp) {
  if (!stamp.known) {
    out += '-';  // a step whose kind needs none: one byte, not six numbers
    return;
  }
  AppendNumber(out, static_cast<std::uint64_t>(stamp.inode));
  if (stamp.inodeOnly) return;
  for (const std::int64_t field :
       {stamp.size, stamp.mtimeSec, stamp.mtimeNsec, stamp.ctimeSec, stamp.ctimeNsec}) {
    out += ' ';
    AppendNumber(out, field);
  }
}

// A lone "-" has to be the whole rest. After the inode, an empty rest means inode only; otherwise
// all five numbers must follow.
bool ReadStamp(std::string_view& rest, ItemStamp& stamp) {
  stamp = {};
  if (rest == "-") {
    rest = {};
    return true;
  }
  std::uint64_t inode = 0;
  if (!ReadNumber(rest, inode)) return false;
  stamp.inode = static_cast<ino_t>(inode);
  stamp.known = true;
  if (rest.empty()) {
    stamp.inodeOnly = true;
    return true;
  }
  if (!ReadNumber(rest, stamp.size) || !ReadNumber(rest, stamp.mtimeSec) ||
      !ReadNumber(rest, stamp.mtimeNsec) || !ReadNumber(rest, stamp.ctimeSec) ||
      !ReadNumber(rest, stamp.ctimeNsec)) {
    // A stamp read only in part is reset, so the caller never sees half of one as known.
    stamp = {};
    return false;
  }
  return true;
}

// An empty name becomes "\0" so the field is never empty and NextField keeps its place. Bytes up
// to the blank and DEL become \xHH, so "a b" is written "a\x20b"; bytes from 0x80 up pass
// unchanged.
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

// Inverse of OperationWord; any other word leaves the batch line refused.
std::optional<BatchOperation> OperationFromWord(std::string_view word) {
  if (word == "renumber") return BatchOperation::Renumber;
  if (word == "lower") return BatchOperation::Lower;
  if (word == "upper") return BatchOperation::Upper;
  return std::nullopt;
}

// The position of each word is its PlaceholderRole value, both when writing and when RoleFromWord
// casts it back.
constexpr std::array<std::string_view, kPlaceholderRoles> kRoleWords = {"source", "target",
                                                                        "staging"};

std::optional<PlaceholderRole> RoleFromWord(std::string_view word) {
  for (std::size_t i = 0; i < kRoleWords.size(); ++i) {
    if (word == kRoleWords[i]) return static_cast<PlaceholderRole>(i);
  }
  return std::nullopt;
}

// Writes "WORD INDEX ROLE", the part that placeholder and placeholder-made marks share.
void AppendPlaceholderHead(std::string& out, std::string_view word, std::size_t index,
                           PlaceholderRole role) {
  out += word;
  out += ' ';
  AppendNumber(out, index);
  out += ' ';
  out += kRoleWords[static_cast<std::size_t>(role)];
}

// Kept untranslated here; each use passes them through Tr when a line is refused.
constexpr const char* kNotOurs = TrNoop("Ostrel の記録ではありません");
constexpr const char* kDamaged = TrNoop("記録が壊れています");

}  // namespace

// The short form is "~", seven symbols, "." and three symbols, twelve characters in all, matching
// the shape IsStagingName checks. The long form for token 0x1f and index 3 is
// ".ostrel-000000000000001f-3.tmp".
std::string StagingName(std::uint64_t token, std::size_t index, bool shortForm) {
  if (shortForm) {
    // splitmix64 of token and index: the step's name, without a table to keep.
    std::uint64_t z = token ^ (static_cast<std::uint64_t>(index) * 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    std::string name = "~";
    // Each symbol takes the next five low bits of z; the dot goes in before the eighth symbol, at
    // position 8.
    for (int i = 0; i < 10; ++i, z >>= 5) {
      if (i == 7) name += '.';
      name += kShortAlphabet[z & 31];
    }
    return name;
  }
  // Made for every step of a batch, needed by few: no formatted printing.
  constexpr char kHex[] = "0123456789abcdef";
  std::string name(kStagingPrefix);
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(token >> shift) & 15];
  name += '-';
  AppendNumber(name, index);
  name += kStagingSuffix;
  return name;
}

// A short name is checked symbol by symbol; a long one only by its length, prefix and suffix.
bool IsStagingName(std::string_view name) {
  if (name.size() == 12 && name[0] == '~' && name[8] == '.') {
    for (std::size_t i = 1; i < 12; ++i) {
      if (i != 8 && kShortAlphabet.find(name[i]) == std::string_view::npos) return false;
    }
    return true;
  }
  return name.size() > kStagingPrefix.size() + kStagingSuffix.size() &&
         name.substr(0, kStagingPrefix.size()) == kStagingPrefix &&
         name.substr(name.size() - kStagingSuffix.size()) == kStagingSuffix;
}

// The two-byte view makes NUL one of the searched characters; a plain literal would end at it.
bool IsBareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The bound grows linearly with count: kPlaceholderMarks is 16 × 238 = 3808 and kPerStep 6182, so
// ten steps add 61,820 bytes to the fixed head room.
std::uint64_t MaxJournalBytes(std::uint64_t count) {
  // A step line holds two names of at most 255 bytes, each byte at most four characters, and a
  // stamp; its done mark a stamp. The head holds a path; the other marks are a few lines. Where
  // renames go over placeholders, each placeholder leaves two marks (its intent, and its stamp and
  // mode as made): a batch makes two per step, every undo two more, and an undo cut short and run
  // again makes its step's again; room is left for sixteen.
  constexpr std::uint64_t kPlaceholderMarks = std::uint64_t{16} * (48 + 16 + 6 * 21 + 48);
  constexpr std::uint64_t kPerStep = 2 * 4 * 255 + 6 * 21 + 48 + 160 + kPlaceholderMarks;
  return 2 * kMaxJournalLine + 4096 + count * kPerStep;
}

// An operation outside the three gives "", which OperationFromWord does not accept back.
const char* OperationWord(BatchOperation operation) {
  switch (operation) {
    case BatchOperation::Renumber: return "renumber";
    case BatchOperation::Lower: return "lower";
    case BatchOperation::Upper: return "upper";
  }
  return "";
}

std::string EscapeField(std::string_view raw) {
  std::string out;
  AppendEscaped(out, raw);
  return out;
}

// Reverses AppendEscaped: "\0" as the whole field is the empty name, "a\x20b" gives "a b", and a
// backslash before any other character keeps that character. A backslash at the very end stays as
// it is.
std::string UnescapeField(std::string_view field) {
  if (field == "\\0") return {};
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 >= field.size()) {
      out += field[i];
    } else if (field[i + 1] == 'x' && i + 3 < field.size()) {
      unsigned value = 0;
      std::from_chars(field.data() + i + 2, field.data() + i + 4, value, 16);
      out += static_cast<char>(value);
      i += 3;
    } else {
      out += field[++i];
    }
  }
  return out;
}

// Writes the version line, the batch line and the count line. The fraction is padded to the nine
// digits ReadTime requires, and the token to the sixteen ReadHex requires. The folder comes last
// because the parser takes it as the final field and refuses anything after it.
std::string FormatJournalHead(const JournalEntry& batch) {
  std::string out(kMagic3);
  out += "\nbatch ";
  AppendNumber(out, batch.number);
  out += ' ';
  AppendNumber(out, static_cast<std::int64_t>(batch.time));
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09ld ", batch.timeNsec);
  out += fraction;
  out += OperationWord(batch.operation);
  // Each flag is one digit between blanks, read back as a number and tested against 0.
  out += batch.makeFolders ? " 1" : " 0";
  out += batch.tempMissing ? " 1 " : " 0 ";
  AppendNumber(out, static_cast<std::uint64_t>(batch.folderIdentity.device));
  out += ' ';
  AppendNumber(out, static_cast<std::uint64_t>(batch.folderIdentity.inode));
  char token[24];
  std::snprintf(token, sizeof token, " %016llx ", static_cast<unsigned long long>(batch.token));
  out += token;
  AppendEscaped(out, batch.folder);
  // Up front, so that a listing of the journal reads a batch's first lines and last ones only.
  out += "\ncount ";
  AppendNumber(out, batch.stepCount);
  out += '\n';
  return out;
}

// "step INDEX SOURCE TARGET STAMP"; the indices written must rise from line to line, or the parser
// refuses the plan.
void AppendStepLine(std::string& out, std::size_t index, std::string_view source,
                    std::string_view target, const ItemStamp& before) {
  out += "step ";
  AppendNumber(out, index);
  out += ' ';
  AppendEscaped(out, source);
  out += ' ';
  AppendEscaped(out, target);
  out += ' ';
  AppendStamp(out, before);
  out += '\n';
}

// Closes the plan; the parser checks it against both the count line and the step lines it saw.
std::string FormatPlannedLine(std::size_t count) {
  return "planned " + std::to_string(count) + "\n";
}

// "done INDEX STAMP", the stamp of what the step made.
void AppendDoneMark(std::string& out, std::size_t index, const ItemStamp& made) {
  out += "done ";
  AppendNumber(out, index);
  out += ' ';
  AppendStamp(out, made);
  out += '\n';
}

std::string FormatTempCreatedMark() { return "temp-created\n"; }
std::string FormatFinishedMark() { return "finished\n"; }
// The parser reads both numbers and treats a stopped batch as finished too.
std::string FormatStoppedMark(std::size_t done, std::size_t total) {
  return "stopped " + std::to_string(done) + " " + std::to_string(total) + "\n";
}
// The parser looks only at the word of this mark and the undone mark, not at their time.
std::string FormatUndoBegunMark(std::time_t time) {
  return "undo-begun " + std::to_string(static_cast<std::int64_t>(time)) + "\n";
}
std::string FormatUndoneMark(std::time_t time) {
  return "undone " + std::to_string(static_cast<std::int64_t>(time)) + "\n";
}

std::string FormatPlaceholderMark(std::size_t index, PlaceholderRole role) {
  std::string out;
  AppendPlaceholderHead(out, "placeholder", index, role);
  out += '\n';
  return out;
}

// The mode is written in octal, the base MarkLine reads it back in.
std::string FormatPlaceholderMadeMark(std::size_t index, PlaceholderRole role, std::uint32_t mode,
                                      const ItemStamp& made) {
  std::string out;
  AppendPlaceholderHead(out, "placeholder-made", index, role);
  out += ' ';
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, mode, 8).ptr;
  out.append(digits, end);
  out += ' ';
  AppendStamp(out, made);
  out += '\n';
  return out;
}

// Builds the whole text of an entry. stepCount is taken from the steps so the count, step and
// planned lines agree. For each step its done mark comes first, then for each intended role its
// intent and, if known, its made mark. Only one of stopped and finished is written, since reading
// a stopped mark sets both.
std::string FormatJournal(const JournalEntry& batch) {
  JournalEntry head = batch;
  head.stepCount = batch.steps.size();
  std::string out = FormatJournalHead(head);
  for (const auto& step : batch.steps) {
    AppendStepLine(out, step.index, step.source, step.target, step.before);
  }
  out += FormatPlannedLine(batch.steps.size());
  if (batch.tempCreated) out += FormatTempCreatedMark();
  for (const auto& step : batch.steps) {
    if (step.done) AppendDoneMark(out, step.index, step.after);
    for (std::size_t role = 0; role < kPlaceholderRoles; ++role) {
      const PlaceholderMark& mark = step.placeholders[role];
      if (!mark.intended) continue;
      out += FormatPlaceholderMark(step.index, static_cast<PlaceholderRole>(role));
      if (mark.made.known) {
        out += FormatPlaceholderMadeMark(step.index, static_cast<PlaceholderRole>(role), mark.mode,
                                         mark.made);
      }
    }
  }
  if (batch.stopped) {
    out += FormatStoppedMark(batch.stoppedDone, batch.stoppedTotal);
  } else if (batch.finished) {
    out += FormatFinishedMark();
  }
  if (batch.undoBegun) out += FormatUndoBegunMark(batch.time);
  if (batch.undone) out += FormatUndoneMark(batch.time);
  return out;
}

// Only the first reason is kept; returning false lets a caller refuse with a single return.
bool JournalParser::Refuse(std::string why) {
  if (problem_.empty()) problem_ = std::move(why);
  return false;
}

// stage_ runs 0 magic, 1 batch, 2 count, 3 steps until planned, 4 marks. Once a line has been
// refused, every later line is refused as well, so a reader can stop at the first false.
bool JournalParser::Line(std::string_view line) {
  if (!problem_.empty()) return false;
  // Checked before any stage, so an overlong mark is refused too, not passed over.
  if (line.size() > kMaxJournalLine) return Refuse(Tr(kDamaged));
  if (stage_ == 0) {
    if (line == kMagic3) {
      entry_.version = 3;
    } else if (line == kMagic2) {
      entry_.version = 2;
    } else if (line == kMagic1) {
      entry_.version = 1;
    } else {
      return Refuse(Tr(kNotOurs));
    }
    stage_ = 1;
    return true;
  }
  std::string_view rest = line;
  const std::string_view word = NextField(rest);
  // From stage 4 on a line never fails: marks are judged one by one and skipped when they make no
  // sense.
  if (stage_ < 4) return PlanLine(word, rest);
  MarkLine(word, rest);
  return true;
}

bool JournalParser::PlanLine(std::string_view word, std::string_view rest) {
  if (stage_ == 1) {
    // "batch NUMBER TIME KIND FOLDERS TEMPMISSING DEVICE INODE [TOKEN] FOLDER"
    std::int64_t time = 0;
    int makeFolders = 0, tempMissing = 0;
    std::uint64_t device = 0, inode = 0;
    // A version 1 line has no token, so entry_.token keeps its default.
    if (word != "batch" || !ReadNumber(rest, entry_.number) ||
        !ReadTime(rest, time, entry_.timeNsec)) {
      return Refuse(Tr(kDamaged));
    }
    const auto operation = OperationFromWord(NextField(rest));
    if (!operation || !ReadNumber(rest, makeFolders) || !ReadNumber(rest, tempMissing) ||
        !ReadNumber(rest, device) || !ReadNumber(rest, inode) ||
        (entry_.version >= 2 && !ReadHex(rest, entry_.token))) {
      return Refuse(Tr(kDamaged));
    }
    const std::string_view folder = NextField(rest);
    // The folder must be the last field; a blank left unescaped would leave text after it.
    if (folder.empty() || !rest.empty()) return Refuse(Tr(kDamaged));
    entry_.time = static_cast<std::time_t>(time);
    entry_.operation = *operation;
    entry_.makeFolders = makeFolders != 0;
    entry_.tempMissing = tempMissing != 0;
    entry_.folderIdentity = {static_cast<dev_t>(device), static_cast<ino_t>(inode), true};
    entry_.folder = UnescapeField(folder);
    // Undo works in this folder: it must be a whole path, nothing a journal could point elsewhere.
    if (entry_.folder.empty() || entry_.folder[0] != '/' ||
        entry_.folder.find('\0') != std::string::npos) {
      return Refuse(Tr("記録のフォルダが絶対パスではありません"));
    }
    stage_ = 2;
    return true;
  }
  if (stage_ == 2) {
    // The count is capped at 2^31 whatever the file claims.
    if (word != "count" || !ReadNumber(rest, count_) || !rest.empty() || count_ > (1u << 31)) {
      return Refuse(Tr(kDamaged));
    }
    entry_.stepCount = count_;
    stage_ = 3;
    return true;
  }
  // "planned" ends the plan only when the steps seen equal both the count and its own number: a
  // plan cut or padded is refused.
  if (word == "planned") {
    std::size_t planned = 0;
    if (!ReadNumber(rest, planned) || planned != stepsSeen_ || planned != count_) {
      return Refuse(Tr(kDamaged));
    }
    stage_ = 4;
    return true;
  }
  JournalEntry::Step step;
  // Indices must rise strictly and never exceed the count; the ascending order is what lets StepOf
  // search them by halves.
  if (word != "step" || !ReadNumber(rest, step.index) ||
      (stepsSeen_ > 0 && step.index <= lastIndex_) || stepsSeen_ >= count_) {
    return Refuse(Tr(kDamaged));
  }
  const std::string_view source = NextField(rest);
  const std::string_view target = NextField(rest);
  if (source.empty() || target.empty() || !ReadStamp(rest, step.before))
    return Refuse(Tr(kDamaged));
  step.source = UnescapeField(source);
  step.target = UnescapeField(target);
  // Undo acts on these names inside the batch's folder: a path could lead it anywhere.
  if (!IsBareName(step.source) || !IsBareName(step.target)) {
    return Refuse(Substitute(Tr("記録に項目の名前ではないものがあります: %1"), {source}));
  }
  lastIndex_ = step.index;
  ++stepsSeen_;
  // A summary parser counts the steps to check "planned" but keeps none of them.
  if (!summary_) entry_.steps.push_back(std::move(step));
  return true;
}

// Binary search over the step indices, which PlanLine keeps strictly ascending; null for an index
// not in the plan, and always null for a summary, which keeps no steps.
JournalEntry::Step* JournalParser::StepOf(std::size_t index) {
  auto& steps = entry_.steps;
  const auto it = std::lower_bound(
      steps.begin(), steps.end(), index,
      [](const JournalEntry::Step& step, std::size_t i) { return step.index < i; });
  return it == steps.end() || it->index != index ? nullptr : &*it;
}

void JournalParser::MarkLine(std::string_view word, std::string_view rest) {
  // Marks are appended without being forced to disk; one that makes no sense is passed over, since
  // undo judges every item on disk anyway. A program older than a kind of mark passes it over too.
  if (word == "done") {
    std::size_t index = 0;
    ItemStamp after;
    // A summary keeps no steps, so done marks have nothing to attach to.
    if (!ReadNumber(rest, index) || !ReadStamp(rest, after) || summary_) return;
    if (JournalEntry::Step* step = StepOf(index)) {
      step->done = true;
      step->after = after;
    }
  } else if (word == "placeholder" || word == "placeholder-made") {
    std::size_t index = 0;
    if (!ReadNumber(rest, index) || summary_) return;
    const auto role = RoleFromWord(NextField(rest));
    JournalEntry::Step* step = role ? StepOf(index) : nullptr;
    if (!step) return;
    PlaceholderMark& mark = step->placeholders[static_cast<std::size_t>(*role)];
    if (word == "placeholder") {
      // A new placeholder under the name: whatever an earlier one was, it is this one now.
      if (rest.empty()) mark = {true, {}, 0};
      return;
    }
    // As made: only after its intent, which alone says the name was free when it was made.
    const std::string_view mode = NextField(rest);
    std::uint32_t value = 0;
    ItemStamp made;
    const auto [end, error] = std::from_chars(mode.data(), mode.data() + mode.size(), value, 8);
    // A made mark counts only after an intent and with a full stamp; an unknown or inode-only
    // stamp is dropped.
    if (!mark.intended || mode.empty() || error != std::errc() ||
        end != mode.data() + mode.size() || !ReadStamp(rest, made) || !made.known ||
        made.inodeOnly) {
      return;
    }
    mark.made = made;
    mark.mode = value;
  } else if (word == "temp-created") {
    entry_.tempCreated = true;
  } else if (word == "finished") {
    entry_.finished = true;
  } else if (word == "stopped") {
    std::size_t done = 0, total = 0;
    if (!ReadNumber(rest, done) || !ReadNumber(rest, total)) return;
    // A stopped batch also ends, so finished is set along with stopped.
    entry_.finished = entry_.stopped = true;
    entry_.stoppedDone = done;
    entry_.stoppedTotal = total;
  } else if (word == "undo-begun") {
    entry_.undoBegun = true;
  } else if (word == "undone") {
    entry_.undone = true;
  }
}

// Moves a parser that has read only the head straight to the marks stage, as OpenJournalHead does
// before the tail is read; it does nothing once a line has been refused.
void JournalParser::SkipSteps() {
  if (stage_ == 3 && problem_.empty()) stage_ = 4;
}

std::optional<JournalEntry> JournalParser::Entry() {
  if (!problem_.empty()) return std::nullopt;
  // A plan without its "planned" line is a cut journal, even if every line read was valid.
  if (stage_ < 4) {
    Refuse(Tr("記録が途中で切れています"));
    return std::nullopt;
  }
  return std::move(entry_);
}

// Feeds one line at a time and stops at the first refusal; text after the last newline is never
// parsed.
std::optional<JournalEntry> ParseJournal(std::string_view text, std::string* problem) {
  JournalParser parser;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    if (!parser.Line(text.substr(0, end))) break;
    text.remove_prefix(end + 1);
  }
  auto entry = parser.Entry();
  if (problem) *problem = parser.Problem();
  return entry;
}

}  // namespace ostrel
