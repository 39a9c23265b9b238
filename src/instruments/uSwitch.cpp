// One switch of the switch bar.
#include "instruments/uSwitch.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor ReleasedLight(255, 255, 255);
const QColor ReleasedShadow(0xA0, 0xA0, 0xA0);
const QColor PressedFill(0x87, 0xB3, 0xFA);       // $FAB387
const QColor PressedOuterDark(0x82, 0x9C, 0xB0);  // $B09C82
const QColor PressedOuterLight(0xE2, 0xED, 0xF5); // $F5EDE2
const QColor PressedInnerDark(0x8F, 0xA7, 0xB8);  // $B8A78F
const QColor PressedInnerLight(0xC7, 0xDB, 0xEB); // $EBDBC7

/// A one-pixel line from (x1, y1) towards (x2, y2) without its end point, as consecutive edge
/// lines are drawn so that no corner is drawn twice. The faces use only horizontal and
/// vertical lines.
void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color) {
  if (y1 == y2)
    p.fillRect(x1 < x2 ? x1 : x2 + 1, y1, std::abs(x2 - x1), 1, color);
  else
    p.fillRect(x1, y1 < y2 ? y1 : y2 + 1, 1, std::abs(y2 - y1), color);
}

/// The outer edge of both faces: top and left in one colour, right and bottom in the other.
void Edge(QPainter& p, int w, int h, const QColor& topLeft, const QColor& bottomRight) {
  Line(p, 0, 0, w - 1, 0, topLeft);
  Line(p, 0, 0, 0, h - 1, topLeft);
  Line(p, w - 1, 0, w - 1, h - 1, bottomRight);
  Line(p, w - 1, h - 1, -1, h - 1, bottomRight);
}

QColor Grey(int level) {
  return QColor(level, level, level);
}

} // namespace

TSwitch::TSwitch(QWidget* parent, int number) : QAbstractButton(parent), Number(number) {
  setFocusPolicy(Qt::NoFocus);
  hide(); // the bar shows the switches in use
}

void TSwitch::SetPressed(bool pressed) {
  if (pressed == FPressed) return;
  FPressed = pressed;
  update();
}

void TSwitch::SetCaption(const std::string& caption) {
  if (caption == FCaption) return;
  FCaption = caption;
  FReleasedFace.Invalidate();
  FPressedFace.Invalidate();
  update();
}

void TSwitch::paintEvent(QPaintEvent* event) {
  const bool pressed = FPressed;
  TCachedFace& face = pressed ? FPressedFace : FReleasedFace;
  const QImage& image = face.Get(this, event->rect(), [this, pressed](QPainter& p) {
    ++FacePaints;
    if (pressed)
      PaintPressed(p);
    else
      PaintReleased(p);
  });
  if (image.isNull()) return;
  QPainter(this).drawImage(face.Origin(), image);
}

void TSwitch::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() != QEvent::FontChange && event->type() != QEvent::PaletteChange) return;
  FReleasedFace.Invalidate();
  FPressedFace.Invalidate();
  update();
}

void TSwitch::PaintReleased(QPainter& p) {
  const int w = width(), h = height();
  const int t = std::max(static_cast<int>((h - 2) * 0.4), 2);
  const int b = std::max(h - 2 - t, 2);
  Edge(p, w, h, ReleasedLight, ReleasedShadow);
  // A light upper part and a slightly darker lower part, each a gradient towards the bottom.
  for (int i = 1; i <= t; ++i)
    Line(p, 1, i, w - 1, i, Grey(245 + (i - 1) * -24 / (t - 1)));
  for (int j = t + 1; j <= h - 2; ++j)
    Line(p, 1, j, w - 1, j, Grey(220 + (j - t - 1) * -15 / (b - 1)));
  PaintCaption(p);
}

void TSwitch::PaintPressed(QPainter& p) {
  const int w = width(), h = height();
  p.fillRect(0, 0, w, h, PressedFill);
  Edge(p, w, h, PressedOuterDark, PressedOuterLight);
  Line(p, 1, 1, w - 2, 1, PressedInnerDark);
  Line(p, 1, 1, 1, h - 2, PressedInnerDark);
  Line(p, w - 2, 1, w - 2, h - 2, PressedInnerLight);
  Line(p, w - 2, h - 2, 0, h - 2, PressedInnerLight);
  PaintCaption(p);
}

void TSwitch::PaintCaption(QPainter& p) {
  if (FCaption.empty()) return;
  const QString text = QString::fromStdString(FCaption);
  p.setFont(font());
  p.setPen(palette().color(foregroundRole()));
  const QFontMetrics fm = p.fontMetrics();
  const int x = (width() - fm.horizontalAdvance(text)) / 2;
  const int y = (height() - fm.height()) / 2;
  p.drawText(x, y + fm.ascent(), text);
}
