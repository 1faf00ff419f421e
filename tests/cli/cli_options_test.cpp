/*
 * Checks ParseCommandLine in-process against three kinds of input: a table of accepted argument
 * lists, whose CliOptions fields must each match the row; a table of lists that must each throw
 * UsageError; and the help and version forms, which need no folder. Folder names such as D are
 * only text here.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Every form the help promises, read in-process: short and long options, values joined or apart,
// a value that looks like an option, and "--" before names that do.
TEST(ParseCommandLine, ReadsEveryFormTheHelpPromises) {
  struct Row {
    std::vector<std::string> args;
    std::string position, amount, dir;
    std::vector<std::string> names;
    // Flags default to false for rows that stop before them. After --, every argument is
    // positional: -D becomes the folder and -n a name, not the dry-run flag.
    bool folders = false, dryRun = false, json = false, null = false;
  } rows[] = {
      {{"renumber", "-p", "1", "-a", "5", "D"}, "1", "5", "D", {}},
      {{"renumber", "-p1", "-a5", "D"}, "1", "5", "D", {}},
      {{"renumber", "--position=2", "--amount=-3", "D"}, "2", "-3", "D", {}},
      {{"renumber", "--position", "2", "--amount", "-3", "D"}, "2", "-3", "D", {}},
      // The value is the next argument whatever it looks like.
      {{"renumber", "-a", "-1", "-p", "1", "D"}, "1", "-1", "D", {}},
      {{"renumber", "-p", "", "-a", "$10", "D", "x1.txt"}, "", "$10", "D", {"x1.txt"}},
      {{"renumber", "-p", "1", "-a", "1", "--", "-D", "-n"}, "1", "1", "-D", {"-n"}},
      {{"lower", "--folders", "-n", "--json", "D", "A", "B"},
       "",
       "",
       "D",
       {"A", "B"},
       true,
       true,
       true},
      {{"upper", "--dry-run", "-z", "D"}, "", "", "D", {}, false, true, false, true},
      {{"upper", "--null", "D"}, "", "", "D", {}, false, false, false, true},
  };
  for (const Row& row : rows) {
    std::string shown;
    for (const auto& arg : row.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    const CliOptions options = ParseCommandLine(row.args);
    EXPECT_EQ(options.positionText, row.position);
    EXPECT_EQ(options.amountText, row.amount);
    EXPECT_EQ(options.dir, row.dir);
    EXPECT_EQ(options.names, row.names);
    EXPECT_EQ(options.folders, row.folders);
    EXPECT_EQ(options.dryRun, row.dryRun);
    EXPECT_EQ(options.json, row.json);
    EXPECT_EQ(options.null, row.null);
  }
}

TEST(ParseCommandLine, RefusesWhatCannotBeCarriedOut) {
  // Besides unknown commands and options, this holds an option that belongs to list only, a
  // missing position, amount or value, positions 0 and 21 on either side of the 1 to 20 range, an
  // amount one past the 32-bit maximum, --json together with -z, and names given to list or
  // history.
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"rename", "D"},
      {"lower", "--fast", "D"},
      {"lower", "--mask", "*.txt", "D"},  // list's option
      {"renumber", "-a", "1", "D"},       // no position
      {"renumber", "-p", "1", "D"},       // no amount
      {"renumber", "-p", "1", "-a"},      // a value missing
      {"renumber", "-p", "0", "-a", "1", "D"},
      {"renumber", "-p", "21", "-a", "1", "D"},
      {"renumber", "-p", "1", "-a", "2147483648", "D"},
      {"lower", "--json", "-z", "D"},
      {"lower"},  // no folder
      {"list", "D", "E"},
      {"history", "D"},
  };
  for (const auto& args : refused) {
    std::string shown;
    for (const auto& arg : args) shown += "[" + arg + "]";
    EXPECT_THROW(ParseCommandLine(args), UsageError) << shown;
  }
}

TEST(ParseCommandLine, HelpAndVersionAnswerWithoutAFolder) {
  EXPECT_EQ(ParseCommandLine({"--help"}).command, CliCommand::Help);
  // help followed by a command name answers for that command.
  EXPECT_EQ(ParseCommandLine({"help", "lower"}).helpFor, CliCommand::Lower);
  // --help after a command turns the command into Help and keeps the command it was for in
  // helpFor.
  const CliOptions commandHelp = ParseCommandLine({"renumber", "--help"});
  EXPECT_EQ(commandHelp.command, CliCommand::Help);
  EXPECT_EQ(commandHelp.helpFor, CliCommand::Renumber);
  // -v is a version form as well, like -V.
  for (const char* version : {"--version", "-V", "-v"}) {
    EXPECT_EQ(ParseCommandLine({version}).command, CliCommand::Version) << version;
  }
}

}  // namespace
}  // namespace ostrel
