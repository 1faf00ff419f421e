#include "cli/cli_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <future>
#include <memory>

#include "base/errors.h"
#include "batch/batch_engine.h"
#include "batch/batch_report.h"
#include "batch/batch_run.h"
#include "batch/journal.h"
#include "batch/undo.h"
#include "cli/json_text.h"
#include "listing/file_entries.h"
#include "platform/folder_handle.h"
#include "platform/volumes.h"

#ifndef OSTREL_VERSION
#define OSTREL_VERSION "unknown"
#endif

namespace ostrel {

namespace {

// Ends the command before anything is done, with its exit status and what to tell the user.
struct Failure {
  int status;
  std::string message;
};

// DIR as the folder it names now: links in the path resolved once, here, as "cd" would; from
// then on the batch works through the opened folder and follows nothing.
std::string ResolveFolder(const std::string& dir) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(dir.c_str(), nullptr), &std::free);
  if (!real) {
    const PlatformResult result = PlatformResult::FromErrno(errno);
    throw Failure{kExitUsage, "フォルダ " + dir + " を開けません: " + result.Text()};
  }
  struct stat st {};
  if (::stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Failure{kExitUsage, dir + " はフォルダではありません"};
  }
  return real.get();
}

void CheckNames(const std::string& folder, const std::vector<std::string>& names) {
  UniqueFd handle;
  const PlatformResult opened = OpenFolderAt(AT_FDCWD, folder, handle);
  if (!opened) throw Failure{kExitUsage, "フォルダ " + folder + " を開けません: " + opened.Text()};
  for (const auto& name : names) {
    if (name.empty() || name == "." || name == "..") {
      throw Failure{kExitUsage, "項目の名前ではありません: '" + name + "'"};
    }
    if (name.find('/') != std::string::npos) {
      throw Failure{kExitUsage, name + ": 名前に / は使えません (DIR の中の項目を名前だけで)"};
    }
    struct stat st {};
    if (::fstatat(handle.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      throw Failure{kExitUsage, name + ": " + folder + " にありません"};
    }
  }
}

// Another program holds the journal for a moment: the user is told what we wait for, and Ctrl+C
// ends the wait.
LockWait AnnouncedWait(std::ostream& err, const std::atomic<bool>* cancel) {
  LockWait wait;
  wait.cancel = cancel;
  wait.announce = [&err](const std::string& folder) {
    err << "ostrel-cli: 別の Ostrel の変換を待っています (" << folder << ")。Ctrl+C でやめます\n";
    err.flush();
  };
  return wait;
}

const char* StatusWord(const BatchStep& step) {
  switch (step.status) {
    case StepStatus::ToDo: return "planned";
    case StepStatus::Done: return "done";
    case StepStatus::Conflict: return "conflict";
    case StepStatus::Failed: return "failed";
    default: return "skipped";
  }
}

std::string StepReason(const BatchStep& step) {
  if (step.status == StepStatus::Unchanged) return "すでにその名前です";
  return step.reason;
}

// One JSON line: source, target (null when empty), status and reason, and the raw bytes in hex
// beside a name that is not UTF-8.
void WriteJsonLine(std::ostream& out, const std::string& source, const std::string& target,
                   const char* status, const std::string& reason) {
  out << "{\"source\":" << JsonString(source)
      << ",\"target\":" << (target.empty() ? "null" : JsonString(target)) << ",\"status\":\""
      << status << "\",\"reason\":" << JsonString(reason);
  if (!IsValidUtf8(source)) out << ",\"source_hex\":\"" << HexBytes(source) << "\"";
  if (!IsValidUtf8(target)) out << ",\"target_hex\":\"" << HexBytes(target) << "\"";
  out << "}\n";
}

int RunBatchCommand(const CliOptions& options, std::ostream& out, std::ostream& err,
                    const std::atomic<bool>* cancel) {
  BatchRequest request;
  request.folder = ResolveFolder(options.dir);
  request.operation = options.command == CliCommand::Renumber ? BatchOperation::Renumber
                      : options.command == CliCommand::Lower  ? BatchOperation::Lower
                                                              : BatchOperation::Upper;
  request.makeFolders = options.command == CliCommand::Renumber && options.folders;
  request.positionText = options.positionText;
  request.amountText = options.amountText;
  // Without names the batch is every item: the folder is opened once and read once through that
  // handle (the check needs no second reading), and planned in the order read. The steps do not
  // depend on their order, so the list order the report is written in is found beside the batch,
  // on another core, instead of before it.
  const bool everyItem = options.names.empty();
  std::vector<std::string> otherNames;
  std::vector<ino_t> inodes;
  UniqueFd folder;
  try {
    if (everyItem) {
      folder = OpenBatchFolder(request.folder);
      FolderReading reading = ReadItemsAt(folder.Get(), options.folders);
      if (!reading.result) {
        throw EInOutError(reading.result.code,
                          "フォルダ " + request.folder + " を読めません: " + reading.result.Text());
      }
      request.names = std::move(reading.items);
      otherNames = std::move(reading.others);
      inodes = std::move(reading.inodes);
    }
  } catch (const Exception& error) {
    throw Failure{kExitUsage, error.Message()};
  }
  FileIdentity listed;
  if (!everyItem) {
    listed = IdentifyFolder(request.folder);
    CheckNames(request.folder, options.names);
    request.names = options.names;
  }

  BatchPlan plan = PlanBatch(std::move(request));
  const auto listOrder = [everyItem](const BatchPlan& planned) {
    std::vector<std::uint32_t> order(planned.steps.size());
    if (!everyItem) {
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
      return order;
    }
    const NameCollator collator = UserCollator(NameCollator::Case::Ignore).Clone();
    return ListOrder(
        planned.steps.size(),
        [&planned](std::size_t i) -> const std::string& { return planned.steps[i].source; },
        collator);
  };
  // Scripts need all or nothing: a rule error stops the batch before anything is done, and the
  // error told is the first in list order.
  if (plan.ruleErrorAt) {
    for (const std::uint32_t i : listOrder(plan)) {
      if (plan.steps[i].status == StepStatus::RuleError) {
        throw Failure{kExitUsage, ErrorBoxText(plan.steps[i].reason)};
      }
    }
  }
  CheckedBatch batch;
  try {
    batch = everyItem
                ? CheckReadBatch(std::move(plan), std::move(folder), otherNames, std::move(inodes))
                : CheckBatch(std::move(plan), listed);
  } catch (const Exception& error) {
    throw Failure{kExitUsage, error.Message()};
  }
  // The batch changes only its steps' outcomes, never their names, while the order is found;
  // it is looked for once the journal, which takes every core, is written.
  std::future<std::vector<std::uint32_t>> order;
  const auto findOrder = [&] {
    // Named items keep the order given: nothing to find, no thread for it.
    order = std::async(everyItem ? std::launch::async : std::launch::deferred, listOrder,
                       std::cref(batch.plan));
  };
  if (options.dryRun) {
    findOrder();
  } else {
    ExecuteOptions execute;
    execute.cancel = cancel;
    JournalStore store;
    store.SetLockWait(AnnouncedWait(err, cancel));
    std::unique_ptr<JournalWriter> journal;
    if (!options.noJournal) {
      try {
        journal = store.Begin(batch);
      } catch (const JournalUnavailable& error) {
        if (cancel && cancel->load()) throw Failure{kExitInterrupted, error.Message()};
        // A batch that could not be undone is not what the user expects of us: nothing is done
        // unless they say so.
        throw Failure{kExitUsage, error.Message() +
                                      "\n何も変更していません。元に戻せなくてよければ --no-journal "
                                      "を付けて実行してください"};
      }
    }
    findOrder();
    RunRecordedBatch(batch, journal.get(), execute);
  }

  const BatchPlan& done = batch.plan;
  bool problems = false;
  bool cancelled = false;
  if (!batch.tempProblem.empty()) err << "ostrel-cli: " << batch.tempProblem << "\n";
  for (const std::string& note : batch.notes) err << "ostrel-cli: " << note << "\n";
  const std::vector<std::uint32_t> inListOrder = order.get();
  for (std::size_t k = 0; k < inListOrder.size(); ++k) {
    // List order visits the steps scattered: each is asked for a few lines ahead.
    if (k + 8 < inListOrder.size()) {
      const auto* ahead = reinterpret_cast<const char*>(&done.steps[inListOrder[k + 8]]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(BatchStep) - 1);
    }
    const BatchStep& step = done.steps[inListOrder[k]];
    if (options.json) {
      WriteJsonLine(out, step.source, ShownTarget(done, step), StatusWord(step), StepReason(step));
    } else if (step.status == StepStatus::ToDo || step.status == StepStatus::Done ||
               step.status == StepStatus::Conflict || step.status == StepStatus::Failed) {
      out << step.source << " -> " << ShownTarget(done, step) << "\n";
    }
    if (step.status == StepStatus::Conflict || step.status == StepStatus::Failed) {
      problems = true;
      err << "ostrel-cli: " << ProblemLine(done, step) << "\n";
    }
    cancelled |= step.status == StepStatus::NotRun;
  }
  if (cancelled) return kExitInterrupted;
  return problems ? kExitProblems : kExitDone;
}

const char* UndoStatusWord(const UndoItem& item) {
  switch (item.status) {
    case StepStatus::ToDo: return "planned";
    case StepStatus::Done: return "done";
    default: return "failed";
  }
}

int RunUndo(const CliOptions& options, std::ostream& out, std::ostream& err,
            const std::atomic<bool>* cancel) {
  JournalStore store;
  store.SetLockWait(AnnouncedWait(err, cancel));
  UndoOptions undo;
  undo.dryRun = options.dryRun;
  undo.onChosen = [&err, &options](const JournalEntry& batch) {
    err << "ostrel-cli: " << (options.dryRun ? "元に戻すと: " : "元に戻します: ")
        << DescribeBatch(batch) << "\n";
    err.flush();
  };
  UndoOutcome outcome;
  try {
    outcome = UndoNewest(store, SystemDrives(), undo);
  } catch (const Exception& error) {
    throw Failure{kExitUsage, error.Message()};
  }
  for (const std::string& warning : outcome.warnings) err << "ostrel-cli: " << warning << "\n";
  bool problems = false;
  for (const auto& item : outcome.items) {
    if (options.json) {
      WriteJsonLine(out, item.now, item.restored, UndoStatusWord(item), item.reason);
    } else if (item.status != StepStatus::Failed) {
      // What was left alone is told on standard error, not as if it had been taken back.
      out << item.now << " -> " << (item.restored.empty() ? "(removed)" : item.restored) << "\n";
    }
    problems |= item.status == StepStatus::Failed;
  }
  const BatchMessage message = UndoMessage(outcome);
  if (!message.details.empty()) {
    err << "ostrel-cli: " << message.details << "\n";
  } else if (!message.text.empty()) {
    err << "ostrel-cli: " << message.text << "\n";
  }
  return problems ? kExitProblems : kExitDone;
}

int RunHistory(std::ostream& out, std::ostream& err) {
  std::vector<std::string> warnings;
  std::vector<JournalEntry> history;
  try {
    history = JournalStore().History(&warnings);
  } catch (const JournalUnavailable& error) {
    throw Failure{kExitUsage, error.Message()};
  }
  for (const std::string& warning : warnings) err << "ostrel-cli: " << warning << "\n";
  for (const auto& batch : history) {
    out << batch.number << '\t' << BatchTimeText(batch) << '\t' << OperationWord(batch.operation)
        << (batch.makeFolders ? " --folders" : "") << '\t' << batch.folder << '\t'
        << batch.stepCount << '\t';
    if (batch.undone) {
      out << "undone";
    } else if (batch.stopped) {
      out << "stopped " << batch.stoppedDone << "/" << batch.stoppedTotal;
    } else if (!batch.finished) {
      out << "interrupted";
    }
    out << "\n";
  }
  return kExitDone;
}

int RunList(const CliOptions& options, std::ostream& out) {
  const std::string folder = ResolveFolder(options.dir);
  const EntryList entries = ListEntries(folder, options.folders, options.mask);
  // Written in large pieces, never a second copy of a million names.
  std::string text;
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    text.append(entries.Text(i)).push_back('\n');
    if (text.size() >= (std::size_t{1} << 20)) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return kExitDone;
}

}  // namespace

int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err,
           const std::atomic<bool>* cancel) {
  try {
    switch (options.command) {
      case CliCommand::Help: out << HelpText(options.helpFor); return kExitDone;
      case CliCommand::Version: out << "ostrel-cli " OSTREL_VERSION "\n"; return kExitDone;
      case CliCommand::List: return RunList(options, out);
      case CliCommand::Undo: return RunUndo(options, out, err, cancel);
      case CliCommand::History: return RunHistory(out, err);
      default: return RunBatchCommand(options, out, err, cancel);
    }
  } catch (const Failure& failure) {
    err << "ostrel-cli: " << failure.message << "\n";
    return failure.status;
  }
}

}  // namespace ostrel
