#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel {

// The rows of a list by their texts, for finding where the items of an older reading are now.
// Hashes and rows only (16 bytes a row): a million names are not copied again.
class RowsByText {
public:
  template <class TextAt>
  RowsByText(std::size_t count, const TextAt& textAt) {
    rows_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      rows_.emplace_back(std::hash<std::string_view>()(textAt(i)), static_cast<std::uint32_t>(i));
    }
    std::sort(rows_.begin(), rows_.end());
  }

  // The first row with exactly this text, or -1.
  template <class TextAt>
  int Find(std::string_view text, const TextAt& textAt) const {
    const std::size_t hash = std::hash<std::string_view>()(text);
    for (auto at = std::lower_bound(rows_.begin(), rows_.end(), std::make_pair(hash, 0u));
         at != rows_.end() && at->first == hash; ++at) {
      if (textAt(at->second) == text) return static_cast<int>(at->second);
    }
    return -1;
  }

private:
  std::vector<std::pair<std::size_t, std::uint32_t>> rows_;
};

// Sorted rows as the fewest ranges [first, last].
inline std::vector<std::pair<int, int>> RangesOf(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  std::vector<std::pair<int, int>> ranges;
  for (const int row : rows) {
    if (!ranges.empty() && row <= ranges.back().second + 1) {
      ranges.back().second = std::max(ranges.back().second, row);
    } else {
      ranges.emplace_back(row, row);
    }
  }
  return ranges;
}

}  // namespace ostrel
