/*
 * Links the batch window to the batch code: it reads the folder's listing, builds a request from
 * the window's selection and fields, plans it and checks it against the folder identity taken at
 * the last complete reading, runs it, then rereads the listing before handing on the outcome.
 * Listed() is the state the reading and the running share: a request is refused when that listing
 * is not of the current folder.
 */
#include "batch/window_batch.h"

#include "base/errors.h"
#include "base/translation.h"
#include "batch/batch_report.h"
#include "batch/batch_run.h"
#include "platform/directory.h"
#include "text/name_text.h"

namespace ostrel {

// Clears the list first, so it stays empty when the folder cannot be listed; only entries carrying
// the directory attribute are added, hidden ones included.
void GetSubDirectories(const std::string& path, BatchFileList& list) {
  list.Clear();
  std::vector<DirEntry> entries;
  if (!ListDirectory(path, "*", kAttrHidden | kAttrDirectory, entries)) return;
  std::vector<std::string> folders;
  for (auto& entry : entries) {
    if (entry.attributes & kAttrDirectory) folders.push_back(std::move(entry.name));
  }
  list.AddAll(folders);
}

void FileAllRead(BatchWindow& window) {
  BatchFileList& list = window.FileList();
  const std::string folder = window.FolderList().CurrentFolder();
  // Taken before the reading: a folder swapped in after it is then caught by the batch's check.
  const FileIdentity identity = IdentifyFolder(folder);
  window.Listed() = {};  // no complete reading until this one ends
  if (window.Mode() == ListMode::Folder) {
    GetSubDirectories(folder, list);
    // Walks from the end so that deleting an item does not shift the indexes still to be visited.
    for (int i = list.Count() - 1; i >= 0; --i) {
      const std::string name = list.Text(i);
      if (name == "." || name == "..") list.Delete(i);
    }
  } else {
    list.ShowFolder(folder);
    list.Refresh();
  }
  window.Listed() = {folder, identity};
}

BatchRequest ReadBatchRequest(BatchWindow& window, BatchOperation operation) {
  BatchRequest request;
  request.folder = window.FolderList().CurrentFolder();
  request.operation = operation;
  // Folders are made for a renumbering in every mode except the file listing.
  request.makeFolders = operation == BatchOperation::Renumber && window.Mode() != ListMode::File;
  if (operation == BatchOperation::Renumber) {
    request.positionText = window.PositionText();
    request.amountText = window.AmountText();
  }
  request.names = window.FileList().SelectedTexts();
  // Only the path is compared here; the identity is checked later by CheckBatch.
  if (window.Listed().path != request.folder) {
    throw EInOutError(
        0, Substitute(Tr("項目の一覧はフォルダ %1 のものではありません。フォルダを開き直し"
                         "てください"),
                      {DisplayName(request.folder)}));
  }
  return request;
}

CheckedBatch PrepareWindowBatch(BatchWindow& window, BatchOperation operation) {
  BatchRequest request = ReadBatchRequest(window, operation);
  return CheckBatch(PlanBatch(std::move(request)), window.Listed().identity);
}

void FinishWindowBatch(BatchWindow& window, CheckedBatch& batch) {
  const BatchOutcome outcome = OutcomeOf(batch);
  // A rule error is raised at once, leaving the listing as it was; otherwise the steps' memory is
  // released and the window reread before the outcome is raised.
  if (outcome.ruleError) RaiseOutcome(outcome);
  std::vector<BatchStep>().swap(batch.plan.steps);
  FileAllRead(window);
  window.FolderList().Refresh();
  RaiseOutcome(outcome);
}

void RunWindowBatch(BatchWindow& window, BatchOperation operation, const ExecuteOptions& options) {
  CheckedBatch batch = PrepareWindowBatch(window, operation);
  RunRecordedBatch(batch, nullptr, options);
  FinishWindowBatch(window, batch);
}

void NumberChange(BatchWindow& window) { RunWindowBatch(window, BatchOperation::Renumber); }

void LowerChange(BatchWindow& window) { RunWindowBatch(window, BatchOperation::Lower); }

void UpperChange(BatchWindow& window) { RunWindowBatch(window, BatchOperation::Upper); }

}  // namespace ostrel
