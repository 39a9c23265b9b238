// Colour-key transparency for the button pictures.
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
