#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/translation.h"
#include "batch/batch_plan.h"
#include "batch/journal_format.h"
#include "platform/folder_handle.h"

namespace ostrel {

// A plan checked against the disk, holding the folder it acts in open: whatever happens to the
// folder's path from here on, the batch works inside the folder that was checked.
struct CheckedBatch {
  BatchPlan plan;
  UniqueFd folder;
  UniqueFd temp;             // renumbering: "temp" when it already is a real folder
  bool tempMissing = false;  // renumbering: "temp" is to be made
  std::string tempProblem;   // renumbering: why "temp" cannot be used; every step then conflicts
  bool createdTemp = false;  // set by the execution when it made "temp"
  bool stopped = false;      // set by the execution when it was cancelled
  // On fusefat (OnFusefat): folders are not renamed (it would empty them), and staging names take
  // their short form (long names would damage the folder).
  bool fusefat = false;
  // Names the hidden staging names of this batch's steps (StagingName): random, and recorded in
  // the journal, so that an item a crash leaves under one is found again, and by nobody else.
  std::uint64_t token = 0;
  // Each step's item as the folder's listing numbered it (0 where it did not list it), when that
  // number is the item's own (ListingInodesHold): the journal then knows the items without a
  // query of each. Empty otherwise.
  std::vector<ino_t> listedInodes;
  // Each step's item's type as the folder's listing gave it (a DT_ value, DT_UNKNOWN where it did
  // not say or did not list it): the check asks the file system only about what the listing leaves
  // open.
  std::vector<unsigned char> listedTypes;
  std::vector<std::string> notes;  // what the report must say beyond the items (no undo record)
  // The steps to do, in the order they are carried out; empty: every step, in plan order.
  std::vector<std::uint32_t> order;
};

// Why a folder is left alone where renaming it would empty it.
inline constexpr const char* kFolderRenameLoses = TrNoop(
    "このボリューム (fusefat) ではフォルダの名前を変えると中身が失われるので、変えませんでした");

// A new batch's token: random, never 0.
std::uint64_t NewBatchToken();

// Opens the folder (never through a link in its place) and marks every step that would collide
// with what is on disk: an existing target, a "temp" that is a link or a file. The folder is read
// once, and "temp" once, whatever the number of steps. Raises EInOutError with a plain sentence
// when the folder cannot be opened or is no longer the one listed (expected, when known).
CheckedBatch CheckBatch(BatchPlan plan, const FileIdentity& expected = {});

// Opens folder as a batch acts in it, never through a link in its place; raises EInOutError with
// the check's sentence when it cannot.
UniqueFd OpenBatchFolder(const std::string& folder);

// The check of a plan made from a reading of folder just now, through the same handle: its
// steps' sources are the items in the order the folder gave them (inodes, the listing's number of
// each, and their types), otherNames everything else the reading found. Marks what CheckBatch
// marks without reading the folder again; the steps run in plan order.
CheckedBatch CheckBatchAgainstReading(BatchPlan plan, UniqueFd folder,
                                      const std::vector<std::string>& otherNames,
                                      std::vector<ino_t> inodes = {},
                                      std::vector<unsigned char> types = {});

// What the run finds only as it acts on each item (a copy's source it may not read), found now for
// a plan that is shown and not carried out (a dry run, the list of new names), so that it tells
// each item's outcome as the run would. The run itself needs it not: it meets the same refusal,
// with the same reason, at that item.
void ForeseeRun(CheckedBatch& batch);

struct BatchProgress {
  std::size_t done = 0;     // steps finished (whatever their outcome)
  std::size_t total = 0;    // steps the batch carries out
  std::uint64_t bytes = 0;  // bytes copied so far, the current file's included
  std::string current;      // the item being worked on
};

struct ExecuteOptions {
  // Called before each step, after it, and during long copies; on the thread that executes.
  std::function<void(const BatchProgress&)> onProgress;
  // Honoured between steps and inside copies; the step in progress leaves nothing behind.
  const std::atomic<bool>* cancel = nullptr;
  // Called once a step is finished, done or failed; made is the stamp of the copy or folder the
  // step made (unknown for a rename, or when it made nothing).
  std::function<void(std::size_t index, const BatchStep& step, const ItemStamp& made)>
      onStepFinished;
  // Called as soon as the batch has made "temp", before any step.
  std::function<void()> onTempCreated;
  // Where a rename takes its new name with a placeholder first (PlaceholderNotes): called before
  // the placeholder is made under one of the step's names, false (errno set) when that could not
  // be recorded (the step then fails), and once it is made.
  std::function<bool(std::size_t index, PlaceholderRole role)> onPlaceholder;
  std::function<void(std::size_t index, PlaceholderRole role, const ItemStamp& made,
                     std::uint32_t mode)>
      onPlaceholderMade;
};

// Carries out every step still to do, in order, relative to the opened folder, and records each
// outcome in its step. Stops at a rule error (the steps after it are marked not run) and at a
// cancel. Never raises for an item: failures are outcomes.
void ExecuteBatch(CheckedBatch& batch, const ExecuteOptions& options = {});

}  // namespace ostrel
