// The bar graph: lit and dark segments and their glows in pixels, the cached all-dark face with
// the level drawn over it, caption line and marks, dragging and sending, modes and its record.
#include "InstrumentFixture.h"

#include "document/uSheet.h"
#include "instruments/uPXBargraph.h"
#include "protocol/uCompile.h"

#include <QPainter>
#include <QTest>

#include <limits>
#include <sstream>

namespace {

// Quiet NaN, fed in as a value; the boundary cases expect it to light no segment, like a negative
// value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Exact colours that the pixel checks compare grabbed pixels against; segment interiors must come
// out as these unblended colours for the equality checks to hold.
const QColor Light = ColorToQColor(0x000080FF), Dark = ColorToQColor(0x00E9E9E9),
             Bg = ColorToQColor(0x00707070);

/// Lengths of the runs of colour c along the bar's middle line (top down, or left to right).
std::vector<int> Runs(const QImage& img, bool vertical, const QColor& c) {
  // Walks the middle column (vertical) or middle row and opens a new run each time colour c starts
  // after a pixel of another colour. Each entry is one run's length, so the vector's size is the
  // number of separate segments in that colour. For example, pixels c,c,x,c give {2, 1}. A colour
  // that never appears gives an empty vector.
  std::vector<int> runs;
  const int length = vertical ? img.height() : img.width();
  bool in = false;
  for (int i = 0; i < length; ++i) {
    const QColor p =
        vertical ? img.pixelColor(img.width() / 2, i) : img.pixelColor(i, img.height() / 2);
    if (p == c) {
      if (!in) runs.push_back(0);
      ++runs.back();
    }
    in = p == c;
  }
  return runs;
}

QImage Shot(QWidget* w) {
  return w->grab().toImage();
}

} // namespace

class BargraphTest : public InstrumentTest {
protected:
  // Vertical is the default, so only the horizontal case calls SetOrientation; the vertical tests
  // therefore exercise the element as it is first added.
  TPXBargraph* Make(int orientation = orVert) {
    auto* b = Add<TPXBargraph>();
    if (orientation == orHorz) b->SetOrientation(orHorz);
    return b;
  }
  // Every value change in these tests goes through RedisplayAfter before the control is grabbed or
  // its lit count is read.
  static void Show(TPXBargraph* b, double v) {
    b->RedisplayAfter([&] { b->SetValue(v); });
  }
};

TEST_F(BargraphTest, NewBarGraphIsVerticalWithTheLowerHalfLit) {
  auto* b = Make();
  // A new element is 50 by 100 with the control inset by 6 on each side, which gives the 38 by 88
  // control checked below.
  EXPECT_EQ(b->size(), QSize(50, 100));
  EXPECT_EQ(b->GetBackColor(), 0x00A6A6A6);
  EXPECT_EQ(b->Mode, mdInOut);
  EXPECT_EQ(b->Orientation, orVert);
  EXPECT_EQ(b->Control->geometry(), QRect(6, 6, 38, 88));
  EXPECT_FALSE(b->NameLabel->isVisible());
  EXPECT_FALSE(b->MinMarkLabel->isVisible());
  const QImage img = Shot(b->Control);
  // Room 88 - 10 - 9 * 2 = 60: ten segments of 6, the dark ones above the lit ones.
  EXPECT_EQ(Runs(img, true, Dark), std::vector<int>(5, 6));
  EXPECT_EQ(Runs(img, true, Light), std::vector<int>(5, 6));
  EXPECT_EQ(b->Control->SegmentSize, 6);
  // The first and last rows stay background, so no segment touches the control's ends.
  EXPECT_EQ(img.pixelColor(19, 0), Bg);
  EXPECT_EQ(img.pixelColor(19, 87), Bg);
}

// Leftover pixels after the even split go one each to the segments drawn first. With 91 pixels, 63
// / 10 is 6 with remainder 3, so three segments are 7 long.
TEST_F(BargraphTest, ExtraPixelsGoToTheFirstSegments) {
  struct TCase {
    int Orientation, Length;
    double Value;
    std::vector<int> Dark, Lit; // segment lengths in drawing order along the middle line
  };
  const TCase cases[] = {
      // 91 high: room 63, the three topmost segments are 7 long, whichever block they are in
      {orVert, 91, 50, {7, 7, 7, 6, 6}, {6, 6, 6, 6, 6}},
      {orVert, 91, 90, {7}, {7, 7, 6, 6, 6, 6, 6, 6, 6}},
      // horizontal 91 wide: the leftmost three are 7 long, and the bar fills from the left
      {orHorz, 91, 20, {7, 6, 6, 6, 6, 6, 6, 6}, {7, 7}},
  };
  for (const auto& c : cases) {
    auto* b = Make(c.Orientation);
    const bool v = c.Orientation == orVert;
    // Adding 12 (6 on each side) makes the control's length along the bar exactly c.Length.
    b->resize(v ? QSize(50, c.Length + 12) : QSize(c.Length + 12, 50));
    Show(b, c.Value);
    const QImage img = Shot(b->Control);
    EXPECT_EQ(Runs(img, v, Dark), c.Dark) << c.Value;
    EXPECT_EQ(Runs(img, v, Light), c.Lit) << c.Value;
  }
}

TEST_F(BargraphTest, LitSegmentsAtTheBoundaries) {
  struct TCase {
    double Value; // over 0 .. 100
    int Lit;
  };
  // These expectations fit value / 10 rounded half to even: 25 gives 2, 35 gives 4, 15 gives 2, 5
  // gives 0, 95 gives 10, 85 gives 8, and 14.9 gives 1. Values above 100 clamp to 10; negative and
  // NaN values give 0.
  const TCase cases[] = {{25, 2},   {35, 4}, {5, 0},   {15, 2}, {14.9, 1}, {100, 10},
                         {180, 10}, {-3, 0}, {NaN, 0}, {0, 0},  {95, 10},  {85, 8}};
  for (int orientation : {orVert, orHorz}) {
    auto* b = Make(orientation);
    for (const auto& c : cases) {
      // Going to 50 first makes every case a change of value, even when two cases in a row would
      // light the same count.
      Show(b, 50);
      Show(b, c.Value);
      EXPECT_EQ(b->Control->LitSegments(), c.Lit) << c.Value;
      const QImage img = Shot(b->Control);
      // The gaps between segments are not Light, so each lit segment is its own run and the run
      // count equals the lit count.
      EXPECT_EQ(Runs(img, orientation == orVert, Light).size(), static_cast<size_t>(c.Lit))
          << c.Value << " " << orientation;
    }
    // A text leaves the bar where it is.
    Show(b, 35);
    b->RedisplayAfter([&] { b->SetText("aus"); });
    EXPECT_EQ(b->Control->LitSegments(), 4);
  }
}

TEST_F(BargraphTest, GlowsAroundLitAndDarkSegments) {
  struct TCase {
    bool EffectA, EffectB;
  };
  for (const TCase& c :
       {TCase{true, false}, TCase{false, false}, TCase{true, true}, TCase{false, true}}) {
    auto* b = Make();
    // EffectA switches the glow around lit segments and EffectB the glow around dark ones; the
    // four cases cover every combination.
    b->SetEffectA(c.EffectA);
    b->SetEffectB(c.EffectB);
    const QImage img = Shot(b->Control); // five dark segments above five lit ones
    // x1 = 5, x2 = 33; segment 2 (dark) starts at 5 + 2 * 8 = 21, segment 7 (lit) at 61.
    const auto side = [&](bool glow, const QColor& c50, int y) {
      // The glow is a 50% blend one pixel outside the segment (columns 4 and 33) and a 20% blend
      // two pixels out (columns 3 and 34); column 2 is plain background.
      EXPECT_EQ(img.pixelColor(4, y), glow ? BlendColor(c50, Bg, 0.5) : Bg) << y;
      EXPECT_EQ(img.pixelColor(33, y), glow ? BlendColor(c50, Bg, 0.5) : Bg) << y;
      EXPECT_EQ(img.pixelColor(3, y), glow ? BlendColor(c50, Bg, 0.2) : Bg) << y;
      EXPECT_EQ(img.pixelColor(34, y), glow ? BlendColor(c50, Bg, 0.2) : Bg) << y;
      EXPECT_EQ(img.pixelColor(2, y), Bg) << y;
    };
    // Row 23 lies inside dark segment 2 (21..26), and row 63 inside lit segment 7 (61..66).
    side(c.EffectB, Dark, 23);
    side(c.EffectA, Light, 63);
    EXPECT_EQ(img.pixelColor(5, 63), Light);
    // The end cap below the lit block mixes with the plain background: 88 - 5 = 83.
    EXPECT_EQ(img.pixelColor(10, 83), c.EffectA ? BlendColor(Light, Bg, 0.5) : Bg);
    // One row further below the cap the glow falls to 20%; the diagonal corner at column 4 also
    // gets 20%.
    EXPECT_EQ(img.pixelColor(10, 84), c.EffectA ? BlendColor(Light, Bg, 0.2) : Bg);
    EXPECT_EQ(img.pixelColor(4, 83), c.EffectA ? BlendColor(Light, Bg, 0.2) : Bg);
    // The start cap above the dark block, two rows above the bar's top at 5.
    EXPECT_EQ(img.pixelColor(10, 4),
              c.EffectB ? BlendColor(Dark, BlendColor(Dark, Bg, 0.5), 0.5) : Bg)
        << "the first segment's glow mixes over the cap";
    // Row 3 is two rows above the bar's top and gets only the faint 20% of the dark cap.
    EXPECT_EQ(img.pixelColor(10, 3), c.EffectB ? BlendColor(Dark, Bg, 0.2) : Bg);
  }
}

// Checks that the shown control, for every lit count from none to all, matches a background-filled
// image with DrawBar painted over it once. The cached dark face with the level drawn on top must
// therefore leave no pixel different from a full drawing.
TEST_F(BargraphTest, TheFaceWithTheLevelOnTopIsTheWholeDrawing) {
  struct TCase {
    int Orientation, StepQty, Clearance;
    bool EffectA, EffectB;
    QSize Control;
  };
  const TCase cases[] = {
      {orVert, 10, 2, true, false, {38, 88}}, {orVert, 10, 2, true, true, {38, 91}},
      {orVert, 7, 0, true, true, {30, 80}},   {orVert, 8, 1, true, true, {30, 80}},
      {orVert, 6, 3, true, true, {30, 100}},  {orVert, 12, 4, false, true, {30, 120}},
      {orVert, 30, 1, true, true, {30, 70}},  {orHorz, 10, 2, true, true, {91, 38}},
      {orHorz, 7, 0, true, true, {80, 30}},   {orHorz, 8, 1, true, true, {80, 30}},
      {orHorz, 6, 3, true, false, {100, 30}}, {orHorz, 30, 1, true, true, {70, 30}},
  };
  for (const auto& c : cases) {
    auto* b = Make(c.Orientation);
    b->SetStepQty(c.StepQty);
    b->SetStepClearance(c.Clearance);
    b->SetEffectA(c.EffectA);
    b->SetEffectB(c.EffectB);
    // The element is 12 larger than the control in each direction, so the ASSERT confirms the
    // control got exactly the size under test.
    b->resize(c.Control + QSize(12, 12));
    ASSERT_EQ(b->Control->size(), c.Control);
    for (int lit = 0; lit <= c.StepQty; ++lit) {
      // lit / StepQty lands exactly on a segment boundary, and the ASSERT confirms it lights
      // exactly lit segments before the pixels are compared.
      b->Control->SetInFraction(static_cast<double>(lit) / c.StepQty);
      ASSERT_EQ(b->Control->LitSegments(), lit);
      QImage whole(c.Control, QImage::Format_ARGB32_Premultiplied);
      whole.fill(Bg);
      {
        QPainter p(&whole);
        b->Control->DrawBar(p, lit, 0, 1000);
      }
      // Converted to the reference image's format, so QImage equality compares pixels rather than
      // failing on a format mismatch.
      const QImage shown = Shot(b->Control).convertToFormat(whole.format());
      ASSERT_EQ(shown, whole) << "lit " << lit << " of " << c.StepQty << ", clearance "
                              << c.Clearance << ", orientation " << c.Orientation;
    }
  }
}

TEST_F(BargraphTest, CaptionLineGrowsTheElement) {
  struct TCase {
    bool Name, Source;
    const char* Text;
  };
  // A source shown without its name still gets the leading " =" text, and with both switched on
  // they share the one label.
  const TCase cases[] = {{true, false, "Pegel"},
                         {false, true, " =#5"},
                         {true, true, "Pegel =#5"},
                         {false, false, nullptr}};
  auto* b = Make();
  b->SetDenom("Pegel");
  b->SetSource("#5");
  const int h = LineHeight(b->NameLabel->font());
  for (const auto& c : cases) {
    b->SetShowName(c.Name);
    b->SetShowSource(c.Source);
    EXPECT_EQ(b->height(), 100 + (c.Text ? h : 0)) << "one line, whichever shows it";
    EXPECT_EQ(b->NameLabel->isVisible(), c.Text != nullptr);
    EXPECT_EQ(b->CaptionHeight, c.Text ? h : 0);
    if (!c.Text) continue;
    EXPECT_EQ(b->NameLabel->text().toStdString(), c.Text);
    // The caption sits at x 12 with a 6-pixel right margin. The control moves down by the caption
    // height plus 5 and shrinks by the same amount, keeping its bottom margin at 6.
    EXPECT_EQ(b->NameLabel->geometry(), QRect(12, 9, 50 - 12 - 6, h));
    EXPECT_EQ(b->Control->geometry(), QRect(6, 6 + h + 5, 38, 100 + h - (6 + h + 5) - 6));
  }
  b->SetShowName(false);
  // Setting the same value again must not grow or shrink the element a second time.
  b->SetShowName(false); // unchanged: nothing happens
  EXPECT_EQ(b->height(), 100);
}

TEST_F(BargraphTest, MarksBesideAndBelowTheBar) {
  struct TCase {
    int Orientation;
    QSize Size; // after the marks are switched on
    double Min, Max;
    bool Unit;
    const char *MinText, *MaxText;
    bool MaxShown;
  };
  const TCase cases[] = {
      {orVert, {0, 0}, 0, 100, false, "0", "100", true},
      {orVert, {0, 0}, -2.5, 10, true, "-2,5V", "10V", true},
      {orVert, {60, 30}, 0, 100, false, "0", "100", false}, // too low for both
      {orHorz, {0, 0}, 0, 100, true, "0V", "100V", true},
      {orHorz, {40, 60}, 0, 100, true, "0V", "100V", false}, // too narrow for both
  };
  for (const auto& c : cases) {
    auto* b = Make(c.Orientation);
    b->SetUnitText("V");
    b->SetShowUnit(c.Unit);
    b->SetMinScale(c.Min);
    b->SetMaxScale(c.Max);
    const QSize before = b->size();
    b->SetShowMarks(true);
    // The mark room is the wider of the two labels plus 6. A vertical bar widens the element by
    // that room; a horizontal bar deepens it by one line instead.
    const int mw = std::max(b->MinMarkLabel->width(), b->MaxMarkLabel->width()) + 6;
    const int mh = LineHeight(b->MinMarkLabel->font());
    EXPECT_EQ(b->MarkLabelWidth, mw);
    EXPECT_EQ(b->MarkLabelHeight, mh);
    if (c.Orientation == orVert)
      EXPECT_EQ(b->size(), before + QSize(mw, 0));
    else
      EXPECT_EQ(b->size(), before + QSize(0, mh));
    // Only the cases with a size resize after the marks are on; those sizes are too short or too
    // narrow for the max label, which is then hidden while the min label stays.
    if (!c.Size.isEmpty()) b->resize(c.Size);
    // The expected texts are in the test's own decimal form and go through NormalizeDecimal before
    // the comparison.
    EXPECT_EQ(b->MinMarkLabel->text().toStdString(), NormalizeDecimal(c.MinText));
    EXPECT_EQ(b->MaxMarkLabel->text().toStdString(), NormalizeDecimal(c.MaxText));
    EXPECT_TRUE(b->MinMarkLabel->isVisible());
    EXPECT_EQ(b->MaxMarkLabel->isVisible(), c.MaxShown) << c.Size.width();
    const QRect g = b->Control->geometry();
    const int W = b->width(), H = b->height();
    if (c.Orientation == orVert) {
      EXPECT_EQ(g.width(), W - 12 - mw);
      // Vertical marks sit 8 to the right of the control. The min label's bottom lines up near the
      // bar's lower end and the max label's top near the bar's upper end (6 + 5 - 4 = 7).
      EXPECT_EQ(b->MinMarkLabel->pos(), QPoint(g.width() + 8, H - 6 - 5 - mh + 4));
      EXPECT_EQ(b->MaxMarkLabel->pos(), QPoint(g.width() + 8, 6 + 5 - 4));
    } else {
      EXPECT_EQ(g.height(), H - 12 - mh);
      // Horizontal marks sit just under the control: the min label is left-aligned at x 11, and
      // the max label is right-aligned to end at W - 11.
      EXPECT_EQ(b->MinMarkLabel->pos(), QPoint(5 + 6, g.bottom() + 1));
      EXPECT_EQ(b->MaxMarkLabel->pos(),
                QPoint(W - 6 - 5 - b->MaxMarkLabel->width(), g.bottom() + 1));
    }
    b->SetShowMarks(false);
    EXPECT_FALSE(b->MinMarkLabel->isVisible());
    EXPECT_FALSE(b->MaxMarkLabel->isVisible());
  }
}

TEST_F(BargraphTest, DraggingSendsTheLevelOnRelease) {
  struct TCase {
    int Mode, Orientation;
    double At;       // fraction along the bar at the release
    int Across;      // 0: on the bar; else this far beyond the control across the bar
    const char* Msg; // nullptr: nothing sent
    int Lit;         // segments lit afterwards
  };
  const TCase cases[] = {
      {mdInOut, orVert, 0.7, 0, "[3]#3F70;", 7},
      {mdOut, orVert, 0.66, 0, "[3]#3F70;", 7},
      {mdOut, orVert, 0.04, 0, "[3]#3F0;", 0},
      {mdOut, orVert, 1.05, 0, "[3]#3F100;", 10}, // above the top, within the width
      {mdOut, orVert, 0.7, -2, nullptr, 2},       // beside: back to the value
      {mdOut, orVert, 0.7, 2, nullptr, 2},
      {mdIn, orVert, 0.7, 0, nullptr, 2}, // mode "in": the mouse does nothing
      {mdInOut, orHorz, 0.33, 0, "[3]#3F30;", 3},
      {mdInOut, orHorz, 0.33, 2, nullptr, 2}, // below: cancelled
  };
  for (const auto& c : cases) {
    auto* b = Make(c.Orientation);
    b->SetOutSource("#3");
    CompileAll();
    Connect();
    Show(b, 20);
    b->SetMode(c.Mode);
    Ports.Sent.clear();
    TBargraph* bar = b->Control;
    const bool v = c.Orientation == orVert;
    const int L = v ? bar->width() : bar->height();
    // BarStart and BarEnd are read just below, so they are brought up to date first.
    bar->UpdateBarEnds();
    const int length = bar->BarEnd - bar->BarStart;
    // Converts a fraction of the bar into a pixel along it. Vertical bars count up from BarEnd and
    // horizontal bars count right from BarStart, so 0.7 of a vertical bar sits 0.7 * length above
    // the lower end.
    const auto alongAt = [&](double f) {
      return v ? bar->BarEnd - static_cast<int>(f * length)
               : bar->BarStart + static_cast<int>(f * length);
    };
    // A negative Across puts the release that far before the control across the bar, a positive
    // one puts it that far beyond the far side, and 0 puts it on the bar's middle line.
    const int across = c.Across < 0 ? c.Across : c.Across > 0 ? L + c.Across : L / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, TGraphControl::ScalePoint(v, alongAt(0.5), L / 2));
    if (c.Mode != mdIn) {
      EXPECT_EQ(bar->LitSegments(), 5) << "the bar jumps to the press";
    }
    // Pressing only moves the bar; nothing is sent until the release.
    EXPECT_TRUE(Ports.Messages().empty());
    const QPoint release = TGraphControl::ScalePoint(v, alongAt(c.At), across);
    QTest::mouseMove(bar, release);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, release);
    const std::vector<std::string> expected =
        c.Msg ? std::vector<std::string>{c.Msg} : std::vector<std::string>{};
    // A release on the bar sends the level as whole segments: 0.66 sends 70, 0.04 sends 0, and
    // 1.05 is clamped to 100. A release off the bar sends nothing and returns the bar to the value
    // of 20, so 2 segments are lit.
    EXPECT_EQ(Ports.Messages(), expected) << c.At << " " << c.Across;
    EXPECT_EQ(bar->LitSegments(), c.Lit) << c.At << " " << c.Across;
    EXPECT_FALSE(bar->Dragging);
    // Holds in the cancelled cases too, where the shown value stays 20.
    EXPECT_DOUBLE_EQ(b->ShownValue, c.Lit * 10.0) << "a sent level becomes the bar graph's value";
    EXPECT_EQ(b->OutElement->Value, 0) << "the output side keeps no value";
  }
}

TEST_F(BargraphTest, SendingOutcomesAndModes) {
  auto* b = Make();
  b->SetOutSource("#3");
  CompileAll();
  // Closed link: nothing sent, the level still becomes the value.
  EXPECT_EQ(b->BarOut(0.4), soNotConnected);
  EXPECT_EQ(b->Value, 40);
  EXPECT_FALSE(b->Dirty);
  Connect();
  b->SetOutSource("#3+1");
  CompileAll();
  // An out source of "#3+1" makes BarOut report soInvalid and send nothing.
  EXPECT_EQ(b->BarOut(0.4), soInvalid);
  EXPECT_TRUE(Ports.Messages().empty());
  // Mode "out" ignores what arrives; the other modes show it.
  b->SetSource("#5");
  b->SetMode(mdOut);
  CompileAll();
  Decode("#5F90;");
  Terminal->RefreshTick();
  // In mode "out" an arriving value leaves Dirty false and the value at 40.
  EXPECT_FALSE(b->Dirty);
  EXPECT_EQ(b->Value, 40);
  b->SetMode(mdIn);
  Decode("#5F90;");
  Terminal->RefreshTick();
  // In mode "in" the decoded 90 lights 9 of the 10 segments, and ResetValue then clears them all.
  EXPECT_EQ(b->Control->LitSegments(), 9);
  b->ResetValue();
  EXPECT_EQ(b->Control->LitSegments(), 0);
}

TEST_F(BargraphTest, OrientationTurnsTheBarAndKeepsItsLength) {
  auto* b = Make();
  b->SetShowMarks(true);
  // The marks' numbers take mw x mh pixels in the test font.
  const int mw = 29, mh = 14;
  ASSERT_EQ(b->MarkWidth, mw);
  ASSERT_EQ(b->MarkLabelHeight, mh);
  EXPECT_EQ(b->Control->size(), QSize(38, 88));
  b->SetOrientation(orHorz);
  // Turning the bar keeps its 88-pixel length along the new direction. The mark column on the
  // right is replaced by a mark row below, one line high.
  EXPECT_EQ(b->size(), QSize(12 + 88, 12 + 38 + mh));
  EXPECT_EQ(b->Control->size(), QSize(88, 38));
  // Turning to the orientation it already has leaves the size as it is.
  b->SetOrientation(orHorz);
  EXPECT_EQ(b->size(), QSize(12 + 88, 12 + 38 + mh));
  b->SetOrientation(orVert);
  EXPECT_EQ(b->size(), QSize(12 + 38 + mw, 12 + 88));
  EXPECT_EQ(b->Control->size(), QSize(38, 88));
}

TEST_F(BargraphTest, RecordRoundTripsEveryKey) {
  auto* b = Make();
  b->SetDenom("Pegel");
  b->SetSource("#5*2");
  b->SetOutSource("#7");
  b->SetUnitText("cm");
  b->SetShowName(true);
  b->SetShowSource(true);
  b->SetShowUnit(true);
  b->SetMode(mdOut);
  b->SetOrientation(orHorz);
  b->SetShowMarks(true);
  b->SetLeft(30);
  b->SetTop(40);
  b->SetWidth(160);
  b->SetHeight(70);
  b->SetMinScale(-5);
  b->SetMaxScale(7.5);
  b->SetStepQty(12);
  b->SetStepClearance(3);
  b->SetClearanceX(4);
  b->SetClearanceY(6);
  b->SetEffectA(false);
  b->SetEffectB(true);
  b->SetBackColor(0x00102030);
  b->SetScaleBckGndColor(0x00203040);
  b->SetLightColor(0x00304050);
  b->SetDarkColor(0x00405060);
  b->SetFrameColor(0x00506070);
  b->SetFrameWidth(3);
  const std::string text = SaveText("bar.pexa");
  // Reads from the element's header line, skips it, and collects each following line's first word.
  // It stops at an empty line or one starting with P.
  std::istringstream lines(text.substr(text.find("PXBarGraph")));
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> keys;
  while (std::getline(lines, line) && !line.empty() && line[0] != 'P')
    keys.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(keys, (std::vector<std::string>{"denom",         "inSource",    "outSource",
                                            "unit",          "showName",    "showSource",
                                            "showUnit",      "mode",        "orientation",
                                            "showMarks",     "position",    "size",
                                            "minScale",      "maxScale",    "stepQty",
                                            "stepClearance", "clearance",   "effectA",
                                            "effectB",       "bckGndColor", "scaleBckGndColor",
                                            "lightColor",    "darkColor",   "frameColor",
                                            "framewidth"}));
  // The two clearances are stored together on one "clearance" line.
  EXPECT_NE(text.find("clearance x=4 y=6"), std::string::npos);
  SaveAndReopen("bar.pexa");
  TPXBargraph* r = nullptr;
  for (TPXElement* e : CurrentSheet->Elements)
    if (!r) r = dynamic_cast<TPXBargraph*>(e);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->geometry(), QRect(30, 40, 160, 70)) << "the stored size stands";
  EXPECT_EQ(r->RuleText, "#5*2");
  EXPECT_EQ(r->OutSource(), "#7");
  EXPECT_EQ(r->Mode, mdOut);
  EXPECT_EQ(r->Orientation, orHorz);
  EXPECT_TRUE(r->ShowMarks && r->ShowName && r->ShowSource && r->ShowUnit);
  EXPECT_EQ(r->StepQty(), 12);
  EXPECT_EQ(r->ClearanceY(), 6);
  EXPECT_TRUE(r->EffectB());
  EXPECT_FALSE(r->EffectA());
  EXPECT_EQ(r->DarkColor(), 0x00405060);
  // Saving the reopened sheet must reproduce the first save's text exactly.
  EXPECT_EQ(SaveText("bar2.pexa"), text);
  auto* copy = As<TPXBargraph>(r->Duplicate()->AsObject());
  // The duplicate starts at the origin but keeps the size, the control layout and the colours.
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  EXPECT_EQ(copy->size(), r->size());
  EXPECT_EQ(copy->Control->geometry(), r->Control->geometry());
  EXPECT_EQ(copy->LightColor(), 0x00304050);
}
