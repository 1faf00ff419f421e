#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace ostrel::test {

// One environment variable set (or, with nullopt, removed) while it lives, and put back as it was.
class ScopedEnvironment {
public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* previous = ::getenv(name_.c_str())) previous_ = previous;
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ~ScopedEnvironment() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The settings file and the journal go to folder + "/config" and folder + "/state" while it lives,
// never to the user's own.
class RedirectedSettings {
public:
  explicit RedirectedSettings(const std::string& folder)
      : config_("XDG_CONFIG_HOME", folder + "/config"),
        state_("XDG_STATE_HOME", folder + "/state") {}

private:
  ScopedEnvironment config_;
  ScopedEnvironment state_;
};

}  // namespace ostrel::test
