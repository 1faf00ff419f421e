#include "browser/transparent_pixmap.h"

#include <QBitmap>
#include <QImage>

namespace ostrel {

QPixmap TransparentPixmap(const QString& resource) {
  const QImage image(resource);
  if (image.isNull()) return {};
  // The drawing names its transparent colour by its bottom-left pixel, whatever the file says.
  const QRgb key = image.pixel(0, image.height() - 1);
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key)));
  return pixmap;
}

}  // namespace ostrel
