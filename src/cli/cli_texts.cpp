/*
 * Builds each text a person reads from the command-line tool by passing a catalog key through Tr,
 * or TrN where a count picks the plural form, then filling %1 and %2 with Substitute. The
 * functions share no state and call none of the others except SummaryText, which uses DryRunMark.
 * Callers put them together: CountText pieces are joined with CountSeparator and then handed to
 * SummaryText as one line.
 */
#include "cli/cli_texts.h"

#include "base/translation.h"

namespace ostrel::cli_text {

std::string NoCommand() {
  return Tr("コマンドがありません (renumber, lower, upper, list, undo, history; --help で説明)");
}

std::string DryRunMark() { return Tr("(dry run)"); }

std::string PositionOutOfRange(const std::string& text) {
  return Substitute(Tr("POSITION は 1 から 20 までの整数です: '%1'"), {text});
}

std::string AmountTooLarge(const std::string& text) {
  return Substitute(Tr("AMOUNT が大きすぎます (-2147483648 から 2147483647 まで): '%1'"), {text});
}

std::string NameIsAFolder(const std::string& shownName) {
  return Substitute(Tr("%1: フォルダです (フォルダを扱うには --folders を付けます)"), {shownName});
}

std::string NameIsNotAFolder(const std::string& shownName) {
  return Substitute(Tr("%1: フォルダではありません (--folders ではフォルダだけを扱います)"),
                    {shownName});
}

std::string NoSuchNumber(int position) {
  return Substitute(Tr("%1 番目の番号がありません"), {std::to_string(position)});
}

// The position only fills the NoNumber text; the other kinds ignore it. The count is passed to TrN
// as a number and to the text as digits.
std::string CountText(Count kind, std::size_t count, int position) {
  std::string n = std::to_string(count);
  switch (kind) {
    case Count::Copied: return Substitute(TrN("%1 個をコピー", count), {n});
    case Count::FoldersMade: return Substitute(TrN("%1 個のフォルダを作成", count), {n});
    case Count::Renamed: return Substitute(TrN("%1 個の名前を変更", count), {n});
    case Count::Conflicts: return Substitute(TrN("%1 個が衝突", count), {n});
    case Count::Failed: return Substitute(TrN("%1 個が失敗", count), {n});
    case Count::NoNumber:
      return Substitute(TrN("%1 個は %2 番目の番号なし", count), {n, std::to_string(position)});
    case Count::Unchanged: return Substitute(TrN("%1 個は変更なし", count), {n});
    case Count::NotRun: return Substitute(TrN("%1 個は未処理", count), {n});
  }
  // Reached only when kind holds a value outside the listed enumerators; the bare number is then
  // returned untranslated.
  return n;
}

std::string CountSeparator() { return Tr("、"); }

// Empty parts means every count was zero. For example, a dry run with parts "3 …" gives
// DryRunMark, a space, then "3 …".
std::string SummaryText(const std::string& parts, bool dryRun) {
  const std::string text = parts.empty() ? std::string(Tr("項目はありません")) : parts;
  return dryRun ? DryRunMark() + " " + text : text;
}

// counts[0] is the total and counts[1] the done count, so %1 is the total and %2 is how many were
// done. With done at 0 the undo hint is left out. With done 2, total 5 and undoable true, %1 is 5,
// %2 is 2, and the text points to undo.
std::string StoppedText(std::size_t done, std::size_t total, bool undoable) {
  const std::string counts[] = {std::to_string(total), std::to_string(done)};
  if (done == 0) {
    return Substitute(Tr("中止しました: %1 個のうち %2 個を処理しました"), {counts[0], counts[1]});
  }
  return Substitute(undoable ? Tr("中止しました: %1 個のうち %2 個を処理しました。ostrel-cli undo "
                                  "で元に戻せます")
                             : Tr("中止しました: %1 個のうち %2 個を処理しました。記録がないので元"
                                  "に戻せません"),
                    {counts[0], counts[1]});
}

std::string HistoryHeader() { return Tr("番号\t日時\t種類\tフォルダ\t項目数\t状態"); }

std::string ItemsDone(std::size_t done, std::size_t total) {
  return Substitute(Tr("%1/%2 個"), {std::to_string(done), std::to_string(total)});
}

std::string ItemsPerSecond(const std::string& rate) { return Substitute(Tr("%1 個/秒"), {rate}); }

std::string TimeLeft(const std::string& duration) { return Substitute(Tr("残り %1"), {duration}); }

}  // namespace ostrel::cli_text
