// Colour conversions and mixing.
#include "widgets/uColors.h"

#include <QApplication>
#include <QPalette>

QColor ColorToQColor(int32_t color) {
  const auto c = static_cast<uint32_t>(color);
  if ((c & 0xFF000000u) == 0x80000000u) {
    // System colours: the few the program uses, from the application palette.
    const QPalette pal = QApplication::palette();
    switch (c & 0xFF) {
    case 5:
      return pal.color(QPalette::Base); // window background
    case 8:
      return pal.color(QPalette::Text); // window text
    case 13:
      return pal.color(QPalette::Highlight); // highlight
    case 14:
      return pal.color(QPalette::HighlightedText);
    case 15:
      return pal.color(QPalette::Button); // button face
    case 18:
      return pal.color(QPalette::ButtonText);
    default:
      return pal.color(QPalette::Window);
    }
  }
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

int32_t QColorToColor(const QColor& color) {
  return static_cast<int32_t>(static_cast<uint32_t>(color.red()) |
                              (static_cast<uint32_t>(color.green()) << 8) |
                              (static_cast<uint32_t>(color.blue()) << 16));
}

QColor BlendColor(const QColor& a, const QColor& b, double alpha) {
  // Written so that a NaN alpha counts as 0 instead of reaching the integer conversion.
  const double f = alpha >= 1.0 ? 1.0 : alpha > 0.0 ? alpha : 0.0;
  const auto mix = [f](int x, int y) { return static_cast<int>(x * f + y * (1.0 - f)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

int32_t BlendColor(int32_t a, int32_t b, double alpha) {
  return QColorToColor(BlendColor(ColorToQColor(a), ColorToQColor(b), alpha));
}
