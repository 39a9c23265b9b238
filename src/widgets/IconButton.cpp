// The icon button: scaled, colour-keyed picture and the hover and pressed panel colours.
#include "widgets/IconButton.h"

#include <QMouseEvent>
#include <QPainter>

// EnterColor and DownColor start as the panel colour, so a leave or release before any enter or
// press puts back that colour rather than an invalid one.
TIconButton::TIconButton(QWidget* Parent) : TPointerWidget(Parent) {
  InitImageResources();
  EnterColor = FColor;
  DownColor = FColor;
  resize(29, 29);
}

void TIconButton::SetPicture(const QImage& Value) {
  FPicture = Value;
  BuildIconImage();
  update();
}

void TIconButton::SetAlpha(const QColor& Value) {
  FAlpha = Value;
  BuildIconImage();
  update();
}

void TIconButton::SetColor(const QColor& Value) {
  // An unchanged colour returns early and causes no repaint.
  if (Value == FColor) return;
  FColor = Value;
  update();
}

// The image is two pixels narrower and lower than the control and is drawn at (1, 1), leaving the
// bevel's one-pixel edge free: a 29 x 29 button gets a 27 x 27 image. With no picture, or a
// control too small for one, the image is null and nothing is drawn.
void TIconButton::BuildIconImage() {
  const int w = width() - 2;
  const int h = height() - 2;
  if (FPicture.isNull() || w <= 0 || h <= 0) {
    FIconImage = QImage();
    return;
  }
  // Keyed before scaling, so smoothing never mixes the key colour into the edges.
  FIconImage = ColorKeyed(FPicture, FAlpha)
                   .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The scaled image depends on the control's size, so it is rebuilt on every resize.
void TIconButton::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  BuildIconImage();
}

// Remembers the panel colour before the hover colour replaces it; MouseLeave puts it back.
void TIconButton::MouseEnter() {
  EnterColor = FColor;
  SetColor(QColor(HoverColor));
}

void TIconButton::MouseLeave() {
  SetColor(EnterColor);
  DownColor = EnterColor;
}

// DownColor takes the colour shown before the press (the hover colour while the pointer is over
// the button), so the release returns to it.
void TIconButton::mousePressEvent(QMouseEvent* Event) {
  FBevelLowered = true;
  FButtonDown = true;
  QWidget::mousePressEvent(Event);
  DownColor = FColor;
  SetColor(QColor(PressedColor));
  update();
}

void TIconButton::mouseMoveEvent(QMouseEvent* Event) {
  if (FButtonDown) TrackPointer(Event->position().toPoint());
  QWidget::mouseMoveEvent(Event);
}

// A click is reported only for the left button released inside the control, so dragging off before
// releasing cancels it.
void TIconButton::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  TrackPointer(p);
  FBevelLowered = false;
  FButtonDown = false;
  SetColor(DownColor);
  update();
  if (Event->button() == Qt::LeftButton && rect().contains(p) && OnClick) OnClick(this);
}

void TIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FColor);
  if (FBevelLowered) {
    // Lowered outer bevel: shadow at the top and left, light at the bottom and right.
    const int r = width() - 1;
    const int b = height() - 1;
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(Qt::white);
    p.drawLine(0, b, r, b);
    p.drawLine(r, 0, r, b);
  }
  if (!FIconImage.isNull()) p.drawImage(1, 1, FIconImage);
}
