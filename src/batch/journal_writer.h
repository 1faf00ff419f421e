#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/batch_engine.h"
#include "batch/journal_format.h"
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
  // A placeholder is about to be made under one of the step's names: written with every mark
  // waiting and flushed to disk before it is made, so that undo knows it for the batch's own
  // whatever cuts the batch or the power next. False, with errno set, when that failed.
  bool PlaceholderIntended(std::size_t index, PlaceholderRole role);
  // It was made: its stamp and mode, written at once (a crash before it costs only the identity
  // check; the intent above stands).
  void PlaceholderMade(std::size_t index, PlaceholderRole role, const ItemStamp& made,
                       std::uint32_t mode);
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
