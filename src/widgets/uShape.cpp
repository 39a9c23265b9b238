// The rectangle shape control.
#include "widgets/uShape.h"

#include "widgets/uColors.h"

#include <QPainter>

#include <algorithm>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

// Each setter skips update() when the value is unchanged.
void TShape::SetBrushColor(int32_t color) {
  if (FBrushColor == color) return;
  FBrushColor = color;
  update();
}

void TShape::SetPenColor(int32_t color) {
  if (FPenColor == color) return;
  FPenColor = color;
  update();
}

void TShape::SetPenWidth(int width) {
  if (FPenWidth == width) return;
  FPenWidth = width;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, ColorToQColor(FBrushColor));
  // The width is capped at half the shorter side plus one. For example, 30 x 10 with pen width 8
  // gives 6, and the strips then cover the whole height. A pen width of zero or less leaves only
  // the fill.
  const int w = std::min(FPenWidth, std::min(r.width(), r.height()) / 2 + 1);
  if (w <= 0) return;
  // The outline lies inside the bounds; four filled strips give exact mitred corners.
  const QColor pen = ColorToQColor(FPenColor);
  p.fillRect(QRect(0, 0, r.width(), w), pen);
  p.fillRect(QRect(0, r.height() - w, r.width(), w), pen);
  p.fillRect(QRect(0, 0, w, r.height()), pen);
  p.fillRect(QRect(r.width() - w, 0, w, r.height()), pen);
}
