/*
 * Paints the whole widget as one rectangle, filled and outlined in colours fixed at construction.
 */
#include "mainwindow/t_shape.h"

#include <QPainter>

namespace ostrel {

TShape::TShape(QWidget* parent, const QColor& fill, const QColor& outline)
    : QWidget(parent), fill_(fill), outline_(outline) {}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(outline_);
  painter.setBrush(fill_);
  // Shrunk by one pixel so the pen's right and bottom edges fall inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace ostrel
