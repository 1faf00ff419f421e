#pragma once

#include <string>

#include "batch/batch_views.h"

namespace ostrel {

// Refills the item list for the current mode: the folder's sub-folders in Folder mode (1), its
// files in every other mode.
void FileAllRead(BatchWindow& window);

// Clears list and adds the names of path's sub-folders, hidden ones too; nothing when the folder
// cannot be read.
void GetSubDirectories(const std::string& path, BatchFileList& list);

// Copies every selected file whose N-th number exists into the sub-folder "temp" under its
// renumbered name (in any mode but File: creates an empty folder of that name instead), then
// refreshes both lists. A bad position or amount text, or a number too large, ends the run at
// that item with the lists unrefreshed. Items that fail on disk do not stop the run: after the
// refreshes, one EInOutError-style Exception lists each of them with its reason.
void NumberChange(BatchWindow& window);

// Renames every selected item in place to its lower- or upper-case form, never over another
// item, then refreshes both lists and reports the items that failed as NumberChange does.
void LowerChange(BatchWindow& window);
void UpperChange(BatchWindow& window);

}  // namespace ostrel
