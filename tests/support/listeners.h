#pragma once

#include <string>
#include <vector>

#include "browser/beep.h"
#include "browser/error_report.h"

namespace ostrel::test {

// Counts beeps instead of sounding them while it lives.
class BeepCounter {
public:
  BeepCounter() : previous_(SetBeepSound([this] { ++count_; })) {}
  ~BeepCounter() { SetBeepSound(previous_); }
  BeepCounter(const BeepCounter&) = delete;
  BeepCounter& operator=(const BeepCounter&) = delete;
  int Count() const { return count_; }

private:
  int count_ = 0;
  BeepSound previous_;
};

// Collects the messages of reported errors instead of logging them while it lives.
class ReportedErrors {
public:
  ReportedErrors()
      : previous_(SetErrorReporter([this](const Exception& e) { messages_.push_back(e.what()); })) {
  }
  ~ReportedErrors() { SetErrorReporter(previous_); }
  ReportedErrors(const ReportedErrors&) = delete;
  ReportedErrors& operator=(const ReportedErrors&) = delete;
  const std::vector<std::string>& Messages() const { return messages_; }

private:
  std::vector<std::string> messages_;
  ErrorReporter previous_;
};

}  // namespace ostrel::test
