#pragma once

#include <QString>
#include <cstddef>

#include "batch/batch_engine.h"

namespace ostrel {

struct UndoOutcome;

// How the steps of a batch that has run ended, by their status.
struct BatchTally {
  BatchOperation operation = BatchOperation::Renumber;
  bool makeFolders = false;
  std::size_t done = 0;
  std::size_t unchanged = 0;  // already had the new name
  std::size_t skipped = 0;    // no such number
  std::size_t conflicts = 0;
  std::size_t failed = 0;
  std::size_t notRun = 0;  // after a rule error or a cancel
  bool ruleError = false;
  bool stopped = false;
};
BatchTally TallyBatch(const CheckedBatch& batch);

// One line for the status bar: what was done, what was not, and how to take it back when the
// journal recorded it.
QString BatchSummary(const BatchTally& tally, bool undoable);

// One line for the status bar after an undo.
QString UndoSummary(const UndoOutcome& outcome);

}  // namespace ostrel
