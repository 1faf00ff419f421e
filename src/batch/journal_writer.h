#pragma once

#include <cstddef>
#include <string>

#include "batch/batch_engine.h"
#include "platform/folder_handle.h"
#include "platform/unique_fd.h"

namespace ostrel {

// Appends the marks of one running batch to its journal file. Holds a shared lock on the file
// while it lives, so that an undo in another program leaves a batch that still runs alone.
class JournalWriter {
public:
  JournalWriter(UniqueFd file, std::string path);
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  void TempCreated();
  // Called as each step ends; only done steps leave a mark. Marks are written in batches: a
  // crash may lose the last ones, whose effect the undo recognises on disk.
  void StepFinished(std::size_t index, const BatchStep& step, const ItemStamp& made);
  // The last mark: the batch ran to its end, or was stopped after done of total steps.
  void Finish(const CheckedBatch& batch);
  // Hooks for the engine's options.
  void Attach(ExecuteOptions& options);
  const std::string& Path() const { return path_; }

private:
  // Adds line to the marks waiting; writes them all when now, or when enough are waiting.
  void Append(const std::string& line, bool now);

  UniqueFd file_;
  std::string path_;
  std::size_t unflushed_ = 0;
  std::string pending_;
};

}  // namespace ostrel
