/*
 * Runs a checked batch inside its journal: the writer is attached before the steps and given the
 * batch's outcome after them.
 */
#include "batch/batch_run.h"

namespace ostrel {

void RunRecordedBatch(CheckedBatch& batch, JournalWriter* journal, ExecuteOptions options) {
  if (journal) journal->Attach(options);
  ExecuteBatch(batch, options);
  if (journal) journal->Finish(batch);
}

void RunBatch(CheckedBatch& batch, JournalStore* store, const ExecuteOptions& options) {
  // The writer lives only for this run; a null store means the batch runs unrecorded.
  const std::unique_ptr<JournalWriter> journal = store ? store->Begin(batch) : nullptr;
  RunRecordedBatch(batch, journal.get(), options);
}

}  // namespace ostrel
