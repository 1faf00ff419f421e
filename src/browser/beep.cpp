/*
 * Sends each beep through one replaceable function kept in a function-local static, which falls
 * back to the system beep while it is empty.
 */
#include "browser/beep.h"

#include <QApplication>
#include <utility>

namespace ostrel {

namespace {
BeepSound& Sound() {
  static BeepSound sound;
  return sound;
}
}  // namespace

void Beep() {
  if (Sound()) {
    Sound()();
  } else {
    QApplication::beep();
  }
}

BeepSound SetBeepSound(BeepSound sound) { return std::exchange(Sound(), std::move(sound)); }

}  // namespace ostrel
