#pragma once

#include <QRect>
#include <QSize>

namespace ostrel {

// Where a second window of outer size wanted goes beside anchor (the main window's outer
// rectangle), inside available (the usable part of the anchor's screen): to its right, else to its
// left, narrowed to the room there as long as that keeps at least minimumWidth; else as far right
// as the screen allows, over the anchor. Never larger than available, never outside it.
QRect PlaceBeside(QRect anchor, QSize wanted, int minimumWidth, QRect available, int gap = 8);

}  // namespace ostrel
