#pragma once

#include <cstddef>
#include <functional>

namespace ostrel {

// At most this many slices, whatever the number of cores.
constexpr std::size_t kMaxSlices = 8;

// Cuts [0, count) into consecutive slices, one per core but none shorter than minimum, and calls
// work(begin, end, slice) for each at once; slice 0 runs on the calling thread. Returns when all
// are done; an error of a slice ends that slice only, and the first is raised once all have ended.
// For work whose items are independent (sort keys, stats), which a large folder has enough of to
// keep every core busy.
void ForEachSlice(
    std::size_t count, std::size_t minimum,
    const std::function<void(std::size_t begin, std::size_t end, std::size_t slice)>& work);

}  // namespace ostrel
