#include "browser/transparent_pixmap.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace ostrel {

QPixmap TransparentPixmap(const QString& resource) {
  QImage image(resource);
  if (image.isNull()) return {};
  // The drawing names its transparent colour by its bottom-left pixel, whatever the file says.
  const QRgb key = image.pixel(0, image.height() - 1);
  // On a screen at 200 % the drawing is doubled pixel for pixel: as sharp as at 100 %, never
  // smoothed into a blur. Its size for layout stays that of the drawing.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  const int factor = std::max(1, static_cast<int>(std::lround(ratio)));
  if (factor > 1) {
    image = image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  // MaskInColor, although it reads as the opposite: the mask image marks the key's pixels with
  // its colour 1, which is white, and a bitmap mask goes by colour, white being see-through.
  pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
  pixmap.setDevicePixelRatio(factor);
  return pixmap;
}

}  // namespace ostrel
