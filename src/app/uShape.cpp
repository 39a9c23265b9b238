// A plain rectangle control with an outline pen and a fill brush.
#include "app/uShape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetBrushColor(const QColor& c) {
  // Each setter returns early on an unchanged value, so no repaint is scheduled for it.
  if (c == FBrush) return;
  FBrush = c;
  update();
}

void TShape::SetPenColor(const QColor& c) {
  if (c == FPen) return;
  FPen = c;
  update();
}

void TShape::SetPenVisible(bool visible) {
  if (visible == FPenVisible) return;
  FPenVisible = visible;
  update();
}

void TShape::SetBrushVisible(bool visible) {
  if (visible == FBrushVisible) return;
  FBrushVisible = visible;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  if (FBrushVisible) p.fillRect(r, FBrush);
  if (!FPenVisible || r.isEmpty()) return;
  p.setPen(FPen);
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws one pixel past the right and bottom edges, so shrinking by one keeps the
  // outline inside: a 100 x 20 control is outlined on columns 0 to 99.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}
