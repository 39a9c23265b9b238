// The ribbon button: state colours and the row-by-row gradient face.
#include "widgets/uRibbonButton.h"

#include "widgets/uColors.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

// Starts in the normal colours from the field initialisers. RefreshPicture runs once here, so
// PictureImage matches FPicture and FAlpha before the first paint.
TRibbonButton::TRibbonButton(QWidget* Parent) : TPointerWidget(Parent) {
  InitImageResources();
  resize(100, 50);
  RefreshPicture();
}

// The keyed copy is rebuilt before the face is dropped. Without RefreshPicture the next paint
// would blit the previous PictureImage.
void TRibbonButton::SetPicture(const QImage& Value) {
  FPicture = Value;
  RefreshPicture();
  FaceChanged();
}

// Invalidate is used, not FaceChanged alone, because the key colour decides which picture pixels
// ColorKeyed drops, so PictureImage has to be rebuilt.
void TRibbonButton::SetAlpha(const QColor& Value) {
  FAlpha = Value;
  Invalidate();
}

void TRibbonButton::SetCaption(const QString& Value) {
  FCaption = Value;
  FaceChanged();
}

// None of these setters compares against the old value, so setting the same value still repaints.
// PaintFace reads TextLeft and PicLeft only when AlignHorz is true. When it is false, picture and
// caption are centred horizontally. TextTop is read only when AlignHorz is false; otherwise the
// caption is centred vertically.
void TRibbonButton::SetTextLeft(int Value) {
  FTextLeft = Value;
  FaceChanged();
}

void TRibbonButton::SetTextTop(int Value) {
  FTextTop = Value;
  FaceChanged();
}

void TRibbonButton::SetPicLeft(int Value) {
  FPicLeft = Value;
  FaceChanged();
}

void TRibbonButton::SetPicTop(int Value) {
  FPicTop = Value;
  FaceChanged();
}

void TRibbonButton::SetAlignHorz(bool Value) {
  FAlignHorz = Value;
  FaceChanged();
}

// Only the cached face is dropped; no paint is scheduled here. Callers that need one go through
// FaceChanged or rely on a pending resize repaint.
void TRibbonButton::RefreshPicture() {
  // Keyed here rather than while painting: the face only blits it.
  PictureImage = ColorKeyed(FPicture, FAlpha);
  FFace.Invalidate();
}

void TRibbonButton::Invalidate() {
  RefreshPicture();
  FaceChanged();
}

// Dropping the cache makes the next paintEvent run PaintFace again; update() makes sure that paint
// comes.
void TRibbonButton::FaceChanged() {
  FFace.Invalidate();
  update();
}

// These three colours are the only state-dependent input of the gradient and border. Each mouse
// handler picks one of the Normal, Hover or Pressed sets.
void TRibbonButton::SetColors(QRgb Top, QRgb Bottom, QRgb Border) {
  FCurTop = QColor(Top);
  FCurBottom = QColor(Bottom);
  FCurBorder = QColor(Border);
  FaceChanged();
}

// If the pointer comes back while a press is still held (FButtonDown true), the pressed colours
// return instead of the hover ones.
void TRibbonButton::MouseEnter() {
  if (FButtonDown)
    SetColors(PressedTop, PressedBottom, PressedBorder);
  else
    SetColors(HoverTop, HoverBottom, HoverBorder);
}

// Normal colours even during a press. FButtonDown keeps the press, so MouseEnter can restore the
// pressed look.
void TRibbonButton::MouseLeave() {
  SetColors(NormalTop, NormalBottom, NormalBorder);
}

// The cached face was drawn for the old size, so it is invalidated. Qt's repaint after the resize
// draws it again.
void TRibbonButton::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  RefreshPicture();
}

// The font changes the caption metrics. The enabled state changes the picture opacity and caption
// colour in PaintFace.
void TRibbonButton::changeEvent(QEvent* Event) {
  // A disabled button is drawn greyed, so it does not look clickable.
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange) {
    FFace.Invalidate();
    update();
  }
  QWidget::changeEvent(Event);
}

// Any button counts as a press. FButtonDown makes mouseMoveEvent track the pointer and MouseEnter
// choose the pressed colours.
void TRibbonButton::mousePressEvent(QMouseEvent* Event) {
  FButtonDown = true;
  SetColors(PressedTop, PressedBottom, PressedBorder);
  const QPoint p = Event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, Event->button(), Event->modifiers(), p.x(), p.y());
}

// OnMouseMove receives all buttons held (buttons()), not the single button of a press or release.
void TRibbonButton::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  if (FButtonDown) TrackPointer(p);
  if (OnMouseMove) OnMouseMove(this, Event->buttons(), Event->modifiers(), p.x(), p.y());
}

// TrackPointer runs before PointerInside so the colour choice uses the release position. OnMouseUp
// fires for any button and before OnClick. OnClick needs the left button released inside rect().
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

// FFace.Get returns the cached image and calls PaintFace through the lambda only after an
// invalidation.
void TRibbonButton::paintEvent(QPaintEvent*) {
  const QImage& face = FFace.Get(this, rect(), [this](QPainter& P) { PaintFace(P); });
  QPainter(this).drawImage(FFace.Origin(), face);
}

// Gradient trace for H = 50: rows 4..48, divisor 45. k moves from 2 to 3 at y = 13 (10 * 10 / 45 =
// 2.22) and then about every 4–5 rows, reaching 10 at y = 44. Rows 44–48 therefore use blend
// factor 0.0. The loop body runs only when H >= 6, so H - 5 is never zero there. Row 0, the last
// row and both side columns are overdrawn by the border rectangle.
void TRibbonButton::PaintFace(QPainter& P) const {
  const int W = width();
  const int H = height();
  P.fillRect(0, 0, W, H, FCurTop);
  auto row = [&P, W](int y, const QColor& c) {
    P.setPen(c);
    P.drawLine(0, y, W - 1, y);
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
  P.setPen(FCurBorder);
  P.drawRect(0, 0, W - 1, H - 1);

  if (!PictureImage.isNull()) {
    const int x = FAlignHorz ? FPicLeft : (W - PictureImage.width()) / 2;
    // The opacity is reset right after, so a disabled button's caption is not faded as well; it is
    // greyed by colour instead.
    if (!isEnabled()) P.setOpacity(0.35);
    P.drawImage(x, FPicTop, PictureImage);
    P.setOpacity(1);
  }

  P.setFont(font());
  P.setPen(isEnabled() ? QColor(Qt::black) : QColor(140, 140, 140));
  const QFontMetrics fm(font());
  const int tx = FAlignHorz ? FTextLeft : (W - fm.horizontalAdvance(FCaption)) / 2;
  const int ty = FAlignHorz ? (H - fm.height()) / 2 : FTextTop;
  // drawText takes a baseline, so the ascent is added to the top position tx, ty.
  P.drawText(tx, ty + fm.ascent(), FCaption);
}
