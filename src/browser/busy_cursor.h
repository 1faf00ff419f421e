#pragma once

#include <QGuiApplication>

namespace ostrel {

// Shows the busy cursor from Show() until the end of the scope, however the scope ends.
class BusyCursor {
public:
  BusyCursor() = default;
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
  }
  void Show() {
    if (shown_) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    shown_ = true;
  }

private:
  bool shown_ = false;
};

}  // namespace ostrel
