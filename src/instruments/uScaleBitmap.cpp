// Area-averaging image scaling for the button glyphs.
#include "instruments/uScaleBitmap.h"

#include "widgets/uWidgetCommon.h"

#include <cmath>
#include <vector>

namespace {

struct TAccu {
  double R = 0, G = 0, B = 0;
};

/// Resamples one line of n source pixels to m target pixels. get(k) reads source pixel k
/// (0-based), put(j, rgb) writes target pixel j.
template <class Get, class Put> void ScaleLine(int n, int m, Get get, Put put) {
  if (n <= 0 || m <= 0) return;
  for (int j = 0; j < m; ++j)
    put(j, qRgb(0, 0, 0));
  const double r = static_cast<double>(n) / m;
  double b = r; // boundary of the current target pixel in source units
  double p = 0; // source position consumed so far
  TAccu acc;
  int next = 0; // next target pixel
  auto add = [&](QRgb c, double weight) {
    acc.R += qRed(c) * weight;
    acc.G += qGreen(c) * weight;
    acc.B += qBlue(c) * weight;
  };
  auto write = [&] {
    // Rounding errors may ask for one pixel too many at the very end: it has no place.
    if (next < m) {
      auto channel = [](double v) { return static_cast<int>(std::lround(v)) & 0xFF; };
      put(next, qRgb(channel(acc.R), channel(acc.G), channel(acc.B)));
    }
    ++next;
    acc = TAccu();
  };
  int k = 1;
  while (k <= n) {
    const QRgb c = get(k - 1);
    if (k <= b) {
      add(c, (k - p) / r);
      p = k;
      if (b - k < 0.000001) {
        write();
        b += r;
      }
      ++k;
    } else {
      // The boundary lies inside pixel k: its covered part closes this target pixel.
      add(c, (b - p) / r);
      p = b;
      b += r;
      write();
    }
  }
}

} // namespace

void ScaleBitmap(const QImage& source, QImage& target) {
  if (source.isNull() || target.isNull()) return;
  const QImage s = source.convertToFormat(QImage::Format_RGB32);
  const int sw = s.width(), sh = s.height();
  const int tw = target.width(), th = target.height();
  QImage mid(tw, sh, QImage::Format_RGB32);
  for (int y = 0; y < sh; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(s.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mid.scanLine(y));
    ScaleLine(
        sw, tw, [in](int k) { return in[k]; }, [out](int j, QRgb c) { out[j] = c; });
  }
  QImage t(tw, th, QImage::Format_RGB32);
  for (int x = 0; x < tw; ++x)
    ScaleLine(
        sh, th, [&mid, x](int k) { return mid.pixel(x, k); },
        [&t, x](int j, QRgb c) { t.setPixel(x, j, c); });
  target = t;
}

QPixmap ScaledGlyph(const QImage& icon, int side, QRgb key) {
  if (side <= 0 || icon.isNull()) return {};
  QImage glyph(side, side, QImage::Format_RGB32);
  ScaleBitmap(icon, glyph);
  return QPixmap::fromImage(ColorKeyed(glyph, QColor(key)));
}
