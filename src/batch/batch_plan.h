#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

enum class BatchOperation { Renumber, Lower, Upper };

// The rule a case batch applies to each name (LowerName, UpperName); null for a renumbering, whose
// rule needs its position and amount. A new kind of batch fails to compile here until it is named.
using NameRule = std::string (*)(const std::string&);
NameRule CaseRuleOf(BatchOperation operation);

// Everything a batch needs, read from the window (or the command line) once, before it starts.
struct BatchRequest {
  std::string folder;  // absolute path of the folder shown
  BatchOperation operation = BatchOperation::Renumber;
  // Renumbering: make an empty folder of each new name in "temp" instead of a copy.
  bool makeFolders = false;
  std::string positionText = "1";
  std::string amountText = "0";
  // The selected items, bare names, in list order; planning moves them into its steps.
  std::vector<std::string> names;
};

constexpr char kTempFolder[] = "temp";

// How an item of "temp" is named to the user and in the journal: relative to the batch's folder.
inline std::string InTemp(std::string_view name) {
  return std::string(kTempFolder) + "/" + std::string(name);
}

enum class StepStatus : std::uint8_t {
  ToDo,       // planned and checked: will be carried out
  Unchanged,  // already has its new name: nothing to do
  Skipped,    // renumbering: the name has no such number
  Conflict,   // would replace or collide: not carried out
  RuleError,  // the rule refused the texts or the name; the batch ends here
  NotRun,     // after a rule error, or cancelled
  Done,
  Failed,
};

// A text that few of a million steps have: one pointer where a string would take four words.
class RareText {
public:
  RareText() = default;
  RareText(const RareText& other) { *this = other; }
  RareText(RareText&&) noexcept = default;
  RareText& operator=(const RareText& other) {
    if (this != &other) text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
    return *this;
  }
  RareText& operator=(RareText&&) noexcept = default;
  RareText& operator=(std::string text) {
    text_ = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
    return *this;
  }
  RareText& operator=(const char* text) { return *this = std::string(text); }
  ~RareText() = default;

  const std::string& str() const {
    static const std::string kNone;
    return text_ ? *text_ : kNone;
  }
  operator const std::string&() const { return str(); }  // NOLINT(google-explicit-constructor)
  bool empty() const { return !text_; }
  bool operator==(const RareText& other) const { return str() == other.str(); }

private:
  std::unique_ptr<std::string> text_;
};

inline bool operator==(const RareText& text, std::string_view other) { return text.str() == other; }
inline std::string operator+(std::string head, const RareText& text) { return head += text.str(); }
inline std::string operator+(const char* head, const RareText& text) { return head + text.str(); }

// Why a step is not carried out as planned, for programs: the reason's text is for people and
// may be translated, this never changes.
enum class ReasonCode : std::uint8_t {
  None,
  Conflict,      // two items to one new name, or to a name another item is renamed away from
  Exists,        // the new name is taken on disk
  NoNumber,      // renumbering: the name has no such number
  Unchanged,     // already has its new name
  RuleError,     // the rule refused the texts or the name
  RuleStopped,   // not run: an earlier item's rule error ended the batch
  Cancelled,     // not run: the batch was stopped on request
  Symlink,       // a link: never followed, copied or renamed
  NotRegular,    // a FIFO, socket or device, which a copy never opens
  Folder,        // a folder where a file is copied
  Permission,    // the user may not read the item or write in its folder
  ReadOnly,      // the volume is read-only
  NameTooLong,   // the new name is longer than the volume allows
  NotFound,      // the item is gone
  TempUnusable,  // renumbering: "temp" is a link, a file, or cannot be made or opened
  FolderKept,    // fusefat: renaming a folder would empty it
  NoSpace,       // the volume is full
  Failed,        // any other failure of the system
  // Undo only:
  ChangedSince,   // the item was changed or replaced since the batch
  SourceChanged,  // a copy is kept since its source is gone or changed
  NotEmpty,       // a folder the batch made holds something now
};

// The code's stable English word ("conflict", "symlink", "no_number"...); "" for None.
const char* ReasonWord(ReasonCode code);

// The code of a failure the system reported as errnoValue.
ReasonCode ReasonOfErrno(int errnoValue);

struct BatchStep {
  std::string source;
  std::string target;  // renumbering: a name inside "temp"; case: a name in the folder
  RareText reason;     // why it is a conflict, a rule error, not run or failed
  StepStatus status = StepStatus::ToDo;
  ReasonCode code = ReasonCode::None;  // the reason, for programs
};

// The kind of a rule error, so that it is raised again as the error kind the rule raised.
enum class RuleErrorKind { Convert, ListIndex };

struct BatchPlan {
  BatchRequest request;
  std::vector<BatchStep> steps;
  // The first step whose rule failed: the batch carries out the steps before it and stops there.
  std::optional<std::size_t> ruleErrorAt;
  RuleErrorKind ruleErrorKind = RuleErrorKind::Convert;

  bool Renumbers() const { return request.operation == BatchOperation::Renumber; }
  // Whether a step runs at all: it comes before the rule error, if any.
  bool Reaches(std::size_t i) const { return !ruleErrorAt || i < *ruleErrorAt; }
};

// The new name of every item, from the rules alone: no disk access. Steps that would collide with
// each other (two items to one new name, a new name that another item of the batch is renamed
// away from) are conflicts already here.
BatchPlan PlanBatch(BatchRequest request);

// Marks step i a conflict unless something already decided otherwise.
void MarkConflict(BatchStep& step, const std::string& reason,
                  ReasonCode code = ReasonCode::Conflict);

// Marks a step still to do as one that would fail, before anything is done.
void MarkFailure(BatchStep& step, const std::string& reason, ReasonCode code);

}  // namespace ostrel
