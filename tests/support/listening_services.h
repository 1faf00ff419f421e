#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/notification.h"
#include "browser/services.h"

namespace ostrel::test {

// Services that keep the messages the controls report and count their beeps instead of showing
// or sounding them; the system's drives unless a test puts its own.
struct ListeningServices {
  ListeningServices() {
    services.report = [messages = messages](const Exception& e) { messages->push_back(e.what()); };
    services.beep = [beeps = beeps] { ++*beeps; };
  }
  const std::vector<std::string>& Messages() const { return *messages; }
  int Beeps() const { return *beeps; }

  std::shared_ptr<std::vector<std::string>> messages = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<int> beeps = std::make_shared<int>(0);
  Services services;
};

// How often a notification fired since the count began.
class NotificationCount {
public:
  explicit NotificationCount(Notification& notification) {
    notification.Add([count = count_] { ++*count; });
  }
  int count() const { return *count_; }
  void clear() { *count_ = 0; }

private:
  std::shared_ptr<int> count_ = std::make_shared<int>(0);
};

}  // namespace ostrel::test
