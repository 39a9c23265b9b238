// Colour conversion and mixing.
#include "widgets/uColors.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

/// The mixing rule written out: per channel trunc(a * alpha + b * (1 - alpha)).
int Mix(int a, int b, double alpha) {
  return static_cast<int>(std::trunc(a * alpha + b * (1.0 - alpha)));
}

} // namespace

TEST(Colors, BlendColorMixesEachChannelAndTruncates) {
  struct TCase {
    QColor A, B;
    double Alpha;
  };
  const TCase cases[] = {
      {QColor(255, 0, 0), QColor(0, 0, 255), 0.5},         // 127.5 is cut to 127
      {QColor(238, 238, 238), QColor(226, 226, 226), 0.9}, // the ribbon face's upper rows
      {QColor(189, 226, 253), QColor(176, 220, 253), 0.3},
      {QColor(0, 0, 255), QColor(10, 200, 30), 0.4}, // a translucent needle over a tick
      {QColor(1, 2, 3), QColor(251, 252, 253), 0.0},
      {QColor(1, 2, 3), QColor(251, 252, 253), 1.0},
  };
  for (const TCase& c : cases) {
    const QColor r = BlendColor(c.A, c.B, c.Alpha);
    EXPECT_EQ(r, QColor(Mix(c.A.red(), c.B.red(), c.Alpha), Mix(c.A.green(), c.B.green(), c.Alpha),
                        Mix(c.A.blue(), c.B.blue(), c.Alpha)))
        << c.Alpha;
  }
}

TEST(Colors, BlendColorClampsAlpha) {
  const QColor a(200, 100, 50), b(10, 20, 30);
  EXPECT_EQ(BlendColor(a, b, 1.5), a);
  EXPECT_EQ(BlendColor(a, b, -0.5), b);
  EXPECT_EQ(BlendColor(a, b, std::numeric_limits<double>::quiet_NaN()), b);
}

TEST(Colors, BlendColorOfPlatformColoursResolvesSystemColours) {
  // $00BBGGRR: red 255 and blue 255 mixed a quarter to three quarters.
  EXPECT_EQ(BlendColor(int32_t{0x000000FF}, int32_t{0x00FF0000}, 0.25), 0x00BF003F);
  const auto window = static_cast<int32_t>(0x80000005u); // the edit field colour
  EXPECT_EQ(BlendColor(window, int32_t{0}, 1.0),
            QColorToColor(QApplication::palette().color(QPalette::Base)));
}
