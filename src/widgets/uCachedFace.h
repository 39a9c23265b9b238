// A cached face: the off-screen image of what a control draws that does not change from one
// paint to the next (a button face, a scale with its ticks and numbers). It is kept at the
// control's size times its device pixel ratio and painted again only when a setter invalidated it
// or the size or the ratio changed; a paint event then only copies it and draws the live part on
// top. A control larger than WholePixels keeps only the part it shows (what it is asked to
// paint and what can be seen of it), so a huge instrument costs what the screen shows of it.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

class TCachedFace {
public:
  /// Device pixels up to which a control's face is kept whole (16 MiB at 4 bytes a pixel).
  /// Changed only by tests, to draw a large control whole for comparison.
  static inline qint64 WholePixels = qint64(4) << 20;

  /// Opaque faces may use Format_RGB32; the default keeps transparency.
  explicit TCachedFace(QImage::Format format = QImage::Format_ARGB32_Premultiplied)
      : FFormat(format) {}

  /// The next Get paints the face again: what it shows has changed.
  void Invalidate() { FValid = false; }

  /// The face of widget at its size and device pixel ratio, for the part needed (in the
  /// widget's logical coordinates; a paint event's rect). paint draws in the widget's logical
  /// coordinates onto a cleared image; it runs only when the face was invalidated, the size or
  /// ratio changed, or (for a large widget) needed lies outside the part kept. Draw the image at
  /// Origin().
  const QImage& Get(const QWidget* widget, const QRect& needed,
                    const std::function<void(QPainter&)>& paint);
  /// The whole face for a given logical size and ratio.
  const QImage& Get(const QSize& size, qreal ratio, const std::function<void(QPainter&)>& paint);

  /// The cached image (null before the first Get or for an empty size).
  const QImage& Image() const { return FImage; }
  /// Where the image lies in the widget (logical; 0, 0 unless only a part is kept).
  QPoint Origin() const { return FPart.topLeft(); }

  /// The part of a widget of size at ratio that a face keeps when needed is to be painted and
  /// visible can be seen: the whole widget when it is small, else what is needed and seen.
  static QRect PartToKeep(const QSize& size, qreal ratio, const QRect& needed,
                          const QRect& visible);

private:
  const QImage& Paint(const QRect& part, qreal ratio, const std::function<void(QPainter&)>& paint);

  QImage::Format FFormat;
  QImage FImage;
  QSize FSize;
  QRect FPart;
  qreal FRatio = 0;
  bool FValid = false;
};
