// The terminal text box: wrapping into rows, the row and character limits, re-wrapping on a
// resize, the scroll bar, and what a cell looks like.
#include "monitor/uTermBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

#include <memory>

namespace {

/// A shown box whose Area has the given size.
std::unique_ptr<TTermBox> MakeBox(int areaWidth, int areaHeight) {
  auto box = std::make_unique<TTermBox>();
  const int bar = box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box->ScrollBar);
  box->resize(areaWidth + bar, areaHeight);
  box->show();
  QApplication::processEvents();
  return box;
}

void SetAreaWidth(TTermBox& box, int areaWidth) {
  box.resize(areaWidth + box.ScrollBar->width(), box.height());
}

/// n normal characters whose codes count up from 0 (modulo 256).
void AddCounting(TTermBox& box, int n) {
  for (int i = 0; i < n; ++i)
    box.AddChar(static_cast<uint8_t>(i % 256));
}

/// n letters.
void AddLetters(TTermBox& box, int n) {
  for (int i = 0; i < n; ++i)
    box.AddChar(static_cast<uint8_t>('a' + i % 26));
}

QColor PixelAt(TTermBox& box, int x, int y) {
  QApplication::processEvents();
  return box.Area->grab().toImage().pixelColor(x, y);
}

} // namespace

TEST(TermBox, WrapsCharactersIntoRowsOfCells) {
  struct TCase {
    int AreaWidth;
    int Chars;
    int LineQty;
    int NextPosX;
  };
  const TCase cases[] =
      {
          {140, 0, 1, 0},    {140, 1, 1, 14},  {140, 10, 1, 140},
          {140, 11, 2, 14},  {140, 25, 3, 70}, {150, 11, 2, 14},
          {154, 11, 1, 154}, {13, 3, 3, 14}, // narrower than a cell: one character per row
      };
  for (const TCase& c : cases) {
    auto box = MakeBox(c.AreaWidth, 300);
    AddCounting(*box, c.Chars);
    EXPECT_EQ(box->LineQty(), c.LineQty) << c.AreaWidth << " / " << c.Chars;
    EXPECT_EQ(box->NextPosX(), c.NextPosX) << c.AreaWidth << " / " << c.Chars;
    EXPECT_EQ(box->CharCount(), c.Chars);
  }
}

TEST(TermBox, LimitsDropTheOldestRow) {
  struct TCase {
    const char* Name;
    int AreaWidth;
    int Chars;
    int LineQty;
    int CharCount;
  };
  const TCase cases[] = {
      {"200 full rows", 140, 2000, 200, 2000},
      {"a 201st row pushes out the first", 140, 2001, 200, 1991},
      {"and so on, row by row", 140, 2025, 200, 1995},
      {"35000 characters in 117 rows", 4200, 35000, 117, 35000},
      {"the 35001st character pushes out a row", 4200, 35001, 116, 34701},
  };
  for (const TCase& c : cases) {
    auto box = MakeBox(c.AreaWidth, 300);
    AddCounting(*box, c.Chars);
    EXPECT_EQ(box->LineQty(), c.LineQty) << c.Name;
    EXPECT_EQ(box->CharCount(), c.CharCount) << c.Name;
    // The newest characters stay, the oldest go.
    const int oldest = c.Chars - c.CharCount;
    EXPECT_EQ(box->CharAt(0).Code, oldest % 256) << c.Name;
    EXPECT_EQ(box->CharAt(box->CharCount() - 1).Code, (c.Chars - 1) % 256) << c.Name;
  }
}

TEST(TermBox, ResizingRewrapsTheCharacters) {
  struct TCase {
    int AreaWidth;
    int LineQty;
    int NextPosX;
  };
  // 25 characters, 10 per row at 140 pixels.
  const TCase cases[] = {{280, 2, 70}, {350, 1, 350}, {70, 5, 70}, {140, 3, 70}, {139, 3, 98}};
  auto box = MakeBox(140, 300);
  AddCounting(*box, 25);
  for (const TCase& c : cases) {
    SetAreaWidth(*box, c.AreaWidth);
    ASSERT_EQ(box->Area->width(), c.AreaWidth);
    EXPECT_EQ(box->LineQty(), c.LineQty) << c.AreaWidth;
    EXPECT_EQ(box->NextPosX(), c.NextPosX) << c.AreaWidth;
  }
  // Appending goes on from the re-wrapped state.
  box->AddChar('x');
  EXPECT_EQ(box->LineQty(), 3); // 139 pixels: 9 per row, 26 characters
  EXPECT_EQ(box->NextPosX(), 112);
}

TEST(TermBox, ScrollBarFollowsTheRowsNotTheData) {
  auto box = MakeBox(140, 90); // 10 cells, 3 rows visible
  ASSERT_EQ(box->VisibleRows(), 3);
  EXPECT_FALSE(box->ScrollBar->isEnabled());

  AddLetters(*box, 30); // exactly 3 rows: everything fits
  EXPECT_FALSE(box->ScrollBar->isEnabled());
  EXPECT_EQ(box->FirstShownRow(), 1);

  AddLetters(*box, 10); // 4th row of normal characters
  for (int i = 0; i < 5; ++i)
    box->AddSpecial(static_cast<uint8_t>(i), static_cast<char16_t>(0x2400 + i)); // 5th row
  ASSERT_EQ(box->LineQty(), 5);
  EXPECT_TRUE(box->ScrollBar->isEnabled());
  EXPECT_EQ(box->ScrollBar->minimum(), 1);
  EXPECT_EQ(box->ScrollBar->maximum(), 3);
  EXPECT_EQ(box->ScrollBar->singleStep(), 1);
  EXPECT_EQ(box->ScrollBar->pageStep(), 5);
  // New rows do not move the view; the bottom row shows row 3 (normal characters: white).
  EXPECT_EQ(box->FirstShownRow(), 1);
  EXPECT_EQ(PixelAt(*box, 1, 60 + 27), QColor(Qt::white));

  // Scrolled to the end, the newest row (the grey boxes of the special characters) is at the
  // bottom.
  box->ScrollBar->setValue(box->ScrollBar->maximum());
  EXPECT_EQ(box->FirstShownRow(), 3);
  EXPECT_EQ(PixelAt(*box, 1, 60 + 27), QColor(0xF0, 0xF0, 0xF0));

  box->Clear();
  EXPECT_EQ(box->CharCount(), 0);
  EXPECT_EQ(box->LineQty(), 1);
  EXPECT_EQ(box->NextPosX(), 0);
  EXPECT_FALSE(box->ScrollBar->isEnabled());
  EXPECT_EQ(box->FirstShownRow(), 1);
  EXPECT_EQ(PixelAt(*box, 1, 2), QColor(Qt::white));
}

TEST(TermBox, CellsShowTheHexCodeAboveTheByteOrItsPicture) {
  auto box = MakeBox(140, 60);
  box->AddSpecial(13, 0x240D);
  box->AddChar('A');
  box->AddSpecial(127, 0x2421);
  QApplication::processEvents();
  const QImage image = box->Area->grab().toImage();
  const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
  const QColor band(0xE0, 0xE0, 0xE0), line(0x80, 0x80, 0x80), special(0xF0, 0xF0, 0xF0);

  // Row background: grey band on top, white below, a line at the bottom, across the row.
  for (int x : {0, 60, 139}) {
    EXPECT_EQ(at(x, 0), band) << x;
    EXPECT_EQ(at(x, 29), line) << x;
  }
  EXPECT_EQ(at(60, 20), QColor(Qt::white));
  // A special character sits on a grey box, a normal one on white.
  EXPECT_EQ(at(0, 27), special);
  EXPECT_EQ(at(14, 27), QColor(Qt::white));
  EXPECT_EQ(at(28, 27), special);
  // Every cell has dark pixels in the band (its code) and below it (the byte or picture).
  for (int cell = 0; cell < 3; ++cell) {
    int codeInk = 0, glyphInk = 0;
    for (int x = cell * 14; x < cell * 14 + 14; ++x) {
      for (int y = 0; y < 9; ++y)
        codeInk += at(x, y).lightness() < 128;
      for (int y = 10; y < 29; ++y)
        glyphInk += at(x, y).lightness() < 128;
    }
    EXPECT_GT(codeInk, 3) << cell;
    EXPECT_GT(glyphInk, 3) << cell;
  }
  // The three cells differ from each other.
  const QImage c0 = image.copy(0, 0, 14, 30), c1 = image.copy(14, 0, 14, 30),
               c2 = image.copy(28, 0, 14, 30);
  EXPECT_NE(c0, c1);
  EXPECT_NE(c0, c2);
  // No row without characters: the second row is white.
  EXPECT_EQ(at(1, 31), QColor(Qt::white));
}
