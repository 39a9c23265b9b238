// The cached face of a control.
#include "widgets/uCachedFace.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

// With the default limit of 4,194,304 device pixels, a 1000 x 1000 widget at ratio 2 (4,000,000)
// is kept whole; at 1100 x 1000 (4,400,000) only the needed and visible parts, clipped to the
// widget, are kept.
QRect TCachedFace::PartToKeep(const QSize& size, qreal ratio, const QRect& needed,
                              const QRect& visible) {
  const QRect whole(QPoint(0, 0), size);
  if (qint64(size.width()) * size.height() * ratio * ratio <= WholePixels) return whole;
  return (needed | visible) & whole;
}

const QImage& TCachedFace::Get(const QWidget* widget, const QRect& needed,
                               const std::function<void(QPainter&)>& paint) {
  const QSize size = widget->size();
  const qreal ratio = widget->devicePixelRatioF();
  const QRect want = needed & QRect(QPoint(0, 0), size);
  // A needed rect wholly outside the widget clips to empty and reuses any valid face.
  if (FValid && size == FSize && ratio == FRatio && (want.isEmpty() || FPart.contains(want)))
    return FImage;
  FSize = size;
  const QRect visible = widget->visibleRegion().boundingRect();
  return Paint(PartToKeep(size, ratio, needed, visible), ratio, paint);
}

const QImage& TCachedFace::Get(const QSize& size, qreal ratio,
                               const std::function<void(QPainter&)>& paint) {
  // This Get needs the whole face, so a face that keeps only a part is painted again.
  if (FValid && size == FSize && ratio == FRatio && FPart.size() == size) return FImage;
  FSize = size;
  return Paint(QRect(QPoint(0, 0), size), ratio, paint);
}

const QImage& TCachedFace::Paint(const QRect& part, qreal ratio,
                                 const std::function<void(QPainter&)>& paint) {
  FValid = true;
  FRatio = ratio;
  FPart = part;
  if (part.isEmpty()) {
    FImage = QImage();
    return FImage;
  }
  // Storage of the same size is reused.
  if (FImage.size() != part.size() * ratio || FImage.format() != FFormat)
    FImage = QImage(part.size() * ratio, FFormat);
  FImage.setDevicePixelRatio(ratio);
  FImage.fill(Qt::transparent);
  QPainter p(&FImage);
  // Shifts the widget's logical coordinates so the kept part's top-left corner lands at the
  // image's origin.
  p.translate(-part.topLeft());
  paint(p);
  return FImage;
}
