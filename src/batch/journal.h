#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "batch/batch_engine.h"
#include "batch/journal_format.h"
#include "batch/journal_writer.h"
#include "platform/folder_handle.h"

namespace ostrel {

// The journal cannot be used (no private state folder, a full disk, a failed flush): a batch
// must not start, since it could not be undone; nothing has been done.
class JournalUnavailable : public EInOutError {
public:
  explicit JournalUnavailable(std::string message) : EInOutError(0, std::move(message)) {}
};

// Where the journal lives: $XDG_STATE_HOME/ostrel, else ~/.local/state/ostrel with the home folder
// from $HOME or the password database. Empty when there is no home at all: never a shared folder.
std::string DefaultJournalFolder();

// How a program waits when another holds the journal's lock for a moment (numbering a batch,
// choosing one to undo).
struct LockWait {
  std::function<void(const std::string& folder)> announce;  // once, when the wait begins
  const std::atomic<bool>* cancel = nullptr;                // set: the wait ends in an error
  int timeoutMs = -1;                                       // -1: until cancelled
};

// The journal of the last batches, shared by the window and the command line. Every batch gets a
// file of its own, written whole and flushed before the batch acts; a lock file keeps two programs
// from numbering or pruning at once. A running batch holds its file's lock shared, an undo holds
// it exclusively: nobody prunes or undoes a batch that another program is still working on.
class JournalStore {
public:
  explicit JournalStore(std::string folder = DefaultJournalFolder());

  void SetLockWait(LockWait wait) { wait_ = std::move(wait); }

  // Records the checked batch before it acts (the plan, each renamed source's stamp), durably.
  // Null when the batch has nothing to do (nothing to record). Throws JournalUnavailable when the
  // record cannot be made; nothing is left behind then.
  std::unique_ptr<JournalWriter> Begin(const CheckedBatch& batch);

  // Newest first, as summaries (no steps); a file that cannot be read is passed over, and named in
  // warnings when given.
  std::vector<JournalEntry> History(std::vector<std::string>* warnings = nullptr) const;

  const std::string& Folder() const { return folder_; }

  // The state folder, opened: made 0700 when missing (create), refused (JournalUnavailable) when
  // it is a link, belongs to someone else or others may write in it. Closed (not open) when it
  // does not exist and create is false.
  UniqueFd OpenFolder(bool create) const;
  // The store's lock file, locked exclusively, waited for as SetLockWait says; JournalUnavailable
  // when the wait is cancelled or times out.
  UniqueFd Lock(int folderFd) const;

  // At most this many batches, and about this many bytes in all (the newest is always kept).
  static constexpr std::size_t kMaxBatches = 50;
  static constexpr std::int64_t kMaxBytes = 8 << 20;

private:
  std::string folder_;
  LockWait wait_;
};

// Reads one journal file with its steps and marks; nullopt, with the reason in problem, when it
// is not a complete journal of ours. The file is refused unread when it is larger than its plan
// could make it.
std::optional<JournalEntry> ReadJournal(const std::string& path, std::string* problem = nullptr);
// Its first and last lines only: what a listing shows (no steps, their count).
std::optional<JournalEntry> ReadJournalSummary(const std::string& path,
                                               std::string* problem = nullptr);

}  // namespace ostrel
