// A cached face: the off-screen image of what a control draws that does not change from one
// paint to the next (a button face, a scale with its ticks and numbers). It is kept at the
// control's size times its device pixel ratio and painted again only when a setter invalidated it
// or the size or the ratio changed; a paint event then only copies it and draws the live part on
// top.
#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

class TCachedFace {
public:
  /// Opaque faces may use Format_RGB32; the default keeps transparency.
  explicit TCachedFace(QImage::Format format = QImage::Format_ARGB32_Premultiplied)
      : FFormat(format) {}

  /// The next Get paints the face again: what it shows has changed.
  void Invalidate() { FValid = false; }

  /// The face of widget at its size and device pixel ratio. paint draws it in the widget's
  /// logical coordinates onto a cleared image; it runs only when the face was invalidated or the
  /// size or ratio differ from the cached image's.
  const QImage& Get(const QWidget* widget, const std::function<void(QPainter&)>& paint);
  /// The same for a given logical size and ratio.
  const QImage& Get(const QSize& size, qreal ratio, const std::function<void(QPainter&)>& paint);

  /// The cached image (null before the first Get or for an empty size).
  const QImage& Image() const { return FImage; }

private:
  QImage::Format FFormat;
  QImage FImage;
  QSize FSize;
  qreal FRatio = 0;
  bool FValid = false;
};
