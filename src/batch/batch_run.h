#pragma once

#include "batch/batch_engine.h"
#include "batch/journal.h"

namespace ostrel {

// The one way a checked batch is carried out, for the window, the command line and the tests:
// each step marked in journal (when there is one), and the record closed as finished or stopped.
void RunRecordedBatch(CheckedBatch& batch, JournalWriter* journal, ExecuteOptions options = {});

// Records the batch in store, durably, then runs it. store null: the user chose to run without a
// record (it cannot be undone). Throws JournalUnavailable, with nothing done, when the record
// cannot be made.
void RunBatch(CheckedBatch& batch, JournalStore* store, const ExecuteOptions& options = {});

}  // namespace ostrel
