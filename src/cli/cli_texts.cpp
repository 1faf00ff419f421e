#include "cli/cli_texts.h"

namespace ostrel::cli_text {

std::string PositionOutOfRange(const std::string& text) {
  return "POSITION は 1 から 20 までの整数です: '" + text + "'";
}

std::string AmountTooLarge(const std::string& text) {
  return "AMOUNT が大きすぎます (-2147483648 から 2147483647 まで): '" + text + "'";
}

std::string NameIsAFolder(const std::string& shownName) {
  return shownName + ": フォルダです (フォルダを扱うには --folders を付けます)";
}

std::string NameIsNotAFolder(const std::string& shownName) {
  return shownName + ": フォルダではありません (--folders ではフォルダだけを扱います)";
}

std::string NoSuchNumber(int position) {
  return std::to_string(position) + " 番目の番号がありません";
}

std::string CountText(Count kind, std::size_t count, int position) {
  std::string n = std::to_string(count) + " 個";
  switch (kind) {
    case Count::Copied: return n + "をコピー";
    case Count::FoldersMade: return n + "のフォルダを作成";
    case Count::Renamed: return n + "の名前を変更";
    case Count::Conflicts: return n + "が衝突";
    case Count::Failed: return n + "が失敗";
    case Count::NoNumber: return n + "は " + std::to_string(position) + " 番目の番号なし";
    case Count::Unchanged: return n + "は変更なし";
    case Count::NotRun: return n + "は未処理";
  }
  return n;
}

std::string SummaryText(const std::string& parts, bool dryRun) {
  const std::string text = parts.empty() ? std::string("項目はありません") : parts;
  return dryRun ? std::string(kDryRunMark) + " " + text : text;
}

std::string StoppedText(std::size_t done, std::size_t total, bool undoable) {
  std::string text = "中止しました: " + std::to_string(total) + " 個のうち " +
                     std::to_string(done) + " 個を処理しました";
  if (done > 0) {
    text += undoable ? "。ostrel-cli undo で元に戻せます" : "。記録がないので元に戻せません";
  }
  return text;
}

}  // namespace ostrel::cli_text
