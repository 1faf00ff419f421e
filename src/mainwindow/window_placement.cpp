#include "mainwindow/window_placement.h"

#include <algorithm>

namespace ostrel {

QRect PlaceBeside(QRect anchor, QSize wanted, int minimumWidth, QRect available, int gap) {
  const QSize size = wanted.boundedTo(available.size());
  const int rightRoom = available.right() - (anchor.right() + gap);
  const int leftRoom = anchor.left() - gap - available.left();
  const int needed = std::min(minimumWidth, size.width());
  QRect placed(QPoint(), size);
  if (rightRoom >= needed) {
    placed.setWidth(std::min(size.width(), rightRoom));
    placed.moveLeft(anchor.right() + 1 + gap);
  } else if (leftRoom >= needed) {
    placed.setWidth(std::min(size.width(), leftRoom));
    placed.moveRight(anchor.left() - 1 - gap);
  } else {
    // No room beside it: the list covers part of the main window rather than leave the screen.
    placed.moveRight(available.right());
  }
  // The top follows the main window as far as the screen lets it; so does the left edge when the
  // main window itself lies partly off the screen.
  placed.moveTop(std::clamp(anchor.top(), available.top(), available.bottom() + 1 - size.height()));
  placed.moveLeft(
      std::clamp(placed.left(), available.left(), available.right() + 1 - placed.width()));
  return placed;
}

}  // namespace ostrel
