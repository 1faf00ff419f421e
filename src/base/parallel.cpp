#include "base/parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace ostrel {

void ForEachSlice(std::size_t count, std::size_t minimum,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const std::size_t slices =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMaxSlices,
                             std::max<std::size_t>(1, count / std::max<std::size_t>(1, minimum))});
  const auto run = [&](std::size_t slice) {
    work(count * slice / slices, count * (slice + 1) / slices, slice);
  };
  std::vector<std::thread> threads;
  for (std::size_t slice = 1; slice < slices; ++slice) threads.emplace_back(run, slice);
  run(0);
  for (auto& thread : threads) thread.join();
}

}  // namespace ostrel
