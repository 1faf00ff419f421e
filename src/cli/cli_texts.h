#pragma once

#include <cstddef>
#include <string>

// Every text of ostrel-cli's own that a person reads, in one place, each in the user's language
// (base/translation.h). Words a script reads (status and reason words, JSON keys) are not here:
// they never change with the language.
namespace ostrel::cli_text {

std::string NoCommand();
std::string DryRunMark();

std::string PositionOutOfRange(const std::string& text);
std::string AmountTooLarge(const std::string& text);
std::string NameIsAFolder(const std::string& shownName);
std::string NameIsNotAFolder(const std::string& shownName);

// "3 番目の番号がありません": why renumbering leaves an item alone.
std::string NoSuchNumber(int position);

// The words of the closing summary: how many items ended how.
enum class Count { Copied, FoldersMade, Renamed, Conflicts, Failed, NoNumber, Unchanged, NotRun };
std::string CountText(Count kind, std::size_t count, int position);
// Between two counts of the summary.
std::string CountSeparator();
// The parts joined into one line, marked as a dry run's; a word when there were no items.
std::string SummaryText(const std::string& parts, bool dryRun);

// Ctrl+C: how far the batch got, and how to take it back.
std::string StoppedText(std::size_t done, std::size_t total, bool undoable);

// The header of "history" for a person, its columns separated by tabs.
std::string HistoryHeader();

// The progress line: "12/40 個", "350 個/秒", "残り 0:12".
std::string ItemsDone(std::size_t done, std::size_t total);
std::string ItemsPerSecond(const std::string& rate);
std::string TimeLeft(const std::string& duration);

}  // namespace ostrel::cli_text
