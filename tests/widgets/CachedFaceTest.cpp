// The cached face of owner-drawn controls: painted once, again only when invalid or resized.
#include "widgets/uCachedFace.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(CachedFace, PaintsOnlyWhenInvalidOrResized) {
  TCachedFace face;
  int paints = 0;
  const auto paint = [&paints](QPainter& p) {
    ++paints;
    p.fillRect(0, 0, 10, 5, Qt::red); // logical coordinates
  };
  struct TStep {
    const char* What;
    QSize Size;
    qreal Ratio;
    bool Invalidate;
    int Paints;
  };
  const TStep steps[] = {
      {"first", {10, 5}, 1.0, false, 1},      {"again", {10, 5}, 1.0, false, 1},
      {"invalidated", {10, 5}, 1.0, true, 2}, {"resized", {12, 5}, 1.0, false, 3},
      {"ratio 2", {12, 5}, 2.0, false, 4},    {"ratio 2 again", {12, 5}, 2.0, false, 4},
      {"empty", {0, 5}, 2.0, false, 4},
  };
  for (const TStep& s : steps) {
    if (s.Invalidate) face.Invalidate();
    const QImage& img = face.Get(s.Size, s.Ratio, paint);
    EXPECT_EQ(paints, s.Paints) << s.What;
    if (s.Size.isEmpty()) {
      EXPECT_TRUE(img.isNull()) << s.What;
      continue;
    }
    EXPECT_EQ(img.size(), s.Size * s.Ratio) << s.What;
    EXPECT_EQ(img.devicePixelRatio(), s.Ratio) << s.What;
    // The painted logical rectangle covers the same share of the device pixels.
    EXPECT_EQ(QColor(img.pixel(int(9 * s.Ratio), int(4 * s.Ratio))), QColor(Qt::red)) << s.What;
  }
}
