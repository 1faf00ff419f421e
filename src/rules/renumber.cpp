/*
 * Renumbers one number in a name. hoge splits the name into alternating digit and non-digit runs.
 * RenumberName picks the requested digit run, adds the amount with 32-bit wrap and joins the runs
 * again. RunList checks every index, so a position below 1 surfaces as EStringListError.
 */
#include "rules/renumber.h"

#include <cstdint>

#include "base/errors.h"
#include "rules/int_text.h"
#include "text/ascii.h"

namespace ostrel {

void RunList::CheckIndex(long long index) const {
  if (index < 0 || index >= static_cast<long long>(runs_.size())) {
    throw EStringListError(ListIndexMessage(index));
  }
}

const std::string& RunList::Get(long long index) const {
  CheckIndex(index);
  return runs_[static_cast<std::size_t>(index)];
}

void RunList::Put(long long index, std::string run) {
  CheckIndex(index);
  runs_[static_cast<std::size_t>(index)] = std::move(run);
}

int RunList::Add(std::string run) {
  runs_.push_back(std::move(run));
  return Count() - 1;
}

// A run ends where a byte's digit-ness differs from that of the run's first byte: "img007b12"
// gives "img", "007", "b", "12".
void hoge(const std::string& name, RunList& runs) {
  if (name.empty()) return;
  std::size_t start = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (IsAsciiDigit(name[i]) != IsAsciiDigit(name[start])) {
      runs.Add(name.substr(start, i - start));
      start = i;
    }
  }
  runs.Add(name.substr(start));
}

std::optional<std::string> RenumberName(const std::string& name, const std::string& positionText,
                                        const std::string& amountText) {
  RunList runs;
  hoge(name, runs);
  // Computed wide so that no position, however large, wraps into a valid-looking index.
  const long long n = TextToInt(positionText);
  const bool startsWithDigit = !name.empty() && IsAsciiDigit(name.front());
  // Runs alternate, so the N-th number sits at index 2N-2 when the name opens with digits and at
  // 2N-1 otherwise: in "img007b12", position 2 is index 3, "12".
  const long long k = startsWithDigit ? 2 * n - 2 : 2 * n - 1;
  if (k >= runs.Count()) return std::nullopt;

  const std::string& old = runs.Get(k);
  const int width = static_cast<int>(old.size());
  // "007" reads as 7; with amount 5 it is written back as "012". A run past 32 bits raises
  // EConvertError.
  const std::uint32_t runValue = static_cast<std::uint32_t>(TextToInt(old));
  const std::uint32_t amount = static_cast<std::uint32_t>(TextToInt(amountText));
  // The sum wraps like the 32-bit arithmetic users have always seen: 2147483647 + 1 is negative.
  const int sum = static_cast<int>(static_cast<std::int32_t>(runValue + amount));
  runs.Put(k, IntToText(sum, width));

  std::string result;
  result.reserve(name.size() + 12);
  for (int i = 0; i < runs.Count(); ++i) result += runs.Get(i);
  return result;
}

}  // namespace ostrel
