/*
 * Runs the owner's callback on each timeout of a timer that the owner parents and that Start and
 * Stop drive.
 */
#include "browser/auto_repeat.h"

#include <utility>

namespace ostrel {

AutoRepeat::AutoRepeat(QObject* owner, std::function<void()> repeat) : timer_(new QTimer(owner)) {
  QObject::connect(timer_, &QTimer::timeout, owner, [this, repeat = std::move(repeat)] {
    // Start's longer first delay is spent, so each later repeat comes at the shorter interval.
    timer_->setInterval(kRepeatInterval);
    repeat();
  });
}

}  // namespace ostrel
