#pragma once

#include <QColor>
#include <QWidget>

namespace ostrel {

// A filled rectangle, as the section badges are drawn.
class TShape : public QWidget {
  Q_OBJECT
public:
  TShape(QWidget* parent, const QColor& fill, const QColor& outline);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor fill_;
  QColor outline_;
};

}  // namespace ostrel
