#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_report.h"
#include "batch/journal.h"
#include "platform/drives.h"

namespace ostrel {

// One item of an undo: what is there now and what it becomes.
struct UndoItem {
  std::string now;                       // as shown: "temp/NEW" for a copy or folder the batch made
  std::string restored;                  // the name it gets back; empty when the item is removed
  StepStatus status = StepStatus::ToDo;  // ToDo (dry run), Done, or Failed (left alone)
  std::string reason;
  ReasonCode code = ReasonCode::None;  // the reason, for programs
};

struct UndoOutcome {
  JournalEntry batch;
  std::vector<UndoItem> items;
  bool interrupted = false;  // the batch had been cut short (a crash): undone from marks and disk
  std::vector<std::string> warnings;  // journals passed over because they could not be read
};

struct UndoOptions {
  bool dryRun = false;  // only tell what would be done
  // The batch the user agreed to take back: when another is the newest by now, nothing is done.
  std::optional<std::uint64_t> expected;
  // Told which batch is taken back, before anything is done.
  std::function<void(const JournalEntry&)> onChosen;
};

// The newest batch not undone yet, if any (without its steps). Journals that cannot be read are
// passed over, and named in warnings when given.
std::optional<JournalEntry> NewestUndoable(const JournalStore& store,
                                           std::vector<std::string>* warnings = nullptr);

// A line naming a batch for a confirmation or a listing: number, kind, item count, folder, time.
std::string DescribeBatch(const JournalEntry& batch);
// When the batch ran, local time, "YYYY-MM-DD HH:MM:SS".
std::string BatchTimeText(const JournalEntry& batch);
std::string BatchKindWord(const JournalEntry& batch);

// Takes the newest batch back: a case conversion renames each item back, a renumbering removes
// the copies or empty folders it made and "temp" when it made it and it is empty. Works from the
// journal and what is on disk, so a batch cut by a crash or a power loss at any moment comes
// back too: items under the batch's staging names, copies cut short. Removes a copy only while it
// is what the batch made and its source is still there unchanged; an item that is not what the
// batch left is left alone and named; an item already back counts as done. Acts relative to the
// folder's handle, follows no link and replaces nothing. Raises EInOutError, touching nothing,
// when there is no batch to undo, when it still runs (or is being undone) in another program,
// when it is not the expected one, or when its folder is gone or is another folder now. drives
// tell whether the folder's volume keeps letter case, and with it its inode numbers.
UndoOutcome UndoNewest(JournalStore& store, const Drives& drives, const UndoOptions& options);
UndoOutcome UndoNewest(JournalStore& store, const Drives& drives, bool dryRun = false);

// What the user is told after an undo: nothing when every item came back; the items left alone,
// and a word when the batch had been cut short.
BatchMessage UndoMessage(const UndoOutcome& outcome);

}  // namespace ostrel
