#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "batch/batch_engine.h"

namespace ostrel {

// The one line a long batch keeps up to date on a terminal: items done of all, bytes and their
// rate for copies (items per second otherwise), and the time left, judged from the items done.
std::string ProgressLine(const BatchProgress& progress, double elapsedSeconds, bool copies);

// Shows ProgressLine on a terminal, in place, once a batch has taken half a second, and not more
// often than a few times a second; Clear takes it away before anything else is written.
class ProgressMeter {
public:
  ProgressMeter(std::ostream& terminal, bool copies);
  void Update(const BatchProgress& progress);
  void Clear();

private:
  using Clock = std::chrono::steady_clock;
  std::ostream& terminal_;
  bool copies_;
  Clock::time_point start_;
  Clock::time_point shownAt_;
  bool shown_ = false;
};

}  // namespace ostrel
