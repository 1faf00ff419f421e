#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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

// A command line that cannot be carried out as written; the text says why.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. An option's value is the next argument whatever it
// looks like ("-a -2" adds minus two, "-p ''" is an empty position text, as the window's fields
// can hold them); "--" ends the options.
CliOptions ParseCommandLine(const std::vector<std::string>& args);

// The full help, or one command's.
std::string HelpText(CliCommand command);

}  // namespace ostrel
