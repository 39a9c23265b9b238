// Area-averaging scaling of the button glyphs.
#include "instruments/uScaleBitmap.h"

#include <gtest/gtest.h>

namespace {

/// A one-row image of grey levels.
QImage Row(std::initializer_list<int> greys) {
  // One pixel per grey level in a single row. Each level goes into red, green and blue, so Greys
  // can read red alone.
  QImage img(static_cast<int>(greys.size()), 1, QImage::Format_RGB32);
  int x = 0;
  for (int g : greys)
    img.setPixel(x++, 0, qRgb(g, g, g));
  return img;
}

std::vector<int> Greys(const QImage& img) {
  std::vector<int> out;
  for (int x = 0; x < img.width(); ++x)
    out.push_back(qRed(img.pixel(x, 0)));
  return out;
}

struct TLineCase {
  QImage Source;
  int Width;
  std::vector<int> Expected;
};

} // namespace

TEST(ScaleBitmap, LinesAreAveragedByCoveredFraction) {
  // In the 2 to 3 case each target pixel covers 2/3 of a source pixel. The middle one covers the
  // last third of 10 and the first third of 250, giving (10 + 250) / 2 = 130.
  const TLineCase cases[] = {
      {Row({0, 200}), 1, {100}},               // halves
      {Row({0, 90, 180}), 2, {30, 150}},       // 1.5 pixels each: 0+45/1.5, 45+180/1.5
      {Row({10, 20, 30, 40}), 2, {15, 35}},    // pairs
      {Row({10, 250}), 4, {10, 10, 250, 250}}, // enlarging repeats
      {Row({10, 250}), 3, {10, 130, 250}},     // the middle pixel straddles both
      {Row({7, 8, 9}), 3, {7, 8, 9}},          // same size is a copy
  };
  for (const auto& c : cases) {
    QImage target(c.Width, 1, QImage::Format_RGB32);
    ScaleBitmap(c.Source, target);
    EXPECT_EQ(Greys(target), c.Expected) << "to width " << c.Width;
  }
}

TEST(ScaleBitmap, RowsThenColumnsAndColoursSeparately) {
  QImage source(2, 2, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 255, 0));
  source.setPixel(0, 1, qRgb(0, 0, 255));
  source.setPixel(1, 1, qRgb(255, 255, 255));
  QImage target(1, 1, QImage::Format_RGB32);
  // Each channel of the single target pixel averages two 255s and two 0s. The result, 127.5, is
  // expected as 128.
  ScaleBitmap(source, target);
  // Masking with 0xFFFFFF compares only the colour and ignores the alpha byte.
  EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
  QImage big(4, 4, QImage::Format_RGB32);
  // Doubling turns each source pixel into a 2 x 2 block, so (1, 1) lies in the red top-left block
  // and (3, 3) in the white one.
  ScaleBitmap(source, big);
  EXPECT_EQ(big.pixel(1, 1) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(big.pixel(3, 3) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
}

TEST(ScaleBitmap, EmptySizesChangeNothingAndGlyphKeyIsTransparent) {
  QImage target;
  ScaleBitmap(Row({1, 2}), target);
  // A null target has no size to scale to, so it stays null.
  EXPECT_TRUE(target.isNull());
  EXPECT_TRUE(ScaledGlyph(Row({1, 2}), 0, GlyphKeyColor).isNull());
  // The test expects the left pixel, scaled from the two 221 pixels, to match the key colour and
  // become fully transparent. The right pixel, from the zeros, stays opaque.
  const QImage glyph = ScaledGlyph(Row({221, 221, 0, 0}), 2, GlyphKeyColor).toImage();
  ASSERT_EQ(glyph.size(), QSize(2, 2));
  EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(glyph.pixel(1, 0)), 255);
}
