#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_engine.h"
#include "platform/folder_handle.h"

namespace ostrel {

// One batch as the journal holds it.
struct JournalEntry {
  std::uint64_t number = 0;
  std::time_t time = 0;
  BatchOperation operation = BatchOperation::Renumber;
  bool makeFolders = false;
  bool tempMissing = false;  // "temp" was absent when the batch was checked
  bool tempCreated = false;  // the batch made it (marked as soon as it was made)
  std::string folder;
  FileIdentity folderIdentity;
  struct Step {
    std::size_t index = 0;
    std::string source, target;
    ItemStamp before;  // the source, when the batch was planned
    bool done = false;
    ItemStamp after;  // the copy or folder made (renumbering), once done
  };
  std::vector<Step> steps;  // only in a full reading
  std::size_t stepCount = 0;
  bool finished = false;  // the batch ran to its end (not killed in the middle)
  bool undone = false;
  std::string path;  // the journal file
};

// Where the journal lives: $XDG_STATE_HOME/ostrel, by default ~/.local/state/ostrel.
std::string DefaultJournalFolder();

class JournalWriter;

// Held while a program numbers, prunes or undoes: one at a time across programs.
class JournalLock {
public:
  explicit JournalLock(const std::string& folder);
  bool Held() const { return fd_.IsOpen(); }

private:
  UniqueFd fd_;  // closing it releases the lock
};

// The journal of the last batches, shared by the window and the command line. Every batch gets a
// file of its own; a lock file keeps two programs from numbering, pruning or undoing at once.
class JournalStore {
public:
  explicit JournalStore(std::string folder = DefaultJournalFolder());

  // Records the checked batch before it acts (the plan, each source's stamp) and flushes it to
  // disk. Throws EInOutError when the journal cannot be written.
  std::unique_ptr<JournalWriter> Begin(const CheckedBatch& batch);

  // Newest first, as summaries (no steps); files that are cut or not ours are passed over.
  std::vector<JournalEntry> History() const;

  const std::string& Folder() const { return folder_; }

  // At most this many batches, and about this many bytes in all (the newest is always kept).
  static constexpr std::size_t kMaxBatches = 50;
  static constexpr std::int64_t kMaxBytes = 8 << 20;

private:
  friend class UndoRun;
  std::string folder_;
};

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
  void Finish();
  // Hooks for the engine's options.
  void Attach(ExecuteOptions& options);

private:
  // Adds line to the marks waiting; writes them all when now, or when enough are waiting.
  void Append(const std::string& line, bool now);

  UniqueFd file_;
  std::string path_;
  std::size_t unflushed_ = 0;
  std::string pending_;
};

// Reads one journal file with its steps and marks; nullopt when it is not a complete journal.
std::optional<JournalEntry> ReadJournal(const std::string& path);
// Its first and last lines only: what a listing shows (no steps, their count).
std::optional<JournalEntry> ReadJournalSummary(const std::string& path);

// "renumber", "lower", "upper": the batch's kind as the journal and the command line write it.
const char* OperationWord(BatchOperation operation);

// Names as the journal writes them: no blank, no line break, every byte kept.
std::string EscapeField(const std::string& raw);
std::string UnescapeField(const std::string& field);

}  // namespace ostrel
