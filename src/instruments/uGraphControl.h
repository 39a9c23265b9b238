// The drawing control of a graphic instrument: what does not move (background, scale, ticks,
// dark segments, switch faces) is painted once into a cached face image; every paint copies the
// face onto an off-screen canvas, draws the moving part (needle, knob, lit segments) on top and
// shows the canvas in one step. A large control keeps face and canvas only for the part it
// shows (TCachedFace).
#pragma once

#include "widgets/uCachedFace.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class TGraphControl : public QWidget {
public:
  explicit TGraphControl(QWidget* parent);

  /// Paints the face again at the next paint: a setter changed what it shows. Also repaints.
  void InvalidateFace();
  /// Repaints the moving part only (a new value or knob position).
  void InvalidateLive() { update(); }

  /// The colour at logical (x, y) of what has been drawn so far in this paint (the face, then
  /// the moving part up to now), for the drawing that mixes with what lies beneath. Outside the
  /// control: black. A large control that keeps only the part it shows paints the face beneath
  /// a point outside that part for the point alone.
  QColor CanvasPixel(int x, int y);
  /// The same on the image p paints on (a face being painted, or any image): black when p
  /// paints elsewhere or (x, y) lies outside.
  static QColor PixelBeneath(const QPainter& p, int x, int y);

  /// Whether the face is kept between paints (switched off only to measure what it saves).
  bool CacheFace = true;
  /// Bytes of the face and the canvas kept between paints.
  qint64 BufferBytes() const { return FFace.Image().sizeInBytes() + FCanvas.sizeInBytes(); }
  /// The left button went down on the control while it takes drags and is not released yet.
  bool Dragging = false;

  /// Rounds halves to the even neighbour, as pen widths and segment counts are rounded.
  static int RoundEven(double value);

  /// The pixels a line covers that runs from `from` up to, not including, `to` (in either
  /// direction), as the half-open range [first, first + count): every line of the drawings ends
  /// one pixel short of its second point.
  struct TSpan {
    int First, Count;
  };
  static TSpan LineSpan(int from, int to);
  /// The point `along` a scale and `across` it: (along, across) on a horizontal scale,
  /// (across, along) on a vertical one.
  static QPoint ScalePoint(bool vertical, int along, int across) {
    return vertical ? QPoint(across, along) : QPoint(along, across);
  }
  /// Fills the pixels [along.First, +Count) along and [across.First, +Count) across a scale that
  /// runs horizontally or vertically: the lines, ticks and segments of the scaled drawings.
  static void FillSpans(QPainter& p, bool vertical, TSpan along, TSpan across, const QColor& c);
  /// A line across the scale at `along`, from `from` up to, not including, `to`, `width` pixels
  /// thick along the scale (below 1 counts as 1; the extra pixel of an even width lies before
  /// `along`).
  static void LineAcross(QPainter& p, bool vertical, int along, int from, int to, int width,
                         const QColor& c);

protected:
  /// Draws the part that does not move, in logical coordinates onto a cleared image of the
  /// control's size; it covers every pixel (the control is opaque). Runs only after
  /// InvalidateFace, a resize or a new device pixel ratio.
  virtual void PaintFace(QPainter& p) = 0;
  /// Draws the moving part over the face, at every paint. Reads state only.
  virtual void PaintLive(QPainter& p) { (void)p; }

  void paintEvent(QPaintEvent* event) override;

  /// Whether the mouse moves the drawing now (a slider or an output bar); otherwise the mouse
  /// handlers do nothing.
  virtual bool TakesDrags() const { return false; }
  /// The pointer at pos while dragging: at the press and at every move.
  virtual void DragMoved(const QPoint& pos) { (void)pos; }
  /// The left button released at pos; Dragging is already cleared.
  virtual void DragReleased(const QPoint& pos) { (void)pos; }
  /// A left press starts a drag, any other button ends one without DragReleased.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TCachedFace FFace;
  QImage FCanvas; ///< reused between paints; the face is copied into it
};
