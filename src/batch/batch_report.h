#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "batch/batch_engine.h"

namespace ostrel {

// How a step's new name is shown: renumbering puts it in "temp".
std::string ShownTarget(const BatchPlan& plan, const BatchStep& step);

// "OLD → NEW: reason" for a step that was not carried out as planned.
std::string ProblemLine(const BatchPlan& plan, const BatchStep& step);

// What the user is told at the end of a batch: a few short lines, and every problem in full.
struct BatchMessage {
  std::string text;     // empty: nothing to tell
  std::string details;  // one line per item that was not converted
};

// The rule error's own text first, exactly as the rule gave it, then how many later items were
// not processed; then the items that conflicted, failed or were cancelled. Skipped items (no such
// number) are no problem and unchanged names neither.
BatchMessage OutcomeMessage(const CheckedBatch& batch);

// What a batch ended with, kept small: a window can let go of a plan of a million steps before
// it refreshes its lists, and raise this after.
struct BatchOutcome {
  BatchMessage message;
  std::optional<RuleErrorKind> ruleError;
};
BatchOutcome OutcomeOf(const CheckedBatch& batch);

// Raises the message as the error kind a window shows: the rule's own kind when a rule error
// ended the batch, else EInOutError. Nothing when there is nothing to tell.
void RaiseOutcome(const BatchOutcome& outcome);
void RaiseOutcome(const CheckedBatch& batch);

}  // namespace ostrel
