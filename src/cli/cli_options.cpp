#include "cli/cli_options.h"

#include <map>

#include "cli/cli_texts.h"
#include "rules/int_text.h"

namespace ostrel {

namespace {

const std::map<std::string, CliCommand> kCommands = {
    {"renumber", CliCommand::Renumber}, {"lower", CliCommand::Lower},
    {"upper", CliCommand::Upper},       {"list", CliCommand::List},
    {"undo", CliCommand::Undo},         {"history", CliCommand::History}};

struct KnownOption {
  const char* shortName;  // "" for none
  const char* longName;
  bool takesValue;
  bool renumber, cases, list, undo, history;  // the commands it belongs to
};

const KnownOption kOptions[] = {
    {"-p", "--position", true, true, false, false, false, false},
    {"-a", "--amount", true, true, false, false, false, false},
    {"", "--folders", false, true, true, true, false, false},
    {"-n", "--dry-run", false, true, true, false, true, false},
    {"", "--json", false, true, true, false, true, true},
    {"-z", "--null", false, true, true, true, true, true},
    {"", "--no-journal", false, true, true, false, false, false},
    {"", "--mask", true, false, false, true, false, false},
    {"-h", "--help", false, true, true, true, true, true},
};

bool BelongsTo(const KnownOption& option, CliCommand command) {
  switch (command) {
    case CliCommand::Renumber: return option.renumber;
    case CliCommand::Lower:
    case CliCommand::Upper: return option.cases;
    case CliCommand::List: return option.list;
    case CliCommand::Undo: return option.undo;
    case CliCommand::History: return option.history;
    default: return false;
  }
}

const char* CommandName(CliCommand command) {
  for (const auto& [name, value] : kCommands) {
    if (value == command) return name.c_str();
  }
  return "";
}

// Finds the option an argument names: "-p", "-pVALUE", "--position", "--position=VALUE".
const KnownOption* Match(const std::string& arg, std::string& inlineValue, bool& hasInline) {
  hasInline = false;
  for (const auto& option : kOptions) {
    const std::string longName = option.longName;
    if (arg == longName || (*option.shortName && arg == option.shortName)) return &option;
    if (option.takesValue && arg.rfind(longName + "=", 0) == 0) {
      inlineValue = arg.substr(longName.size() + 1);
      hasInline = true;
      return &option;
    }
    if (option.takesValue && *option.shortName && arg.size() > 2 &&
        arg.rfind(option.shortName, 0) == 0) {
      inlineValue = arg.substr(2);
      hasInline = true;
      return &option;
    }
  }
  return nullptr;
}

// Whether text is an integer in the syntax the rules read (blanks first, a sign before decimal
// digits, or a hexadecimal prefix), whatever its size: a text that is one but does not convert is
// too large, not malformed.
bool IsIntegerSyntax(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const auto all = [&text](std::size_t from, const char* digits) {
    return from < text.size() && text.find_first_not_of(digits, from) == std::string::npos;
  };
  constexpr char kDecimal[] = "0123456789";
  constexpr char kHex[] = "0123456789abcdefABCDEF";
  const char c = text[i];
  if (c == '-' || c == '+') return all(i + 1, kDecimal);
  if (c == '$' || c == 'x' || c == 'X') return all(i + 1, kHex);
  if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    return all(i + 2, kHex);
  }
  return all(i, kDecimal);
}

// The command line's own bounds: the window's position field holds 1 to 20 and no more, and
// an amount beyond 32 bits is too large rather than no integer. A text that is no integer at
// all is left to the rule, which says so in its own words.
void CheckRuleTexts(const CliOptions& options) {
  const std::optional<int> position = ParseIntText(options.positionText);
  if ((position && (*position < 1 || *position > 20)) ||
      (!position && IsIntegerSyntax(options.positionText))) {
    throw UsageError(cli_text::PositionOutOfRange(options.positionText));
  }
  if (!ParseIntText(options.amountText) && IsIntegerSyntax(options.amountText)) {
    throw UsageError(cli_text::AmountTooLarge(options.amountText));
  }
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  if (args.empty()) throw UsageError(cli_text::kNoCommand);
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    options.command = CliCommand::Help;
    if (args.size() > 1 && kCommands.count(args[1])) options.helpFor = kCommands.at(args[1]);
    return options;
  }
  if (first == "--version" || first == "-V" || first == "-v") {
    options.command = CliCommand::Version;
    return options;
  }
  const auto command = kCommands.find(first);
  if (command == kCommands.end()) throw UsageError("不明なコマンドです: " + first);
  options.command = command->second;

  bool hasPosition = false;
  bool hasAmount = false;
  bool optionsEnded = false;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string value;
    bool hasInline = false;
    const KnownOption* option = Match(arg, value, hasInline);
    if (!option || !BelongsTo(*option, options.command)) {
      throw UsageError(std::string(CommandName(options.command)) +
                       " に使えないオプションです: " + arg);
    }
    if (option->takesValue && !hasInline) {
      if (i + 1 >= args.size()) throw UsageError(arg + " には値が要ります");
      value = args[++i];
    }
    const std::string name = option->longName;
    if (name == "--help") {
      options.helpFor = options.command;
      options.command = CliCommand::Help;
      return options;
    }
    if (name == "--position") {
      options.positionText = value;
      hasPosition = true;
    } else if (name == "--amount") {
      options.amountText = value;
      hasAmount = true;
    } else if (name == "--folders") {
      options.folders = true;
    } else if (name == "--dry-run") {
      options.dryRun = true;
    } else if (name == "--json") {
      options.json = true;
    } else if (name == "--null") {
      options.null = true;
    } else if (name == "--no-journal") {
      options.noJournal = true;
    } else if (name == "--mask") {
      options.mask = value;
    }
  }
  if (options.command == CliCommand::Renumber && (!hasPosition || !hasAmount)) {
    throw UsageError("renumber には -p POSITION と -a AMOUNT が要ります");
  }
  if (options.command == CliCommand::Renumber) CheckRuleTexts(options);
  if (options.json && options.null) throw UsageError("--json と --null は一緒に使えません");
  if (options.command == CliCommand::Undo || options.command == CliCommand::History) {
    if (!operands.empty()) {
      throw UsageError(std::string(CommandName(options.command)) + " は引数を取りません");
    }
    return options;
  }
  if (operands.empty()) throw UsageError("フォルダ DIR がありません");
  options.dir = operands[0];
  options.names.assign(operands.begin() + 1, operands.end());
  if (options.command == CliCommand::List && !options.names.empty()) {
    throw UsageError("list が受け取るのはフォルダひとつです");
  }
  return options;
}

std::string HelpText(CliCommand command) {
  const std::string renumber =
      "ostrel-cli renumber -p POSITION -a AMOUNT [--folders] [--dry-run] [--json | -z]\n"
      "                    [--no-journal] DIR [NAME...]\n"
      "    Copies each item into DIR/temp under its renumbered name: the POSITION-th number of "
      "the\n"
      "    name is increased by AMOUNT and keeps its zero padding (img009.jpg +1 -> img010.jpg).\n"
      "    With --folders, an empty folder of the new name is made in temp instead of a copy.\n"
      "    POSITION and AMOUNT are read exactly as the window's two fields read them;\n"
      "    POSITION is 1 to 20, AMOUNT a 32-bit integer.\n";
  const std::string cases =
      "ostrel-cli lower [--folders] [--dry-run] [--json | -z] [--no-journal] DIR [NAME...]\n"
      "ostrel-cli upper [--folders] [--dry-run] [--json | -z] [--no-journal] DIR [NAME...]\n"
      "    Renames each item in place to its lower- or upper-case form. With --folders the items\n"
      "    are DIR's sub-folders, else its files.\n";
  const std::string list =
      "ostrel-cli list [--folders] [--mask MASK] [-z] DIR\n"
      "    Prints the items the window's list shows for DIR, one per line, in its order: the "
      "files\n"
      "    matching MASK (default \"*.*\", several patterns separated by \";\"), or with "
      "--folders\n"
      "    every sub-folder (the mask then plays no part).\n";
  if (command == CliCommand::Renumber) return "Usage:\n" + renumber;
  if (command == CliCommand::Lower || command == CliCommand::Upper) return "Usage:\n" + cases;
  const std::string undo =
      "ostrel-cli undo [--dry-run] [--json | -z]\n"
      "    Takes the newest batch back (of this tool or of the window), named on standard error\n"
      "    first: renamed items get their names back, copies and folders made in temp are\n"
      "    removed, and temp when the batch made it. A copy is removed only while its source is\n"
      "    still there unchanged. An item renamed or changed since is left alone and named; an\n"
      "    item already back counts as done.\n"
      "ostrel-cli history [--json | -z]\n"
      "    Lists the batches that can be undone, newest first, under a header line: number,\n"
      "    time, kind, folder, items and its state: done, stopped N/M (how far it got),\n"
      "    interrupted (cut short by a crash) or undone.\n";
  if (command == CliCommand::List) return "Usage:\n" + list;
  if (command == CliCommand::Undo || command == CliCommand::History) return "Usage:\n" + undo;
  return "ostrel-cli: renames many files or folders of one folder at once, as the Ostrel window "
         "does.\n"
         "\n"
         "Usage:\n" +
         renumber + cases + list + undo +
         "ostrel-cli --help | --version | -v | COMMAND --help\n"
         "\n"
         "Items:\n"
         "    NAME... are items of DIR by bare name (no \"/\"), byte for byte, worked in the "
         "order\n"
         "    given: files, or with --folders folders (else the command is refused). Without\n"
         "    names, every item that \"list\" prints for DIR (with the same --folders) is worked.\n"
         "    Nothing is ever replaced and no link is followed: an item whose new name exists\n"
         "    already, or is shared with another item, is a conflict and is left alone. A link\n"
         "    is never copied or renamed (renamed, it could be left pointing nowhere). A dry run\n"
         "    makes every check the real run makes first, so it tells each item's outcome.\n"
         "\n"
         "Options:\n"
         "    -p, --position TEXT  which number of the name (1 = the first)\n"
         "    -a, --amount TEXT    what to add (negative to subtract)\n"
         "    --folders            work on sub-folders (the window's \"Folder\" mode)\n"
         "    -n, --dry-run        write nothing at all (not even temp); report what would happen\n"
         "    --json               one JSON object per line and item: source, target, status\n"
         "                         (planned, done, skipped, conflict, failed), reason, and\n"
         "                         reason_code, a fixed English word (conflict, exists,\n"
         "                         no_number, unchanged, symlink, not_regular, folder,\n"
         "                         permission, read_only, name_too_long, not_found,\n"
         "                         temp_unusable, cancelled, ...) or null\n"
         "    -z, --null           names as they are, each field ended by a NUL: list gives\n"
         "                         names; a batch or undo three fields per item (status,\n"
         "                         source, target or \"\"); history six per batch\n"
         "    --no-journal         run without a record: the batch cannot be undone (only\n"
         "                         when the journal cannot be written and that is acceptable)\n"
         "    --mask MASK          list: the file list's mask\n"
         "    -h, --help           this text\n"
         "    -V, -v, --version    the version\n"
         "\n"
         "Journal:\n"
         "    Every batch can be taken back exactly, after a crash or a power cut at any moment, "
         "on\n"
         "    any volume Ostrel writes to; undo never removes or replaces anything that is not\n"
         "    what the batch made. Every batch is recorded, and the record flushed to disk, "
         "before\n"
         "    it acts, in $XDG_STATE_HOME/ostrel (by default ~/.local/state/ostrel, a private\n"
         "    folder), the last 50 at most. When the record cannot be written (a full disk, a\n"
         "    folder that is not yours), nothing is done and the exit status is 2.\n"
         "\n"
         "Output:\n"
         "    One line per item, \"OLD -> NEW\" (renumber: \"OLD -> temp/NEW\"), followed where "
         "it\n"
         "    is not plain success by its outcome: \"conflict: REASON\", \"failed: REASON\",\n"
         "    \"skipped: REASON\" (no such number); on a dry run every line ends in \"(dry "
         "run)\".\n"
         "    Names already so named are only counted. A closing line on standard error counts\n"
         "    the items by outcome. A name holding a control character or a byte the locale\n"
         "    cannot read is quoted as ls --quoting-style=shell-escape does ('a'$'\\n''b'); given\n"
         "    back to ostrel-cli unchanged it names no item. On a terminal, a batch that takes\n"
         "    a while shows its progress on one line of standard error.\n"
         "    With --json, every item has its line. Names are JSON strings; a byte that is not\n"
         "    UTF-8 is written as \\udcXX (XX its value, as Python's surrogateescape does), and "
         "the\n"
         "    raw bytes are then also given in hex as source_hex / target_hex.\n"
         "\n"
         "Exit status:\n"
         "    0    every item done (dry run: nothing would fail)\n"
         "    1    some item failed or conflicted (dry run: would)\n"
         "    2    usage error, a folder that cannot be opened, or a rule error (a bad POSITION "
         "or\n"
         "         AMOUNT, a number too large): then nothing at all is done\n"
         "    2    also: the journal cannot be written (nothing done; see --no-journal)\n"
         "    130  interrupted (Ctrl+C, SIGTERM, SIGHUP): the item in progress is finished or "
         "rolled\n"
         "         back, no partial copy stays, the report so far is printed, and the batch is\n"
         "         recorded as stopped (undo takes back what was done)\n"
         "\n"
         "Examples:\n"
         "    ostrel-cli list ~/Pictures/2004\n"
         "    ostrel-cli renumber -p 1 -a 5 --dry-run ~/Pictures/2004\n"
         "    ostrel-cli renumber -p 1 -a -1 ~/Pictures/2004 IMG_010.JPG IMG_011.JPG\n"
         "    ostrel-cli lower --folders --json ~/Music\n"
         "    ostrel-cli list -z ~/Pictures/2004 | xargs -0 ostrel-cli lower ~/Pictures/2004\n"
         "    ostrel-cli history\n"
         "    ostrel-cli undo --dry-run\n";
}

}  // namespace ostrel
