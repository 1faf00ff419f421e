#include "cli/cli_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>

#include "base/errors.h"
#include "base/translation.h"
#include "batch/batch_engine.h"
#include "batch/batch_report.h"
#include "batch/batch_run.h"
#include "batch/journal.h"
#include "batch/undo.h"
#include "cli/cli_texts.h"
#include "cli/json_text.h"
#include "cli/name_quote.h"
#include "cli/progress_line.h"
#include "listing/file_entries.h"
#include "platform/drives.h"
#include "platform/folder_handle.h"
#include "rules/int_text.h"

#ifndef OSTREL_VERSION
#define OSTREL_VERSION "unknown"
#endif

namespace ostrel {

namespace {

// DIR as the folder it names now: links in the path resolved once, here, as "cd" would; from
// then on the batch works through the opened folder and follows nothing.
std::string ResolveFolder(const std::string& dir) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(dir.c_str(), nullptr), &std::free);
  if (!real) {
    RaisePlatformError(Substitute(Tr("フォルダ %1 を開けません"), {dir}),
                       PlatformResult::FromErrno(errno));
  }
  struct stat st {};
  if (::stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw ECommandFailure(Substitute(Tr("%1 はフォルダではありません"), {dir}));
  }
  return real.get();
}

// Names given are the items meant, byte for byte, and of the kind the command works: files, or
// folders with --folders (a link is either; the batch refuses it with its reason).
void CheckNames(const std::string& folder, const std::vector<std::string>& names, bool folders) {
  UniqueFd handle;
  const PlatformResult opened = OpenFolderAt(AT_FDCWD, folder, handle);
  if (!opened) RaisePlatformError(Substitute(Tr("フォルダ %1 を開けません"), {folder}), opened);
  for (const auto& name : names) {
    if (name.empty() || name == "." || name == "..") {
      throw ECommandFailure(Substitute(Tr("項目の名前ではありません: '%1'"), {name}));
    }
    if (name.find('/') != std::string::npos) {
      throw ECommandFailure(Substitute(Tr("%1: 名前に / は使えません (DIR の中の項目を名前だけで)"),
                                       {QuoteName(name)}));
    }
    struct stat st {};
    if (::fstatat(handle.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      throw ECommandFailure(
          Substitute(Tr("%1: %2 にありません"), {QuoteName(name), QuoteName(folder)}));
    }
    if (!folders && S_ISDIR(st.st_mode)) {
      throw ECommandFailure(cli_text::NameIsAFolder(QuoteName(name)));
    }
    if (folders && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
      throw ECommandFailure(cli_text::NameIsNotAFolder(QuoteName(name)));
    }
  }
}

// Another program holds the journal for a moment: the user is told what we wait for, and Ctrl+C
// ends the wait.
LockWait AnnouncedWait(std::ostream& err, const std::atomic<bool>* cancel) {
  LockWait wait;
  wait.cancel = cancel;
  wait.announce = [&err](const std::string& folder) {
    err << "ostrel-cli: "
        << Substitute(Tr("別の Ostrel の変換を待っています (%1)。Ctrl+C でやめます"), {folder})
        << "\n";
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
    case StepStatus::Unchanged:
    case StepStatus::Skipped:
    case StepStatus::RuleError:
    case StepStatus::NotRun: return "skipped";
  }
  return "skipped";
}

std::string StepReason(const BatchStep& step) {
  if (step.status == StepStatus::Unchanged) return Tr("すでにその名前です");
  return step.reason;
}

// One JSON line: source, target (null when empty), status, reason and its code (null when
// none), and the raw bytes in hex beside a name that is not UTF-8.
void WriteJsonLine(std::ostream& out, const std::string& source, const std::string& target,
                   const char* status, const std::string& reason, ReasonCode code) {
  out << "{\"source\":" << JsonString(source)
      << ",\"target\":" << (target.empty() ? "null" : JsonString(target)) << ",\"status\":\""
      << status << "\",\"reason\":" << JsonString(reason) << ",\"reason_code\":";
  if (code == ReasonCode::None) {
    out << "null";
  } else {
    out << '"' << ReasonWord(code) << '"';
  }
  if (!IsValidUtf8(source)) out << ",\"source_hex\":\"" << HexBytes(source) << "\"";
  if (!IsValidUtf8(target)) out << ",\"target_hex\":\"" << HexBytes(target) << "\"";
  out << "}\n";
}

// -z: one record per item, its fields each ended by a NUL: status, source, target ("" for none).
void WriteNullRecord(std::ostream& out, const char* status, const std::string& source,
                     const std::string& target) {
  out << status << '\0' << source << '\0' << target << '\0';
}

// What became of a batch's items, counted for the closing line.
struct Tally {
  std::size_t done = 0, conflicts = 0, failed = 0, noNumber = 0, unchanged = 0, notRun = 0;
  std::size_t cancelled = 0;

  void Add(const BatchStep& step) {
    switch (step.status) {
      case StepStatus::ToDo:
      case StepStatus::Done: ++done; break;
      case StepStatus::Conflict: ++conflicts; break;
      case StepStatus::Failed: ++failed; break;
      case StepStatus::Skipped: ++noNumber; break;
      case StepStatus::Unchanged: ++unchanged; break;
      case StepStatus::RuleError:
      case StepStatus::NotRun: ++notRun; break;
    }
    cancelled += step.code == ReasonCode::Cancelled ? 1 : 0;
  }

  std::string Text(const BatchPlan& plan, int position, bool dryRun) const {
    using cli_text::Count;
    const Count doneKind = !plan.Renumbers()          ? Count::Renamed
                           : plan.request.makeFolders ? Count::FoldersMade
                                                      : Count::Copied;
    const std::pair<Count, std::size_t> parts[] = {{doneKind, done},
                                                   {Count::Conflicts, conflicts},
                                                   {Count::Failed, failed},
                                                   {Count::NoNumber, noNumber},
                                                   {Count::Unchanged, unchanged},
                                                   {Count::NotRun, notRun}};
    std::string text;
    for (const auto& [kind, count] : parts) {
      if (count == 0) continue;
      if (!text.empty()) text += cli_text::CountSeparator();
      text += cli_text::CountText(kind, count, position);
    }
    return cli_text::SummaryText(text, dryRun);
  }
};

// One item for a person: "OLD -> NEW", and how it ended where that is not plain success. Items
// that stay as they are (already so named, not reached) are only counted.
void WritePlainLine(std::ostream& out, const BatchPlan& plan, const BatchStep& step, int position,
                    bool dryRun) {
  const char* outcome = nullptr;
  std::string reason = step.reason;
  switch (step.status) {
    case StepStatus::ToDo:
    case StepStatus::Done: break;
    case StepStatus::Conflict: outcome = "conflict"; break;
    case StepStatus::Failed: outcome = "failed"; break;
    case StepStatus::Skipped:
      outcome = "skipped";
      reason = cli_text::NoSuchNumber(position);
      break;
    case StepStatus::Unchanged:
    case StepStatus::RuleError:
    case StepStatus::NotRun: return;
  }
  std::string line = QuoteName(step.source);
  const std::string target = ShownTarget(plan, step);
  if (!target.empty()) line += " -> " + QuoteName(target);
  if (outcome) line += std::string("  ") + outcome + ": " + reason;
  if (dryRun) line += "  " + cli_text::DryRunMark();
  out << line << '\n';
}

// A new command, or a new kind of batch, fails to compile here until it is named.
BatchOperation OperationOf(CliCommand command) {
  switch (command) {
    case CliCommand::Renumber: return BatchOperation::Renumber;
    case CliCommand::Lower: return BatchOperation::Lower;
    case CliCommand::Upper: return BatchOperation::Upper;
    case CliCommand::List:
    case CliCommand::Undo:
    case CliCommand::History:
    case CliCommand::Help:
    case CliCommand::Version: break;
  }
  throw std::logic_error("not a batch command");
}

int RunBatchCommand(const CliOptions& options, std::ostream& out, std::ostream& err,
                    const std::atomic<bool>* cancel, bool errIsTerminal) {
  BatchRequest request;
  request.folder = ResolveFolder(options.dir);
  request.operation = OperationOf(options.command);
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
  std::vector<unsigned char> types;
  UniqueFd folder;
  if (everyItem) {
    folder = OpenBatchFolder(request.folder);
    FolderReading reading = ReadItemsAt(folder.Get(), options.folders);
    if (!reading.result) {
      RaisePlatformError(Substitute(Tr("フォルダ %1 を読めません"), {request.folder}),
                         reading.result);
    }
    request.names = std::move(reading.items);
    otherNames = std::move(reading.others);
    inodes = std::move(reading.inodes);
    types = std::move(reading.types);
  }
  FileIdentity listed;
  if (!everyItem) {
    listed = IdentifyFolder(request.folder);
    CheckNames(request.folder, options.names, options.folders);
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
        throw ECommandFailure(ErrorBoxText(plan.steps[i].reason));
      }
    }
  }
  CheckedBatch batch =
      everyItem ? CheckBatchAgainstReading(std::move(plan), std::move(folder), otherNames,
                                           std::move(inodes), std::move(types))
                : CheckBatch(std::move(plan), listed);
  // The batch changes only its steps' outcomes, never their names, while the order is found;
  // it is looked for once the journal, which takes every core, is written.
  std::future<std::vector<std::uint32_t>> order;
  const auto findOrder = [&] {
    // Named items keep the order given: nothing to find, no thread for it.
    order = std::async(everyItem ? std::launch::async : std::launch::deferred, listOrder,
                       std::cref(batch.plan));
  };
  bool undoable = false;
  if (options.dryRun) {
    ForeseeRun(batch);
    findOrder();
  } else {
    ExecuteOptions execute;
    execute.cancel = cancel;
    std::optional<ProgressMeter> meter;
    if (errIsTerminal) {
      meter.emplace(err, batch.plan.Renumbers() && !batch.plan.request.makeFolders);
      execute.onProgress = [&meter](const BatchProgress& progress) { meter->Update(progress); };
    }
    JournalStore store;
    store.SetLockWait(AnnouncedWait(err, cancel));
    std::unique_ptr<JournalWriter> journal;
    if (!options.noJournal) {
      try {
        journal = store.Begin(batch);
      } catch (const JournalUnavailable& error) {
        if (cancel && cancel->load()) throw ECommandFailure(error.Message(), kExitInterrupted);
        // A batch that could not be undone is not what the user expects of us: nothing is done
        // unless they say so.
        throw ECommandFailure(error.Message() + "\n" +
                              Tr("何も変更していません。元に戻せなくてよければ --no-journal "
                                 "を付けて実行してください"));
      }
    }
    findOrder();
    RunRecordedBatch(batch, journal.get(), execute);
    if (meter) meter->Clear();
    undoable = journal != nullptr;
  }

  const BatchPlan& done = batch.plan;
  // Valid by now: a position the rule could not read is a rule error, told above.
  const int position = done.Renumbers() ? TextToIntDef(done.request.positionText, 0) : 0;
  Tally tally;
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
      WriteJsonLine(out, step.source, ShownTarget(done, step), StatusWord(step), StepReason(step),
                    step.code);
    } else if (options.null) {
      WriteNullRecord(out, StatusWord(step), step.source, ShownTarget(done, step));
    } else {
      WritePlainLine(out, done, step, position, options.dryRun);
    }
    tally.Add(step);
  }
  out.flush();
  err << "ostrel-cli: " << tally.Text(done, position, options.dryRun) << "\n";
  if (tally.cancelled > 0) {
    // As the journal's "stopped" mark counts: the steps carried out, of those it was to.
    const std::size_t carried = tally.done + tally.failed;
    err << "ostrel-cli: " << cli_text::StoppedText(carried, carried + tally.cancelled, undoable)
        << "\n";
    return kExitInterrupted;
  }
  if (tally.notRun > 0) return kExitInterrupted;
  return tally.conflicts + tally.failed > 0 ? kExitProblems : kExitDone;
}

const char* UndoStatusWord(const UndoItem& item) {
  switch (item.status) {
    case StepStatus::ToDo: return "planned";
    case StepStatus::Done: return "done";
    case StepStatus::Unchanged:
    case StepStatus::Skipped:
    case StepStatus::Conflict:
    case StepStatus::RuleError:
    case StepStatus::NotRun:
    case StepStatus::Failed: return "failed";
  }
  return "failed";
}

int RunUndoCommand(const CliOptions& options, std::ostream& out, std::ostream& err,
                   const std::atomic<bool>* cancel) {
  JournalStore store;
  store.SetLockWait(AnnouncedWait(err, cancel));
  UndoOptions undo;
  undo.dryRun = options.dryRun;
  undo.onChosen = [&err, &options](const JournalEntry& batch) {
    err << "ostrel-cli: "
        << Substitute(options.dryRun ? Tr("元に戻すと: %1") : Tr("元に戻します: %1"),
                      {DescribeBatch(batch)})
        << "\n";
    err.flush();
  };
  const UndoOutcome outcome = UndoNewest(store, SystemDrives(), undo);
  for (const std::string& warning : outcome.warnings) err << "ostrel-cli: " << warning << "\n";
  bool problems = false;
  for (const auto& item : outcome.items) {
    if (options.json) {
      WriteJsonLine(out, item.now, item.restored, UndoStatusWord(item), item.reason, item.code);
    } else if (options.null) {
      WriteNullRecord(out, UndoStatusWord(item), item.now, item.restored);
    } else if (item.status != StepStatus::Failed) {
      // What was left alone is told on standard error, not as if it had been taken back.
      out << QuoteName(item.now) << " -> "
          << (item.restored.empty() ? "(removed)" : QuoteName(item.restored)) << "\n";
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

// A batch's state, a word for scripts: "done", "stopped N/M", "interrupted" (cut by a crash),
// "undone".
std::string HistoryStatus(const JournalEntry& batch) {
  if (batch.undone) return "undone";
  if (batch.stopped) {
    return "stopped " + std::to_string(batch.stoppedDone) + "/" +
           std::to_string(batch.stoppedTotal);
  }
  return batch.finished ? "done" : "interrupted";
}

int RunHistoryCommand(const CliOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::string> warnings;
  const std::vector<JournalEntry> history = JournalStore().History(&warnings);
  for (const std::string& warning : warnings) err << "ostrel-cli: " << warning << "\n";
  if (!options.json && !options.null) out << cli_text::HistoryHeader() << "\n";
  for (const auto& batch : history) {
    const std::string kind =
        std::string(OperationWord(batch.operation)) + (batch.makeFolders ? " --folders" : "");
    const std::string status = HistoryStatus(batch);
    if (options.json) {
      out << "{\"number\":" << batch.number << ",\"time\":\"" << BatchTimeText(batch)
          << "\",\"kind\":\"" << OperationWord(batch.operation)
          << "\",\"folders\":" << (batch.makeFolders ? "true" : "false")
          << ",\"folder\":" << JsonString(batch.folder) << ",\"items\":" << batch.stepCount
          << ",\"status\":\"" << status.substr(0, status.find(' ')) << '"';
      if (batch.stopped) {
        out << ",\"stopped_done\":" << batch.stoppedDone
            << ",\"stopped_total\":" << batch.stoppedTotal;
      }
      if (!IsValidUtf8(batch.folder)) out << ",\"folder_hex\":\"" << HexBytes(batch.folder) << '"';
      out << "}\n";
    } else if (options.null) {
      for (const std::string& field : {std::to_string(batch.number), BatchTimeText(batch), kind,
                                       batch.folder, std::to_string(batch.stepCount), status}) {
        out << field << '\0';
      }
    } else {
      out << batch.number << '\t' << BatchTimeText(batch) << '\t' << kind << '\t'
          << QuoteName(batch.folder) << '\t' << batch.stepCount << '\t' << status << "\n";
    }
  }
  return kExitDone;
}

int RunListCommand(const CliOptions& options, std::ostream& out) {
  const std::string folder = ResolveFolder(options.dir);
  const std::optional<EntryList> listed = ListEntries(folder, options.folders, options.mask);
  if (!listed) {
    // The reading says only that it failed; opening the folder again says why.
    UniqueFd handle;
    PlatformResult why = OpenFolderAt(AT_FDCWD, folder, handle);
    if (why) why = PlatformResult::FromErrno(EIO);
    RaisePlatformError(Substitute(Tr("フォルダ %1 を読めません"), {folder}), why);
  }
  const EntryList& entries = *listed;
  // Written in large pieces, never a second copy of a million names.
  std::string text;
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    const std::string_view name = entries.Text(i);
    if (options.null) {
      text.append(name).push_back('\0');
    } else if (MayNeedQuotes(name)) {
      text.append(QuoteName(name)).push_back('\n');
    } else {
      text.append(name).push_back('\n');
    }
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
           const std::atomic<bool>* cancel, bool errIsTerminal) {
  try {
    switch (options.command) {
      case CliCommand::Help: out << HelpText(options.helpFor); return kExitDone;
      case CliCommand::Version: out << "ostrel-cli " OSTREL_VERSION "\n"; return kExitDone;
      case CliCommand::List: return RunListCommand(options, out);
      case CliCommand::Undo: return RunUndoCommand(options, out, err, cancel);
      case CliCommand::History: return RunHistoryCommand(options, out, err);
      case CliCommand::Renumber:
      case CliCommand::Lower:
      case CliCommand::Upper: return RunBatchCommand(options, out, err, cancel, errIsTerminal);
    }
    return kExitUsage;
  } catch (const ECommandFailure& failure) {
    err << "ostrel-cli: " << failure.Message() << "\n";
    return failure.ExitStatus();
  } catch (const Exception& error) {
    // Raised before anything was done: a folder that cannot be opened or read, a journal that
    // cannot be read, a batch that cannot be checked.
    err << "ostrel-cli: " << error.Message() << "\n";
    return kExitUsage;
  }
}

}  // namespace ostrel
