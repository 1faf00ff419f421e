#include "browser/transparent_pixmap.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace ostrel {

QPixmap TransparentPixmap(const QString& resource) {
  const QImage image(resource);
  if (image.isNull()) return {};
  // The drawing names its transparent colour by its bottom-left pixel, whatever the file says.
  const QRgb key = image.pixel(0, image.height() - 1);
  QImage drawn = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < drawn.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
    for (int x = 0; x < drawn.width(); ++x) {
      if (line[x] == key) line[x] = 0;
    }
  }
  // On a screen at 200 % the drawing is doubled pixel for pixel: as sharp as at 100 %, never
  // smoothed into a blur. Its size for layout stays that of the drawing.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  const int factor = std::max(1, static_cast<int>(std::lround(ratio)));
  if (factor > 1) {
    drawn = drawn.scaled(drawn.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  QPixmap pixmap = QPixmap::fromImage(drawn);
  pixmap.setDevicePixelRatio(factor);
  return pixmap;
}

}  // namespace ostrel
