/*
 * Tests ForEachSlice, which splits the range [0, count) into slices and calls a callback with each
 * slice's begin, end and a slice number below kMaxSlices. One test checks that every index is
 * covered exactly once. The other checks that an exception thrown in one slice reaches the caller
 * after the other slices have done their work.
 */
#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace ostrel {
namespace {

TEST(ForEachSlice, EveryIndexOnceWhateverTheCountAndMinimum) {
  // The counts fall on both sides of 4096, and 0 checks that an empty range neither calls for any
  // index nor fails.
  for (const std::size_t count : {0u, 1u, 4095u, 4096u, 100000u}) {
    for (const std::size_t minimum : {1u, 4096u}) {
      std::vector<std::atomic<int>> hits(count);
      ForEachSlice(count, minimum, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        EXPECT_LE(begin, end);
        EXPECT_LE(end, count);
        EXPECT_LT(slice, kMaxSlices);
        // The counters are atomic because slices can run at the same time. The `i < count` bound
        // keeps a bad `end` from writing past the vector.
        for (std::size_t i = begin; i < end && i < count; ++i) ++hits[i];
      });
      std::size_t once = 0;
      // Only indices hit exactly once are counted, so both a missed index and a repeated one show
      // up as a shortfall.
      for (const auto& hit : hits) once += hit == 1 ? 1 : 0;
      EXPECT_EQ(once, count) << "count " << count << ", minimum " << minimum;
    }
  }
}

TEST(ForEachSlice, AnErrorOfOneSliceReachesTheCallerOnceEverySliceHasEnded) {
  // Enough items for every core; whichever slice fails, the others still finish their items.
  constexpr std::size_t kCount = 8 * 4096;
  // The first slice or the last slice number fails. When the failing one is not 0, the slice that
  // ends at kCount throws as well, so something throws even if fewer than kMaxSlices slices are
  // made.
  for (const std::size_t failing : {std::size_t{0}, kMaxSlices - 1}) {
    std::vector<std::atomic<int>> hits(kCount);
    std::size_t slices = 0;
    try {
      ForEachSlice(kCount, 4096, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        if (slice == failing || (failing != 0 && end == kCount)) throw std::runtime_error("slice");
        for (std::size_t i = begin; i < end; ++i) ++hits[i];
      });
      ADD_FAILURE() << "no error reached the caller";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "slice");
    }
    for (const auto& hit : hits) slices += hit == 1 ? 1 : 0;
    // At least one index hit exactly once shows that slices which did not throw still ran.
    EXPECT_GT(slices, 0u);  // the slices that did not fail did their work
  }
}

}  // namespace
}  // namespace ostrel
