// Colour-key transparency for the button pictures and pointer tracking of the buttons.
#include "widgets/uWidgetCommon.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterImages() {
  Q_INIT_RESOURCE(images);
}

void InitImageResources() {
  static const bool done = (RegisterImages(), true);
  (void)done;
}

QImage ColorKeyed(const QImage& Source, const QColor& Key) {
  if (Source.isNull()) return {};
  QImage result = Source.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = Key.rgb() & 0x00FFFFFF;
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
    }
  }
  return result;
}

void TPointerWidget::TrackPointer(const QPoint& Pos) {
  const bool inside = rect().contains(Pos);
  if (inside == FPointerInside) return;
  FPointerInside = inside;
  if (inside)
    MouseEnter();
  else
    MouseLeave();
}

void TPointerWidget::enterEvent(QEnterEvent* Event) {
  if (!FPointerInside) {
    FPointerInside = true;
    MouseEnter();
  }
  QWidget::enterEvent(Event);
}

void TPointerWidget::leaveEvent(QEvent* Event) {
  if (FPointerInside) {
    FPointerInside = false;
    MouseLeave();
  }
  QWidget::leaveEvent(Event);
}
