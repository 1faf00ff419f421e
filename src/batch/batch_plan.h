#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

enum class BatchOperation { Renumber, Lower, Upper };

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

enum class StepStatus {
  ToDo,       // planned and checked: will be carried out
  Unchanged,  // already has its new name: nothing to do
  Skipped,    // renumbering: the name has no such number
  Conflict,   // would replace or collide: not carried out
  RuleError,  // the rule refused the texts or the name; the batch ends here
  NotRun,     // after a rule error, or cancelled
  Done,
  Failed,
};

struct BatchStep {
  std::string source;
  std::string target;  // renumbering: a name inside "temp"; case: a name in the folder
  StepStatus status = StepStatus::ToDo;
  std::string reason;  // why it is a conflict, a rule error, not run or failed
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
void MarkConflict(BatchStep& step, const std::string& reason);

}  // namespace ostrel
