#pragma once

#include <QTimer>
#include <functional>

namespace ostrel {

// The rhythm of a held button: the first repeat after kFirstDelay, the next ones every
// kRepeatInterval, until stopped.
class AutoRepeat {
public:
  static constexpr int kFirstDelay = 400;
  static constexpr int kRepeatInterval = 100;

  AutoRepeat(QObject* owner, std::function<void()> repeat);
  void Start() { timer_->start(kFirstDelay); }
  void Stop() { timer_->stop(); }
  QTimer* Timer() const { return timer_; }

private:
  QTimer* timer_;
};

}  // namespace ostrel
