#include "batch/journal_writer.h"

#include <unistd.h>

#include <cerrno>

#include "batch/journal_format.h"
#include "platform/file_ops.h"

namespace ostrel {

namespace {

// Marks are written every this many steps, and the last ones at the end.
constexpr std::size_t kFlushEvery = 256;

}  // namespace

JournalWriter::JournalWriter(UniqueFd file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

JournalWriter::~JournalWriter() {
  if (file_.IsOpen() && !pending_.empty()) Append({}, true);
}

void JournalWriter::Append(const std::string& line, bool now) {
  // Marks are written in groups and left to the system to put on disk: the plan itself was
  // flushed before anything was done, and a mark lost (not written when the program died, or
  // lost with the power) only costs its undo the certainty the mark gives: the undo then
  // recognises the step's effect on disk, as after a crash. Flushing them, even once at the end,
  // would commit every rename of the batch to disk before the program may end.
  pending_ += line;
  if (now || ++unflushed_ >= kFlushEvery) {
    (void)WriteAll(file_.Get(), pending_);
    pending_.clear();
    unflushed_ = 0;
  }
}

void JournalWriter::TempCreated() { Append(FormatTempCreatedMark(), false); }

void JournalWriter::StepFinished(std::size_t index, const BatchStep& step, const ItemStamp& made) {
  if (step.status != StepStatus::Done) return;
  // What a copy or folder made is recorded, to tell later whether it is still untouched; a renamed
  // item is told by the identity recorded before the batch.
  AppendDoneMark(pending_, index, made);
  Append({}, false);
}

bool JournalWriter::PlaceholderIntended(std::size_t index, PlaceholderRole role) {
  pending_ += FormatPlaceholderMark(index, role);
  const bool written = WriteAll(file_.Get(), pending_);
  const int error = errno;
  pending_.clear();
  unflushed_ = 0;
  if (written && ::fdatasync(file_.Get()) == 0) return true;
  errno = written ? errno : error;
  return false;
}

void JournalWriter::PlaceholderMade(std::size_t index, PlaceholderRole role, const ItemStamp& made,
                                    std::uint32_t mode) {
  Append(FormatPlaceholderMadeMark(index, role, mode, made), true);
}

void JournalWriter::Finish(const CheckedBatch& batch) {
  if (!batch.stopped) {
    Append(FormatFinishedMark(), true);
    return;
  }
  // How far it got: the steps carried out (done or failed) of those it was to carry out.
  std::size_t done = 0, total = 0;
  const BatchPlan& plan = batch.plan;
  for (std::size_t i = 0; i < plan.steps.size() && plan.Reaches(i); ++i) {
    const StepStatus status = plan.steps[i].status;
    done += status == StepStatus::Done || status == StepStatus::Failed ? 1 : 0;
    total +=
        status == StepStatus::Done || status == StepStatus::Failed || status == StepStatus::NotRun
            ? 1
            : 0;
  }
  Append(FormatStoppedMark(done, total), true);
}

void JournalWriter::Attach(ExecuteOptions& options) {
  auto previous = options.onStepFinished;
  options.onStepFinished = [this, previous](std::size_t index, const BatchStep& step,
                                            const ItemStamp& made) {
    StepFinished(index, step, made);
    if (previous) previous(index, step, made);
  };
  auto previousPlaceholder = options.onPlaceholder;
  options.onPlaceholder = [this, previousPlaceholder](std::size_t index, PlaceholderRole role) {
    return PlaceholderIntended(index, role) &&
           (!previousPlaceholder || previousPlaceholder(index, role));
  };
  auto previousMade = options.onPlaceholderMade;
  options.onPlaceholderMade = [this, previousMade](std::size_t index, PlaceholderRole role,
                                                   const ItemStamp& made, std::uint32_t mode) {
    PlaceholderMade(index, role, made, mode);
    if (previousMade) previousMade(index, role, made, mode);
  };
  auto previousTemp = options.onTempCreated;
  options.onTempCreated = [this, previousTemp] {
    TempCreated();
    if (previousTemp) previousTemp();
  };
}

}  // namespace ostrel
