#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_report.h"
#include "batch/journal.h"
#include "platform/volumes.h"

namespace ostrel {

// One item of an undo: what is there now and what it becomes.
struct UndoItem {
  std::string now;                       // as shown: "temp/NEW" for a copy or folder the batch made
  std::string restored;                  // the name it gets back; empty when the item is removed
  StepStatus status = StepStatus::ToDo;  // ToDo (dry run), Done, or Failed (left alone)
  std::string reason;
};

struct UndoOutcome {
  JournalEntry batch;
  std::vector<UndoItem> items;
  bool interrupted = false;  // the batch had been cut short (a crash): undone from marks and disk
};

// The newest batch not undone yet, if any (without its steps).
std::optional<JournalEntry> NewestUndoable(const JournalStore& store);

// A line naming a batch for a confirmation or a listing: kind, item count, folder, time.
std::string DescribeBatch(const JournalEntry& batch);
// When the batch ran, local time, "YYYY-MM-DD HH:MM:SS".
std::string BatchTimeText(const JournalEntry& batch);
std::string BatchKindWord(const JournalEntry& batch);

// Takes the newest batch back: a case conversion renames each item back, a renumbering removes
// the copies or empty folders it made and "temp" when it made it and it is empty. An item that
// is not what the batch left (renamed, changed or removed since) is left alone and named. Acts
// relative to the folder's handle, follows no link and replaces nothing. A dry run only tells.
// Raises EInOutError, touching nothing, when there is no batch to undo, when it still runs in
// another program, or when its folder is gone or is another folder now. drives tell whether the
// folder's volume keeps inode numbers across a change of letter case.
UndoOutcome UndoNewest(JournalStore& store, const Drives& drives, bool dryRun = false);

// What the user is told after an undo: nothing when every item came back; the items left alone,
// and a word when the batch had been cut short.
BatchMessage UndoMessage(const UndoOutcome& outcome);

}  // namespace ostrel
