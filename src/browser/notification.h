#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace ostrel {

// The handlers of one notification of a control, called in the order they were added. The control
// calls them directly, so an error a handler raises passes to whatever made the control notify.
class Notification {
public:
  void Add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  void operator()() const {
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
      const auto handler = handlers_[i];  // a handler may add another
      handler();
    }
  }

private:
  std::vector<std::function<void()>> handlers_;
};

}  // namespace ostrel
