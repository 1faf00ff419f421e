#pragma once

#include <string>

#include "batch/batch_engine.h"
#include "batch/batch_views.h"

namespace ostrel {

// Refills the item list for the current mode: the folder's sub-folders in Folder mode, its
// files in every other mode, and records which folder the list now shows.
void FileAllRead(BatchWindow& window);

// Clears list and adds the names of path's sub-folders, hidden ones too; nothing when the folder
// cannot be read.
void GetSubDirectories(const std::string& path, BatchFileList& list);

// The window's state as a batch request, read once: the folder shown, the selected names in list
// order, the mode and the two texts. Renumbering makes folders in every mode but File.
// Raises EInOutError when the item list does not show the folder the window shows.
BatchRequest ReadBatchRequest(BatchWindow& window, BatchOperation operation);

// Plans and checks the batch against the folder the item list was read from. Raises EInOutError
// when the list no longer shows the folder the window shows, or that folder is gone or replaced;
// nothing has been touched then.
CheckedBatch PrepareWindowBatch(BatchWindow& window, BatchOperation operation);

// The end of every batch: a rule error is raised at once, with the lists as they stand;
// otherwise both lists are refreshed, then one error tells of every item that was not converted.
// The batch's steps are let go of before the lists are read again.
void FinishWindowBatch(BatchWindow& window, CheckedBatch& batch);

// Prepare, execute, finish: the convert button's work.
void RunWindowBatch(BatchWindow& window, BatchOperation operation,
                    const ExecuteOptions& options = {});

// Copies every selected file whose N-th number exists into the sub-folder "temp" under its
// renumbered name (in any mode but File: creates an empty folder of that name instead).
void NumberChange(BatchWindow& window);

// Renames every selected item in place to its lower- or upper-case form, never over another item.
void LowerChange(BatchWindow& window);
void UpperChange(BatchWindow& window);

}  // namespace ostrel
