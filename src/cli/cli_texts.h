#pragma once

#include <cstddef>
#include <string>

// Every text of ostrel-cli's own that a person reads, in one place so that a catalog can take
// them over. Words a script reads (status and reason words, JSON keys) are not here: they never
// change with the language.
namespace ostrel::cli_text {

inline constexpr char kNoCommand[] =
    "コマンドがありません (renumber, lower, upper, list, undo, history; --help で説明)";
inline constexpr char kDryRunMark[] = "(dry run)";

std::string PositionOutOfRange(const std::string& text);
std::string AmountTooLarge(const std::string& text);
std::string NameIsAFolder(const std::string& shownName);
std::string NameIsNotAFolder(const std::string& shownName);

// "3 番目の番号がありません": why renumbering leaves an item alone.
std::string NoSuchNumber(int position);

// The words of the closing summary: how many items ended how.
enum class Count { Copied, FoldersMade, Renamed, Conflicts, Failed, NoNumber, Unchanged, NotRun };
std::string CountText(Count kind, std::size_t count, int position);
// The parts joined into one line, marked as a dry run's; a word when there were no items.
std::string SummaryText(const std::string& parts, bool dryRun);

// Ctrl+C: how far the batch got, and how to take it back.
std::string StoppedText(std::size_t done, std::size_t total, bool undoable);

// The header of "history" for a person, its columns separated by tabs.
inline constexpr char kHistoryHeader[] = "番号\t日時\t種類\tフォルダ\t項目数\t状態";

// The progress line's pieces.
inline constexpr char kItemsUnit[] = "個";
inline constexpr char kItemsPerSecond[] = "個/秒";
inline constexpr char kTimeLeft[] = "残り";

}  // namespace ostrel::cli_text
