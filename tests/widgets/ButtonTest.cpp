// Ribbon and icon buttons: face gradient rows, pointer states, clicks, picture placement and
// transparency, icon scaling.
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "widgets/IconButton.h"
#include "widgets/uRibbonButton.h"

namespace {

// Reference mix for expected face colours: each channel is x * Alpha + y * (1 - Alpha), cut toward
// zero by the int cast. For a top channel of 238, a bottom channel of 226 and weight 0.9, that
// gives 214.2 + 22.6 = 236.8, which is read as 236.
QColor Blend(QRgb A, QRgb B, double Alpha) {
  const QColor a(A);
  const QColor b(B);
  auto mix = [Alpha](int x, int y) { return static_cast<int>(x * Alpha + y * (1.0 - Alpha)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

/// A picture of the key colour with a red square at (Inset, Inset) of the given size.
QImage KeyedPicture(int W, int H, const QColor& Key, int Inset, int Size) {
  // RGB32 has no alpha channel, so the key colour is an opaque fill and only the button's own
  // keying can make it disappear. With Inset 7 and Size 10, the red square covers picture pixels 7
  // to 16 on both axes.
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Key);
  QPainter(&img).fillRect(Inset, Inset, Size, Size, Qt::red);
  return img;
}

// The three colours one pointer state paints: the gradient's first and last colour, and the
// one-pixel outline.
struct Face {
  QRgb Top;
  QRgb Bottom;
  QRgb Border;
};
// Taken from the button's own constants, so these expectations move with them. Only the hover
// row-1 colour in FaceIsDrawnAgainOnlyAfterAChange is written as a literal.
const Face NormalFace{TRibbonButton::NormalTop, TRibbonButton::NormalBottom,
                      TRibbonButton::NormalBorder};
const Face HoverFace{TRibbonButton::HoverTop, TRibbonButton::HoverBottom,
                     TRibbonButton::HoverBorder};
const Face PressedFace{TRibbonButton::PressedTop, TRibbonButton::PressedBottom,
                       TRibbonButton::PressedBorder};

// Each test gets a 120x30 button at (10,18) inside a 300x100 host. The host font is fixed so that
// caption pixel positions stay the same from run to run. Clicked latches on the first OnClick and
// is never reset by the handler.
class RibbonButton : public ::testing::Test {
protected:
  void SetUp() override {
    Host.resize(300, 100);
    Host.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The button is a child of Host, so Qt deletes it with the fixture; no test frees it.
    Button = new TRibbonButton(&Host);
    Button->setGeometry(10, 18, 120, 30);
    // The handler also checks that the sender passed to OnClick is the button itself, not the host
    // or null.
    Button->OnClick = [this](QObject* s) {
      EXPECT_EQ(s, Button);
      Clicked = true;
    };
    Host.show();
  }

  // Checks a state two ways: through the accessors and through a rendered grab. At x = 60, row 0
  // must be the outline and row 1 the pure top colour (weight 1.0 in the gradient table). The step
  // name labels any failure.
  void ExpectFace(const Face& f, const char* step) {
    EXPECT_EQ(Button->CurTop(), QColor(f.Top)) << step;
    EXPECT_EQ(Button->CurBottom(), QColor(f.Bottom)) << step;
    EXPECT_EQ(Button->CurBorder(), QColor(f.Border)) << step;
    const QImage img = Button->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(60, 1)), QColor(f.Top)) << step;
    EXPECT_EQ(QColor(img.pixel(60, 0)), QColor(f.Border)) << step;
  }

  QWidget Host;
  TRibbonButton* Button = nullptr;
  bool Clicked = false;
};

// A separately built button shows the defaults: 100x50, horizontal layout, text at (30,30),
// picture at (1,1), and a top colour of (238,238,238).
TEST_F(RibbonButton, StartsAsAHundredByFiftyNormalButton) {
  TRibbonButton fresh;
  EXPECT_EQ(fresh.size(), QSize(100, 50));
  EXPECT_TRUE(fresh.AlignHorz());
  EXPECT_EQ(fresh.TextLeft(), 30);
  EXPECT_EQ(fresh.TextTop(), 30);
  EXPECT_EQ(fresh.PicLeft(), 1);
  EXPECT_EQ(fresh.PicTop(), 1);
  EXPECT_EQ(fresh.CurTop(), QColor(238, 238, 238));
}

// Rows are the face's pixel rows below the outline; each weight is the share of the top colour. At
// height 30, row 1 is pure top, rows 2 and 3 are 0.9, rows 4 to 8 are 0.8, row 9 is 0.7, and row
// 28 (the last inside the outline) is pure bottom. At height 64 the bands are wider: row 3 is
// still 0.9, row 4 is 0.8, and row 62 is pure bottom.
TEST_F(RibbonButton, FaceRunsFromTopToBottomColourInTenths) {
  struct {
    int Height;
    std::vector<std::pair<int, double>> Rows; // row, weight of the top colour
  } cases[] = {
      {30, {{1, 1.0}, {2, 0.9}, {3, 0.9}, {4, 0.8}, {8, 0.8}, {9, 0.7}, {28, 0.0}}},
      {64, {{1, 1.0}, {3, 0.9}, {4, 0.8}, {62, 0.0}}},
  };
  // The states are entered one after another on the same button and never reset. Pressed is
  // therefore reached from hover, and the press lambda only has to press.
  struct {
    const Face* State;
    std::function<void(TRibbonButton*)> Enter;
  } states[] = {{&NormalFace, [](TRibbonButton*) {}},
                {&HoverFace, [](TRibbonButton* b) { Enter(b); }},
                {&PressedFace, [](TRibbonButton* b) {
                   Press(b, {50, 10});
                 }}};
  for (const auto& st : states) {
    st.Enter(Button);
    const Face& f = *st.State;
    for (const auto& c : cases) {
      // Each height is drawn anew inside every state, so the bands must follow the current height
      // and not a face kept from the last size.
      Button->resize(120, c.Height);
      const QImage img = Button->grab().toImage();
      // Each row runs over the full width inside the border; the caption is empty.
      for (const auto& [row, weight] : c.Rows) {
        // The same expected colour is checked at x = 1 and at x = 100, which proves the band spans
        // the whole width inside the outline.
        const QColor expected = Blend(f.Top, f.Bottom, weight);
        EXPECT_EQ(QColor(img.pixel(100, row)), expected) << c.Height << " row " << row;
        EXPECT_EQ(QColor(img.pixel(1, row)), expected) << c.Height << " row " << row;
      }
      // One outline point on each side, with the bottom one taken at Height - 1 so it follows the
      // resize.
      for (QPoint border :
           {QPoint(0, 10), QPoint(119, 10), QPoint(60, 0), QPoint(60, c.Height - 1)})
        EXPECT_EQ(QColor(img.pixel(border)), QColor(f.Border)) << c.Height;
    }
  }
}

// The steps run in order on one button, each starting from the state the previous one left. Click
// is cumulative because Clicked is only ever set: it becomes true at "release inside" and stays
// true after "leave".
TEST_F(RibbonButton, StatesFollowThePointerAndTheButton) {
  struct Step {
    const char* Name;
    std::function<void(TRibbonButton*)> Act;
    const Face* Expected;
    bool Click;
  };
  const Step steps[] = {
      {"enter", [](TRibbonButton* b) { Enter(b); }, &HoverFace, false},
      {"press",
       [](TRibbonButton* b) {
         Press(b, {50, 15});
       },
       &PressedFace, false},
      {"leave held",
       [](TRibbonButton* b) {
         // Dragging out with the button held shows the normal face, yet the press is kept: moving
         // back in shows pressed again, and the later release still clicks.
         MoveHeld(b, {150, 15});
       },
       &NormalFace, false},
      {"re-enter held",
       [](TRibbonButton* b) {
         MoveHeld(b, {60, 15});
       },
       &PressedFace, false},
      {"release inside",
       [](TRibbonButton* b) {
         Release(b, {60, 15});
       },
       &HoverFace, true},
      {"leave", [](TRibbonButton* b) { Leave(b); }, &NormalFace, true},
  };
  for (const Step& s : steps) {
    s.Act(Button);
    ExpectFace(*s.Expected, s.Name);
    EXPECT_EQ(Clicked, s.Click) << s.Name;
  }
}

// A release outside the button ends the press without OnClick, and ButtonDown() falls back to
// false.
TEST_F(RibbonButton, ReleasingOutsideLeavesItNormalWithoutClick) {
  Enter(Button);
  Press(Button, {50, 15});
  MoveHeld(Button, {50, 60});
  Release(Button, {50, 60});
  ExpectFace(NormalFace, "released outside");
  EXPECT_FALSE(Clicked);
  EXPECT_FALSE(Button->ButtonDown());

  // Released outside without any movement reported in between.
  Enter(Button);
  Press(Button, {50, 15});
  Release(Button, {-5, 15});
  ExpectFace(NormalFace, "released outside at once");
  EXPECT_FALSE(Clicked);
}

// The right button gives the same pressed and hover faces as the left, but OnClick is not called.
TEST_F(RibbonButton, RightButtonShowsPressedButDoesNotClick) {
  Enter(Button);
  Press(Button, {50, 15}, Qt::RightButton);
  ExpectFace(PressedFace, "pressed");
  Release(Button, {50, 15}, Qt::RightButton);
  ExpectFace(HoverFace, "released");
  EXPECT_FALSE(Clicked);
}

// Picture at (3,3). The red square at inset 7 with size 10 lands on button pixels 10 to 19, so 3 +
// 16 is its last red pixel and 3 + 17 lies just beyond it.
TEST_F(RibbonButton, SmallButtonShowsPictureLeftOfCaption) {
  Button->SetPicLeft(3);
  Button->SetPicTop(3);
  Button->SetPicture(KeyedPicture(24, 24, QColor(192, 192, 192), 7, 10));
  Button->SetCaption(QStringLiteral("Verbinden"));
  const QImage img = Button->grab().toImage();
  EXPECT_EQ(QColor(img.pixel(3 + 7, 3 + 7)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(3 + 16, 3 + 16)), QColor(Qt::red));
  // The key colour is left out: the face shows through.
  EXPECT_EQ(QColor(img.pixel(4, 4)), Blend(NormalFace.Top, NormalFace.Bottom, 0.8));
  // Row 20 next to the square must equal the same row at x = 100, so no key-colour fringe is left
  // around the square.
  EXPECT_EQ(QColor(img.pixel(3 + 17, 3 + 17)), QColor(img.pixel(100, 3 + 17)));

  // Caption at TextLeft, vertically centred.
  int left = 1000, top = 1000, bottom = -1;
  // Dark pixels (grey level under 120) are searched for right of the picture, which ends at x = 3
  // + 24 = 27. Their left edge must lie within 30 to 32 (TextLeft plus glyph bearing), and their
  // vertical middle within 3 of 15, half the height of 30.
  for (int y = 1; y < 29; ++y)
    for (int x = 28; x < 119; ++x)
      if (qGray(img.pixel(x, y)) < 120) {
        left = std::min(left, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_GE(left, 30);
  EXPECT_LE(left, 32);
  EXPECT_LE(std::abs((top + bottom) / 2 - 15), 3);
}

// With AlignHorz off, the picture is centred horizontally: (101 - 37) / 2 = 32. It is placed at
// PicTop 7, and the red square starts at the picture's own (0,0).
TEST_F(RibbonButton, LargeButtonCentresPictureAboveCaption) {
  Button->setGeometry(10, 18, 101, 64);
  Button->SetAlignHorz(false);
  Button->SetPicTop(7);
  Button->SetTextTop(35);
  // The key is set to the picture's fill before the picture is loaded.
  Button->SetAlpha(QColor(239, 239, 239));
  Button->SetPicture(KeyedPicture(37, 24, QColor(239, 239, 239), 0, 10));
  Button->SetCaption(QStringLiteral("Entfernen"));
  const QImage img = Button->grab().toImage();
  const int picX = (101 - 37) / 2;
  EXPECT_EQ(QColor(img.pixel(picX, 7)), QColor(Qt::red));
  // The neighbours to the left of and above (32,7) are not red, which pins the picture's corner
  // exactly.
  EXPECT_NE(QColor(img.pixel(picX - 1, 7)), QColor(Qt::red));
  EXPECT_NE(QColor(img.pixel(picX, 6)), QColor(Qt::red));
  // (52,27) is key colour inside the picture; with the key set to that colour, the face must show
  // there instead.
  EXPECT_NE(QColor(img.pixel(picX + 20, 7 + 20)), QColor(239, 239, 239));

  // The caption is looked for in rows 33 to 62, below the picture. The middle of its dark pixels
  // must be within 2 of 50, the centre of the 101 width, and no dark pixel may start above TextTop
  // 35.
  int left = 1000, right = -1, top = 1000;
  for (int y = 33; y < 63; ++y)
    for (int x = 1; x < 100; ++x)
      if (qGray(img.pixel(x, y)) < 120) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
      }
  EXPECT_LE(std::abs((left + right) / 2 - 50), 2);
  EXPECT_GE(top, 35);
}

// The picture sits at the default (1,1), so the red square covers 8 to 17. Once red is the key,
// (11,11) must match the face at x = 100, and the silver fill at (3,3) must now be drawn as it is.
TEST_F(RibbonButton, ChangingAlphaTakesEffectAtOnce) {
  Button->SetPicture(KeyedPicture(24, 24, QColor(192, 192, 192), 7, 10));
  Button->SetAlpha(Qt::red);
  const QImage img = Button->grab().toImage();
  EXPECT_EQ(QColor(img.pixel(1 + 10, 1 + 10)), QColor(img.pixel(100, 1 + 10)));
  EXPECT_EQ(QColor(img.pixel(1 + 2, 1 + 2)), QColor(192, 192, 192));
}

// The face is drawn once and copied by later paints; a change of state or caption draws it anew.
TEST_F(RibbonButton, FaceIsDrawnAgainOnlyAfterAChange) {
  // cacheKey identifies the face image's data. An unchanged key after a second grab means the
  // stored face was copied and not painted again.
  const QImage first = Button->grab().toImage();
  const qint64 key = Button->Face().Image().cacheKey();
  EXPECT_EQ(Button->grab().toImage(), first);
  EXPECT_EQ(Button->Face().Image().cacheKey(), key) << "second paint drew the face again";
  // A change of state must replace the stored face; row 1 then reads the hover top colour.
  Enter(Button);
  const QImage hover = Button->grab().toImage();
  EXPECT_NE(Button->Face().Image().cacheKey(), key);
  EXPECT_EQ(QColor(hover.pixel(60, 1)), QColor(224, 241, 254));
  const qint64 hoverKey = Button->Face().Image().cacheKey();
  // A caption change replaces the stored face as well, even though the pointer state stays the
  // same.
  Button->SetCaption(QStringLiteral("Neu"));
  Button->grab();
  EXPECT_NE(Button->Face().Image().cacheKey(), hoverKey);
}

// ---------------------------------------------------------------- icon button

class IconButton : public ::testing::Test {
protected:
  // The 29x29 button is given a 54x54 silver picture whose red square covers picture pixels 14 to
  // 39.
  void SetUp() override {
    Host.resize(100, 50);
    Button = new TIconButton(&Host);
    Button->setGeometry(0, 0, 29, 29);
    Button->SetPicture(KeyedPicture(54, 54, QColor(192, 192, 192), 14, 26));
    Button->OnClick = [this](QObject* s) {
      EXPECT_EQ(s, Button);
      Clicked = true;
    };
    Host.show();
  }

  QWidget Host;
  TIconButton* Button = nullptr;
  bool Clicked = false;
};

TEST_F(IconButton, PictureIsStretchedIntoTheControlLessOnePixel) {
  // The scaled picture is the control size minus 2: 29 becomes 27, and after the resize below 40
  // becomes 38. This leaves one pixel of panel on each side, and the 54-pixel picture is halved.
  EXPECT_EQ(Button->IconImage().size(), QSize(27, 27));
  const QImage img = Button->grab().toImage();
  // The 54-pixel square from 14 to 39 lands at 1 + 7 ... 1 + 19.
  EXPECT_EQ(QColor(img.pixel(14, 14)), QColor(Qt::red));
  EXPECT_EQ(QColor(img.pixel(9, 9)), QColor(Qt::red));
  // The key colour is transparent: the panel colour shows.
  Button->SetColor(QColor(228, 228, 228));
  EXPECT_EQ(PixelAt(Button, 3, 3), QColor(228, 228, 228));
  // (0,0) lies in the one-pixel margin outside the icon, so it always shows the panel colour.
  EXPECT_EQ(PixelAt(Button, 0, 0), QColor(228, 228, 228));

  Button->resize(40, 40);
  EXPECT_EQ(Button->IconImage().size(), QSize(38, 38));
  // A fully red 27x27 picture is enlarged to 38x38, so red must reach from pixel 1 to pixel 38.
  Button->SetPicture(KeyedPicture(27, 27, QColor(192, 192, 192), 0, 27));
  EXPECT_EQ(PixelAt(Button, 1, 1), QColor(Qt::red));
  EXPECT_EQ(PixelAt(Button, 38, 38), QColor(Qt::red));
}

// The panel colour follows the state: 228 grey at rest, (210,237,251) under the pointer, and
// (194,231,250) while pressed. The bevel is lowered only while pressed, and Click is cumulative as
// in the ribbon steps.
TEST_F(IconButton, ColourFollowsPointerAndButton) {
  Button->SetColor(QColor(228, 228, 228));
  const QColor before(228, 228, 228);
  const QColor hover(210, 237, 251);
  const QColor pressed(194, 231, 250);
  struct Step {
    const char* Name;
    std::function<void(TIconButton*)> Act;
    QColor Expected;
    bool Lowered;
    bool Click;
  };
  const Step clickCycle[] = {
      {"enter", [](TIconButton* b) { Enter(b); }, hover, false, false},
      {"press",
       [](TIconButton* b) {
         Press(b, {10, 10});
       },
       pressed, true, false},
      {"release",
       [](TIconButton* b) {
         Release(b, {10, 10});
       },
       hover, false, true},
      {"leave", [](TIconButton* b) { Leave(b); }, before, false, true},
  };
  for (const Step& s : clickCycle) {
    s.Act(Button);
    EXPECT_EQ(Button->Color(), s.Expected) << s.Name;
    EXPECT_EQ(PixelAt(Button, 2, 2), s.Expected) << s.Name;
    EXPECT_EQ(Button->BevelLowered(), s.Lowered) << s.Name;
    EXPECT_EQ(Clicked, s.Click) << s.Name;
  }
  // The far corner (28,28) is back to the rest colour after leaving.
  EXPECT_EQ(PixelAt(Button, 28, 28), before);

  // Cleared for the second run, which must not click at all.
  Clicked = false;
  // Leaving while held shows the rest colour but keeps the bevel lowered until the release. The
  // release outside then raises the bevel without a click.
  const Step leftWhilePressed[] = {
      {"enter", [](TIconButton* b) { Enter(b); }, hover, false, false},
      {"press",
       [](TIconButton* b) {
         Press(b, {10, 10});
       },
       pressed, true, false},
      {"leave held",
       [](TIconButton* b) {
         MoveHeld(b, {60, 10});
       },
       before, true, false},
      {"release outside",
       [](TIconButton* b) {
         Release(b, {60, 10});
       },
       before, false, false},
  };
  for (const Step& s : leftWhilePressed) {
    s.Act(Button);
    EXPECT_EQ(Button->Color(), s.Expected) << s.Name;
    EXPECT_EQ(Button->BevelLowered(), s.Lowered) << s.Name;
    EXPECT_EQ(Clicked, s.Click) << s.Name;
  }
}

// While pressed, the top and left edges are drawn grey 160 and the bottom and right edges white.
// The final release leaves the button not held.
TEST_F(IconButton, LoweredBevelWhilePressed) {
  Enter(Button);
  Press(Button, {10, 10});
  const QImage img = Button->grab().toImage();
  EXPECT_EQ(QColor(img.pixel(10, 0)), QColor(160, 160, 160));
  EXPECT_EQ(QColor(img.pixel(0, 10)), QColor(160, 160, 160));
  EXPECT_EQ(QColor(img.pixel(10, 28)), QColor(Qt::white));
  EXPECT_EQ(QColor(img.pixel(28, 10)), QColor(Qt::white));
  Release(Button, {10, 10});
}

} // namespace
