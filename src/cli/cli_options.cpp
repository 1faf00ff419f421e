/*
 * Turns the argument vector, whose first element is the command word rather than the program name,
 * into a CliOptions record, and builds the help text for each command. ParseCommandLine settles
 * the help and version words first, then looks the command up in kCommands and walks the remaining
 * arguments. Dash arguments are matched against the kOptions table, which says which commands
 * accept each option and whether it takes a value; all other arguments collect as operands. After
 * the walk, per-command rules run in a fixed order, and any breach throws UsageError with a
 * translated message.
 */
#include "cli/cli_options.h"

#include <map>

#include "base/translation.h"
#include "cli/cli_texts.h"
#include "rules/int_text.h"

namespace ostrel {

namespace {

// Help and Version are not entries here, so they can never be chosen by name through this map and
// CommandName returns "" for them.
const std::map<std::string, CliCommand> kCommands = {
    {"renumber", CliCommand::Renumber}, {"lower", CliCommand::Lower},
    {"upper", CliCommand::Upper},       {"list", CliCommand::List},
    {"undo", CliCommand::Undo},         {"history", CliCommand::History}};

// Lower and upper share the single cases flag, so an option is always allowed for both or for
// neither.
struct KnownOption {
  const char* shortName;  // "" for none
  const char* longName;
  bool takesValue;
  bool renumber, cases, list, undo, history;  // the commands it belongs to
};

// Match tries the rows in this order and returns the first hit; --help belongs to all five command
// groups so that "undo --help" and the like reach the help branch.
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

// Help and Version answer false, but they return from ParseCommandLine before any option is read;
// the final return is reached only by a value outside the listed enumerators.
bool BelongsTo(const KnownOption& option, CliCommand command) {
  switch (command) {
    case CliCommand::Renumber: return option.renumber;
    case CliCommand::Lower:
    case CliCommand::Upper: return option.cases;
    case CliCommand::List: return option.list;
    case CliCommand::Undo: return option.undo;
    case CliCommand::History: return option.history;
    case CliCommand::Help:
    case CliCommand::Version: return false;
  }
  return false;
}

// A linear reverse search of kCommands; each command appears once, so the order of the map does
// not matter.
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
    // Exact spelling, long or short; the check on *option.shortName keeps the "" of long-only
    // options out of the comparison.
    if (arg == longName || (*option.shortName && arg == option.shortName)) return &option;
    // rfind(prefix, 0) == 0 is a prefix test: "--position=3" gives the inline value "3", and
    // "--position=" gives an empty inline value that still counts as present.
    if (option.takesValue && arg.rfind(longName + "=", 0) == 0) {
      inlineValue = arg.substr(longName.size() + 1);
      hasInline = true;
      return &option;
    }
    // An attached short value: "-p3" gives "3" and "-a-1" gives "-1". Only value-taking options
    // get here, so bundled flags such as "-nz" match no row and end as an unknown option.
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
  // Only spaces are skipped as blanks; an empty or all-space text is no integer.
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  // Needs at least one character from `from` onward, so a lone "-", "$" or "0x" fails.
  const auto all = [&text](std::size_t from, const char* digits) {
    return from < text.size() && text.find_first_not_of(digits, from) == std::string::npos;
  };
  constexpr char kDecimal[] = "0123456789";
  constexpr char kHex[] = "0123456789abcdefABCDEF";
  const char c = text[i];
  if (c == '-' || c == '+') return all(i + 1, kDecimal);
  if (c == '$' || c == 'x' || c == 'X') return all(i + 1, kHex);
  // Tested before the plain decimal case, which would reject "0x10" at its x; " +12", "$ff" and
  // "0X1f" pass, while "12a" and "x" fail.
  if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    return all(i + 2, kHex);
  }
  return all(i, kDecimal);
}

// The command line's own bounds: the window's position field holds 1 to 20 and no more, and
// an amount beyond 32 bits is too large rather than no integer. A text that is no integer at
// all is left to the rule, which says so in its own words.
void CheckRuleTexts(const CliOptions& options) {
  // A missing result means either no integer or one too large to convert; IsIntegerSyntax tells
  // them apart. "0" and "21" fail the range, "99999999999" fails as too large, and "abc" passes
  // here for the rule to reject.
  const std::optional<int> position = ParseIntText(options.positionText);
  if ((position && (*position < 1 || *position > 20)) ||
      (!position && IsIntegerSyntax(options.positionText))) {
    throw UsageError(cli_text::PositionOutOfRange(options.positionText));
  }
  // The amount has no bound of its own beyond fitting an int: "4294967296" throws, while "abc"
  // passes through to the rule.
  if (!ParseIntText(options.amountText) && IsIntegerSyntax(options.amountText)) {
    throw UsageError(cli_text::AmountTooLarge(options.amountText));
  }
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& args) {
  CliOptions options;
  if (args.empty()) throw UsageError(cli_text::NoCommand());
  const std::string& first = args[0];
  // A second word that is no command, as in "help foo", leaves helpFor untouched.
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
  if (command == kCommands.end())
    throw UsageError(Substitute(Tr("不明なコマンドです: %1"), {first}));
  options.command = command->second;

  bool hasPosition = false;
  bool hasAmount = false;
  bool optionsEnded = false;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" counts as an operand because of the length test; after "--" every argument, even
    // another "--", is an operand.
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
    // Unknown options and options of another command give the same message.
    if (!option || !BelongsTo(*option, options.command)) {
      throw UsageError(
          Substitute(Tr("%1 に使えないオプションです: %2"), {CommandName(options.command), arg}));
    }
    if (option->takesValue && !hasInline) {
      if (i + 1 >= args.size()) throw UsageError(Substitute(Tr("%1 には値が要ります"), {arg}));
      // The next argument is consumed whatever it looks like, so "-a -1" reads the amount "-1"
      // instead of an option.
      value = args[++i];
    }
    const std::string name = option->longName;
    // --help stops parsing at once: later arguments go unchecked, and the missing-option checks
    // below never run, though errors from earlier arguments have already been thrown.
    if (name == "--help") {
      options.helpFor = options.command;
      options.command = CliCommand::Help;
      return options;
    }
    // A repeated option simply overwrites the earlier value, so the last one wins.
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
  // Presence is checked before CheckRuleTexts, so a missing -a is reported even when -p is also
  // out of range.
  if (options.command == CliCommand::Renumber && (!hasPosition || !hasAmount)) {
    throw UsageError(Tr("renumber には -p POSITION と -a AMOUNT が要ります"));
  }
  if (options.command == CliCommand::Renumber) CheckRuleTexts(options);
  // Applies to every command; since each command that accepts --json also accepts -z, the pair can
  // clash for any of them.
  if (options.json && options.null) throw UsageError(Tr("--json と --null は一緒に使えません"));
  // Undo and history return before DIR is needed, so they leave dir and names unset.
  if (options.command == CliCommand::Undo || options.command == CliCommand::History) {
    if (!operands.empty()) {
      throw UsageError(Substitute(Tr("%1 は引数を取りません"), {CommandName(options.command)}));
    }
    return options;
  }
  if (operands.empty()) throw UsageError(Tr("フォルダ DIR がありません"));
  // The first operand is always DIR and any others are item names, kept in the order given.
  options.dir = operands[0];
  options.names.assign(operands.begin() + 1, operands.end());
  if (options.command == CliCommand::List && !options.names.empty()) {
    throw UsageError(Tr("list が受け取るのはフォルダひとつです"));
  }
  return options;
}

// A command with its own section gets usage plus that section; Help, Version and anything else get
// the whole text.
std::string HelpText(CliCommand command) {
  // Each part is one text for the translators: a paragraph reads better translated whole.
  const std::string usage = Tr("使い方:\n");
  const std::string renumber =
      Tr("ostrel-cli renumber -p POSITION -a AMOUNT [--folders] [--dry-run] [--json | -z]\n"
         "                    [--no-journal] DIR [NAME...]\n"
         "    各項目を新しい番号の名前で DIR/temp にコピーします。名前の POSITION 番目の数値に\n"
         "    AMOUNT を加え、ゼロ埋めの桁数はそのままです (img009.jpg +1 -> img010.jpg)。\n"
         "    --folders では、コピーの代わりに新しい名前の空のフォルダを temp に作ります。\n"
         "    POSITION と AMOUNT はウィンドウの二つの欄と同じに読みます。\n"
         "    POSITION は 1 から 20、AMOUNT は 32 ビットの整数です。\n");
  const std::string cases =
      Tr("ostrel-cli lower [--folders] [--dry-run] [--json | -z] [--no-journal] DIR [NAME...]\n"
         "ostrel-cli upper [--folders] [--dry-run] [--json | -z] [--no-journal] DIR [NAME...]\n"
         "    各項目の名前をその場で小文字または大文字に変えます。--folders では DIR の\n"
         "    サブフォルダを、そうでなければファイルを扱います。\n");
  const std::string list =
      Tr("ostrel-cli list [--folders] [--mask MASK] [-z] DIR\n"
         "    ウィンドウの一覧が DIR について示す項目を、その順に一行ずつ表示します: MASK\n"
         "    (既定は \"*.*\"、\";\" で区切って複数) に合うファイル、または --folders では\n"
         "    すべてのサブフォルダ (このときマスクは使いません)。\n");
  // These returns come before the undo text is translated, so a command's help builds only the
  // parts it shows.
  if (command == CliCommand::Renumber) return usage + renumber;
  if (command == CliCommand::Lower || command == CliCommand::Upper) return usage + cases;
  const std::string undo = Tr(
      "ostrel-cli undo [--dry-run] [--json | -z]\n"
      "    最新の変換 (このツールのものでもウィンドウのものでも) を、まず標準エラーに示して\n"
      "    から元に戻します: 名前を変えた項目は元の名前に、temp に作ったコピーやフォルダは\n"
      "    削除し、変換が作った temp も削除します。コピーを削除するのは、元の項目が変わらずに\n"
      "    あるときだけです。その後に名前を変えたり変更したりした項目はそのままにして示します。\n"
      "    すでに元に戻っている項目は完了と数えます。\n"
      "ostrel-cli history [--json | -z]\n"
      "    元に戻せる変換を新しい順に、見出しの行に続けて表示します: 番号、日時、種類、\n"
      "    フォルダ、項目数と状態: done (完了)、stopped N/M (中止、どこまで進んだか)、\n"
      "    interrupted (異常終了で途切れた)、undone (元に戻した)。\n");
  if (command == CliCommand::List) return usage + list;
  if (command == CliCommand::Undo || command == CliCommand::History) return usage + undo;
  // The full text puts the introduction first, then every command section in order, followed by
  // the shared sections on items, options, the journal, output, exit status and examples.
  return Tr("ostrel-cli: Ostrel のウィンドウと同じく、ひとつのフォルダの多数のファイルや"
            "フォルダの名前を一括で変えます。\n"
            "\n") +
         usage + renumber + cases + list + undo +
         Tr("ostrel-cli --help | --version | -v | COMMAND --help\n"
            "\n"
            "項目:\n"
            "    NAME... は DIR の項目の名前 (\"/\" なし) で、バイト単位でそのまま、与えた順に\n"
            "    処理します: ファイル、または --folders ではフォルダ (そうでなければ拒否します)。\n"
            "    名前がなければ、\"list\" が DIR について示す項目 (同じ --folders で) をすべて\n"
            "    処理します。置き換えもリンクをたどることもしません: 新しい名前がすでにあるか、\n"
            "    ほかの項目と重なる項目は衝突で、そのままにします。リンクはコピーも名前の変更も\n"
            "    しません (変えると指す先がなくなることがあるため)。dry run は実際の実行が先に\n"
            "    行う確認をすべて行うので、各項目がどうなるかを示します。\n"
            "\n"
            "オプション:\n"
            "    -p, --position TEXT  名前の何番目の数値か (1 = 最初)\n"
            "    -a, --amount TEXT    加える数 (引くには負の数)\n"
            "    --folders            サブフォルダを扱う (ウィンドウの \"Folder\")\n"
            "    -n, --dry-run        何も書かない (temp も作らない); どうなるかを示す\n"
            "    --json               項目ごとに一行の JSON: source, target, status\n"
            "                         (planned, done, skipped, conflict, failed), reason と\n"
            "                         reason_code (決まった英語の語: conflict, exists,\n"
            "                         no_number, unchanged, symlink, not_regular, folder,\n"
            "                         permission, read_only, name_too_long, not_found,\n"
            "                         temp_unusable, cancelled, ...) または null\n"
            "    -z, --null           名前をそのまま、各欄を NUL で終えて: list は名前、\n"
            "                         変換と undo は項目ごとに三つ (status, source, target\n"
            "                         または \"\")、history は変換ごとに六つ\n"
            "    --no-journal         記録なしで実行: 元に戻せません (記録が書けず、それで\n"
            "                         よいときだけ)\n"
            "    --mask MASK          list: ファイル一覧のマスク\n"
            "    -h, --help           この説明\n"
            "    -V, -v, --version    版\n"
            "\n"
            "記録:\n"
            "    どの変換も、どの瞬間の異常終了や停電の後でも、Ostrel が書き込むどのボリューム\n"
            "    でも、正確に元に戻せます。元に戻す処理は、変換が作ったもの以外を削除したり置き\n"
            "    換えたりしません。どの変換も、実行の前に記録してディスクに書き出します:\n"
            "    $XDG_STATE_HOME/ostrel (既定は ~/.local/state/ostrel、本人だけのフォルダ) に、\n"
            "    最大 50 件。記録が書けないとき (ディスクがいっぱい、自分のものでないフォルダ)\n"
            "    は何もせず、終了状態は 2 です。\n"
            "\n"
            "出力:\n"
            "    項目ごとに一行 \"OLD -> NEW\" (renumber: \"OLD -> temp/NEW\")。単なる成功でない\n"
            "    ときはその結果が続きます: \"conflict: 理由\"、\"failed: 理由\"、\"skipped: "
            "理由\"\n"
            "    (その番号がない)。dry run では各行の終わりに \"(dry run)\" が付きます。\n"
            "    すでにその名前の項目は数えるだけです。最後の一行 (標準エラー) が結果ごとの\n"
            "    項目数を示します。制御文字やロケールで読めないバイトを含む名前は\n"
            "    ls --quoting-style=shell-escape と同じに引用します ('a'$'\\n''b')。そのまま\n"
            "    ostrel-cli に渡しても、どの項目も指しません。端末では、時間のかかる変換は\n"
            "    標準エラーの一行に進み具合を示します。\n"
            "    --json では全項目に行があります。名前は JSON の文字列で、UTF-8 でないバイトは\n"
            "    \\udcXX (XX はその値、Python の surrogateescape と同じ) と書き、そのときは元の\n"
            "    バイトを source_hex / target_hex に 16 進でも示します。\n"
            "\n"
            "終了状態:\n"
            "    0    全項目を処理した (dry run: 失敗するものはない)\n"
            "    1    失敗か衝突した項目がある (dry run: あるだろう)\n"
            "    2    使い方の誤り、開けないフォルダ、規則の誤り (誤った POSITION や AMOUNT、\n"
            "         大きすぎる数): このときは何もしません\n"
            "    2    記録が書けない (何もしません; --no-journal を参照)\n"
            "    130  中断 (Ctrl+C、SIGTERM、SIGHUP): 処理中の項目は終えるか元に戻し、途中の\n"
            "         コピーは残さず、それまでの結果を表示し、変換は中止として記録します\n"
            "         (undo で処理した分を元に戻せます)\n"
            "\n"
            "例:\n"
            "    ostrel-cli list ~/Pictures/2004\n"
            "    ostrel-cli renumber -p 1 -a 5 --dry-run ~/Pictures/2004\n"
            "    ostrel-cli renumber -p 1 -a -1 ~/Pictures/2004 IMG_010.JPG IMG_011.JPG\n"
            "    ostrel-cli lower --folders --json ~/Music\n"
            "    ostrel-cli list -z ~/Pictures/2004 | xargs -0 ostrel-cli lower ~/Pictures/2004\n"
            "    ostrel-cli history\n"
            "    ostrel-cli undo --dry-run\n");
}

}  // namespace ostrel
