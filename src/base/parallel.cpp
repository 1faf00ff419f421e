#include "base/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace ostrel {

void ForEachSlice(std::size_t count, std::size_t minimum,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const std::size_t slices =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMaxSlices,
                             std::max<std::size_t>(1, count / std::max<std::size_t>(1, minimum))});
  // A slice's error ends only its own slice; the others finish, and the first error goes on to
  // the caller once every thread is joined (an error escaping a thread would end the program).
  std::vector<std::exception_ptr> errors(slices);
  const auto run = [&](std::size_t slice) {
    try {
      work(count * slice / slices, count * (slice + 1) / slices, slice);
    } catch (...) {
      errors[slice] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(slices);
    for (std::size_t slice = 1; slice < slices; ++slice) threads.emplace_back(run, slice);
    run(0);
  }  // every thread joined here
  for (const auto& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace ostrel
