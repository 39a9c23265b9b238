// The cached face of a control.
#include "widgets/uCachedFace.h"

#include <QPainter>
#include <QWidget>

const QImage& TCachedFace::Get(const QWidget* widget, const std::function<void(QPainter&)>& paint) {
  return Get(widget->size(), widget->devicePixelRatioF(), paint);
}

const QImage& TCachedFace::Get(const QSize& size, qreal ratio,
                               const std::function<void(QPainter&)>& paint) {
  if (FValid && size == FSize && ratio == FRatio) return FImage;
  FValid = true;
  FSize = size;
  FRatio = ratio;
  if (size.isEmpty()) {
    FImage = QImage();
    return FImage;
  }
  FImage = QImage(size * ratio, FFormat);
  FImage.setDevicePixelRatio(ratio);
  FImage.fill(Qt::transparent);
  QPainter p(&FImage);
  paint(p);
  return FImage;
}
