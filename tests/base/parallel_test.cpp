#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace ostrel {
namespace {

TEST(ForEachSlice, EveryIndexOnceWhateverTheCountAndMinimum) {
  for (const std::size_t count : {0u, 1u, 4095u, 4096u, 100000u}) {
    for (const std::size_t minimum : {1u, 4096u}) {
      std::vector<std::atomic<int>> hits(count);
      ForEachSlice(count, minimum, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        EXPECT_LE(begin, end);
        EXPECT_LE(end, count);
        EXPECT_LT(slice, kMaxSlices);
        for (std::size_t i = begin; i < end && i < count; ++i) ++hits[i];
      });
      std::size_t once = 0;
      for (const auto& hit : hits) once += hit == 1 ? 1 : 0;
      EXPECT_EQ(once, count) << "count " << count << ", minimum " << minimum;
    }
  }
}

}  // namespace
}  // namespace ostrel
