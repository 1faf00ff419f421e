#include "mainwindow/t_button.h"

#include <QEvent>

namespace ostrel {

bool TButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    // Clicked at once and where the focus is: no focus move, no delayed animated click.
    click();
    return true;
  }
  return QPushButton::event(event);
}

}  // namespace ostrel
