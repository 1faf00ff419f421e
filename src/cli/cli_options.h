#pragma once

#include <string>
#include <vector>

#include "base/errors.h"

namespace ostrel {

enum class CliCommand { Renumber, Lower, Upper, List, Undo, History, Help, Version };

// What the command line asks for, before anything is looked at on disk.
struct CliOptions {
  CliCommand command = CliCommand::Help;
  CliCommand helpFor = CliCommand::Help;  // "COMMAND --help": that command's help
  std::string positionText;
  std::string amountText;
  bool folders = false;
  bool dryRun = false;
  bool json = false;
  bool noJournal = false;  // run without a record: the batch cannot be undone
  bool null = false;       // -z: names as they are, each ended by a NUL, for scripts
  std::string mask = "*.*";
  std::string dir;
  std::vector<std::string> names;
};

// Exit statuses a script can trust.
constexpr int kExitDone = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

// The command ends before it has done anything: the text says why, the exit status how.
class ECommandFailure : public Exception {
public:
  explicit ECommandFailure(std::string message, int status = kExitUsage)
      : Exception(std::move(message)), status_(status) {}
  int ExitStatus() const noexcept { return status_; }

private:
  int status_;
};

// A command line that cannot be carried out as written: the user is pointed to --help.
class UsageError : public ECommandFailure {
public:
  explicit UsageError(std::string message) : ECommandFailure(std::move(message), kExitUsage) {}
};

// Reads the arguments after the program name. An option's value is the next argument whatever it
// looks like ("-a -2" adds minus two, "-p ''" is an empty position text, as the window's fields
// can hold them); "--" ends the options.
CliOptions ParseCommandLine(const std::vector<std::string>& args);

// The full help, or one command's.
std::string HelpText(CliCommand command);

}  // namespace ostrel
