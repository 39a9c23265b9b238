// The ribbon button: state colours and the row-by-row gradient face.
#include "widgets/uRibbonButton.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

/// Per channel trunc(a * alpha + b * (1 - alpha)), alpha clamped to [0, 1].
QColor BlendColor(const QColor& A, const QColor& B, double Alpha) {
  const double a = std::clamp(Alpha, 0.0, 1.0);
  auto mix = [a](int x, int y) { return static_cast<int>(x * a + y * (1.0 - a)); };
  return QColor(mix(A.red(), B.red()), mix(A.green(), B.green()), mix(A.blue(), B.blue()));
}

} // namespace

TRibbonButton::TRibbonButton(QWidget* Parent) : TPointerWidget(Parent) {
  InitImageResources();
  resize(100, 50);
  RefreshPicture();
}

void TRibbonButton::SetPicture(const QImage& Value) {
  FPicture = Value;
  RefreshPicture();
  update();
}

void TRibbonButton::SetAlpha(const QColor& Value) {
  FAlpha = Value;
  Invalidate();
}

void TRibbonButton::SetCaption(const QString& Value) {
  FCaption = Value;
  update();
}

void TRibbonButton::SetTextLeft(int Value) {
  FTextLeft = Value;
  update();
}

void TRibbonButton::SetTextTop(int Value) {
  FTextTop = Value;
  update();
}

void TRibbonButton::SetPicLeft(int Value) {
  FPicLeft = Value;
  update();
}

void TRibbonButton::SetPicTop(int Value) {
  FPicTop = Value;
  update();
}

void TRibbonButton::SetAlignHorz(bool Value) {
  FAlignHorz = Value;
  update();
}

void TRibbonButton::RefreshPicture() {
  // Keyed here rather than while painting: the face only blits it.
  PictureImage = ColorKeyed(FPicture, FAlpha);
}

void TRibbonButton::Invalidate() {
  RefreshPicture();
  update();
}

void TRibbonButton::SetColors(QRgb Top, QRgb Bottom, QRgb Border) {
  FCurTop = QColor(Top);
  FCurBottom = QColor(Bottom);
  FCurBorder = QColor(Border);
  update();
}

void TRibbonButton::MouseEnter() {
  if (FButtonDown)
    SetColors(PressedTop, PressedBottom, PressedBorder);
  else
    SetColors(HoverTop, HoverBottom, HoverBorder);
}

void TRibbonButton::MouseLeave() {
  SetColors(NormalTop, NormalBottom, NormalBorder);
}

void TRibbonButton::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  RefreshPicture();
}

void TRibbonButton::mousePressEvent(QMouseEvent* Event) {
  FButtonDown = true;
  SetColors(PressedTop, PressedBottom, PressedBorder);
  const QPoint p = Event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, Event->button(), Event->modifiers(), p.x(), p.y());
}

void TRibbonButton::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (FButtonDown) TrackPointer(p);
  if (OnMouseMove) OnMouseMove(this, Event->buttons(), Event->modifiers(), p.x(), p.y());
}

void TRibbonButton::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  TrackPointer(p);
  FButtonDown = false;
  if (PointerInside())
    SetColors(HoverTop, HoverBottom, HoverBorder);
  else
    SetColors(NormalTop, NormalBottom, NormalBorder);
  if (OnMouseUp) OnMouseUp(this, Event->button(), Event->modifiers(), p.x(), p.y());
  if (Event->button() == Qt::LeftButton && rect().contains(p) && OnClick) OnClick(this);
}

void TRibbonButton::paintEvent(QPaintEvent*) {
  const int W = width();
  const int H = height();
  if (W <= 0 || H <= 0) return;
  DrawImage = QImage(W, H, QImage::Format_RGB32);
  DrawImage.fill(FCurTop);
  {
    QPainter p(&DrawImage);
    auto row = [&p, W](int y, const QColor& c) {
      p.setPen(c);
      p.drawLine(0, y, W - 1, y);
    };
    row(1, FCurTop);
    const QColor upper = BlendColor(FCurTop, FCurBottom, 0.9);
    row(2, upper);
    row(3, upper);
    // From the top colour to the bottom colour in tenths, at most one step per row.
    int k = 2;
    QColor c = BlendColor(FCurTop, FCurBottom, 0.8);
    for (int y = 4; y <= H - 2; ++y) {
      if (k < (y - 3) * 10.0 / (H - 5)) {
        ++k;
        c = BlendColor(FCurTop, FCurBottom, 1.0 - k / 10.0);
      }
      row(y, c);
    }
    p.setPen(FCurBorder);
    p.drawRect(0, 0, W - 1, H - 1);

    if (!PictureImage.isNull()) {
      const int x = FAlignHorz ? FPicLeft : (W - PictureImage.width()) / 2;
      p.drawImage(x, FPicTop, PictureImage);
    }

    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    const int tx = FAlignHorz ? FTextLeft : (W - fm.horizontalAdvance(FCaption)) / 2;
    const int ty = FAlignHorz ? (H - fm.height()) / 2 : FTextTop;
    p.drawText(tx, ty + fm.ascent(), FCaption);
  }
  QPainter(this).drawImage(0, 0, DrawImage);
}
