#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_plan.h"
#include "platform/folder_handle.h"

namespace ostrel {

// Which of a step's names a placeholder was made under (see PlaceholderNotes): the item's old
// name, its new one, or its staging name (either form).
enum class PlaceholderRole : std::uint8_t { Source, Target, Staging };
inline constexpr std::size_t kPlaceholderRoles = 3;

// What the journal knows of the last placeholder made under one of a step's names, by the batch
// or by an undo of it, on a volume where a rename cannot refuse to replace.
struct PlaceholderMark {
  bool intended = false;   // one was about to be made, the name free: flushed before it was made
  ItemStamp made;          // known once it was made: the placeholder as made
  std::uint32_t mode = 0;  // with made: its st_mode as the volume showed it
};

// One batch as the journal holds it. The text form is written down in docs/journal.md.
struct JournalEntry {
  int version = 3;
  std::uint64_t number = 0;
  std::time_t time = 0;
  long timeNsec = 0;  // with time, when the batch was planned, to the nanosecond (format 3)
  BatchOperation operation = BatchOperation::Renumber;
  bool makeFolders = false;
  bool tempMissing = false;  // "temp" was absent when the batch was checked
  bool tempCreated = false;  // the batch made it (marked as soon as it was made)
  // Names the hidden staging names of the batch's two-step renames and copies (StagingName), so
  // that an item a crash left under one is found again. 0 in journals older than the token.
  std::uint64_t token = 0;
  std::string folder;
  FileIdentity folderIdentity;
  struct Step {
    std::size_t index = 0;
    std::string source, target;
    ItemStamp before;  // the source, when the batch was planned (renames)
    bool done = false;
    ItemStamp after;  // the copy or folder made (renumbering), once done
    std::array<PlaceholderMark, kPlaceholderRoles> placeholders{};  // by PlaceholderRole
    const PlaceholderMark& Placeholder(PlaceholderRole role) const {
      return placeholders[static_cast<std::size_t>(role)];
    }
  };
  std::vector<Step> steps;  // only in a full reading
  std::size_t stepCount = 0;
  bool finished = false;  // the batch ran to its end, or was stopped: every mark was written
  bool stopped = false;   // stopped on request (Ctrl+C, a signal, the cancel button)
  std::size_t stoppedDone = 0, stoppedTotal = 0;  // how far a stopped batch got
  bool undoBegun = false;  // an undo started on it (it may have been cut short)
  bool undone = false;
  std::string path;  // the journal file
};

// The hidden name under which step index of the batch with token stays between the two renames
// of a two-step move, or while its copy is written where the volume has no unnamed files.
// shortForm: an 8.3 name ("~XXXXXXX.XXX", 50 bits of the token and index), for fusefat, which
// damages a folder in which names needing long entries are made and renamed.
std::string StagingName(std::uint64_t token, std::size_t index, bool shortForm = false);
// Whether name has the form of a staging name (any batch's, either form).
bool IsStagingName(std::string_view name);

// A name an item can have inside one folder: not empty, no "/", no NUL, not "." or "..".
bool IsBareName(std::string_view name);

// The longest line a journal may hold, and the largest journal a plan of count steps can make:
// a file beyond it is not one of ours and is refused before it is read.
constexpr std::size_t kMaxJournalLine = std::size_t{24} * 1024;
std::uint64_t MaxJournalBytes(std::uint64_t count);

// The lines of a journal. The plan (head, steps, planned) is written whole before the batch acts;
// the marks are appended as it runs.
std::string FormatJournalHead(const JournalEntry& batch);
void AppendStepLine(std::string& out, std::size_t index, std::string_view source,
                    std::string_view target, const ItemStamp& before);
std::string FormatPlannedLine(std::size_t count);
void AppendDoneMark(std::string& out, std::size_t index, const ItemStamp& made);
std::string FormatTempCreatedMark();
std::string FormatFinishedMark();
std::string FormatStoppedMark(std::size_t done, std::size_t total);
std::string FormatUndoBegunMark(std::time_t time);
std::string FormatUndoneMark(std::time_t time);
// A placeholder is about to be made under one of the step's names (written and flushed before it
// is made), and once it is, as made.
std::string FormatPlaceholderMark(std::size_t index, PlaceholderRole role);
std::string FormatPlaceholderMadeMark(std::size_t index, PlaceholderRole role, std::uint32_t mode,
                                      const ItemStamp& made);

// The whole text of an entry with its steps and marks: what a batch run to its end leaves.
std::string FormatJournal(const JournalEntry& batch);

// Reads a journal line by line (each without its line break). A line the journal cannot hold
// refuses the whole journal: Problem() then says why, and Entry() is empty.
class JournalParser {
public:
  // summary: the steps are counted, not kept (what a listing needs).
  explicit JournalParser(bool summary = false) : summary_(summary) {}
  bool Line(std::string_view line);
  // A listing reads the head, then only the last lines: the marks follow from here.
  void SkipSteps();
  // The entry once every complete line was given; nullopt when refused or the plan is incomplete.
  std::optional<JournalEntry> Entry();
  const std::string& Problem() const { return problem_; }
  // The step count the head gave (0 before it).
  std::size_t Count() const { return count_; }

private:
  bool Refuse(std::string why);
  bool PlanLine(std::string_view word, std::string_view rest);
  void MarkLine(std::string_view word, std::string_view rest);
  JournalEntry::Step* StepOf(std::size_t index);

  bool summary_;
  JournalEntry entry_;
  int stage_ = 0;  // 0 magic, 1 head, 2 count, 3 steps, 4 marks
  std::size_t count_ = 0;
  std::size_t stepsSeen_ = 0;
  std::size_t lastIndex_ = 0;
  std::string problem_;
};

// A whole journal text; its last line counts only with its line break (a cut write).
std::optional<JournalEntry> ParseJournal(std::string_view text, std::string* problem = nullptr);

// "renumber", "lower", "upper": the batch's kind as the journal and the command line write it.
const char* OperationWord(BatchOperation operation);

// Names as the journal writes them: no blank, no line break, every byte kept.
std::string EscapeField(std::string_view raw);
std::string UnescapeField(std::string_view field);

}  // namespace ostrel
