// The analog display and slider: its pixels (ticks, needle, knob), caption and read-out texts,
// layout figures, scale numbers, the slider's sending, the page by mode and its record.
#include "InstrumentFixture.h"

#include "document/uSheet.h"
#include "instruments/uPXAnalogDisp.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"
#include "widgets/uElidingLabel.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Non-finite values. The needle cases expect NaN and infinity to land at a scale end.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

const QColor White(255, 255, 255), Black(0, 0, 0), Red(255, 0, 0);

/// The runs of pixels of one colour along a row (horizontal scale) or column (vertical) of an
/// image at across, as (first, length).
std::vector<std::pair<int, int>> Runs(const QImage& img, bool vertical, int across,
                                      const QColor& c) {
  std::vector<std::pair<int, int>> runs;
  const int length = vertical ? img.height() : img.width();
  for (int i = 0; i < length; ++i) {
    const QColor p = vertical ? img.pixelColor(across, i) : img.pixelColor(i, across);
    if (p != c) continue;
    // A match right after the last run lengthens it; otherwise a new run starts. Matches at 3, 4,
    // 5 and 9 give {3,3} and {9,1}.
    if (!runs.empty() && runs.back().first + runs.back().second == i)
      ++runs.back().second;
    else
      runs.push_back({i, 1});
  }
  return runs;
}

// Takes the widget's rendering as an image so that single pixels can be compared.
QImage Shot(QWidget* w) {
  return w->grab().toImage();
}

} // namespace

class AnalogDispTest : public InstrumentTest {
protected:
  TPXAnalogDisp* Make() { return Add<TPXAnalogDisp>(); }
  /// Shows value v as the refresh tick does.
  static void Show(TPXAnalogDisp* a, double v) {
    a->RedisplayAfter([&] { a->SetValue(v); });
  }
};

// A new display is 200 x 40 with a 6 pixel frame, leaving a 188 x 28 drawing. Its scale spans 141
// pixels.
TEST_F(AnalogDispTest, NewDisplayIsABareHorizontalScale) {
  auto* a = Make();
  EXPECT_EQ(a->size(), QSize(200, 40));
  EXPECT_EQ(a->GetBackColor(), 0x00F0F0F0);
  EXPECT_EQ(a->Control->geometry(), QRect(6, 6, 188, 28));
  EXPECT_EQ(a->Control->ScaleStart, 23); // 188 div 8
  EXPECT_EQ(a->Control->ScaleEnd, 164);  // 188 * 7 div 8
  EXPECT_EQ(a->ScaleLabels.size(), 5u);
  for (QLabel* l : {a->InCaptionLabel, a->OutCaptionLabel, a->InValueLabel, a->OutValueLabel})
    EXPECT_FALSE(l->isVisible());
  EXPECT_EQ(a->OutElement->RuleKind, rkOutput);
  EXPECT_TRUE(a->TimedRefresh);
  // Major ticks 3 wide at 23, 58, 93, 128, 164; minor ticks 2 wide 7, 14, 21, 28 after each.
  const QImage img = Shot(a->Control);
  // The first major tick lies beneath the needle at the start.
  const std::vector<std::pair<int, int>> majors = {{57, 3}, {92, 3}, {127, 3}, {163, 3}};
  EXPECT_EQ(Runs(img, false, 5, Black), majors) << "only the major ticks reach 4 .. L-5";
  // Row 14 crosses every tick: four visible majors plus four minors after each of the majors at
  // 23, 58, 93 and 128 make 20 runs.
  const auto all = Runs(img, false, 14, Black);
  ASSERT_EQ(all.size(), 20u) << "the first major tick lies under the needle";
  EXPECT_EQ(all[0], (std::pair<int, int>{29, 2})); // 23 + 7, two wide, the extra pixel before
  EXPECT_EQ(all[3], (std::pair<int, int>{50, 2})); // 23 + 28
  // In the 28 pixel height, major ticks cover rows 4 to 23 and minor ticks rows 6 to 21.
  EXPECT_EQ(img.pixelColor(60, 3), White) << "major ticks start at 4";
  EXPECT_EQ(img.pixelColor(58, 4), Black);
  EXPECT_EQ(img.pixelColor(58, 23), Black) << "and end at L - 5";
  EXPECT_EQ(img.pixelColor(58, 24), White);
  EXPECT_EQ(img.pixelColor(30, 5), White) << "minor ticks start at 6";
  EXPECT_EQ(img.pixelColor(30, 6), Black);
  EXPECT_EQ(img.pixelColor(30, 21), Black);
  EXPECT_EQ(img.pixelColor(30, 22), White);
}

TEST_F(AnalogDispTest, TickCountsFollowSpacingAndSubspacing) {
  struct TCase {
    int Spacing, Subspacing;
    double Thickness, SubThickness;
    int MajorWidth, MinorWidth;
  };
  const TCase cases[] = {
      {4, 5, 3.0, 2.0, 3, 2},
      {10, 1, 2.5, 1.0, 2, 1},
      {2, 10, 4.5, 0.5, 4, 1},
      {1, 2, 1.5, 3.5, 2, 4},
  };
  for (const auto& c : cases) {
    auto* a = Make();
    a->resize(400, 40);
    a->SetMode(mdOut); // the knob at the start; nothing over the ticks further on
    a->SetSpacing(c.Spacing);
    a->SetSubspacing(c.Subspacing);
    a->SetThickness(c.Thickness);
    a->SetSubThickness(c.SubThickness);
    const QImage img = Shot(a->Control);
    // Runs starting under the knob at the scale start are dropped, so the tick at ScaleStart does
    // not count.
    const int start = a->Control->ScaleStart + 5; // beyond the knob
    auto majors = Runs(img, false, 5, Black), all = Runs(img, false, 14, Black);
    const auto beyondKnob = [&](std::vector<std::pair<int, int>>& runs) {
      runs.erase(
          std::remove_if(runs.begin(), runs.end(), [&](const auto& r) { return r.first < start; }),
          runs.end());
    };
    beyondKnob(majors);
    beyondKnob(all);
    ASSERT_EQ(majors.size(), static_cast<size_t>(c.Spacing)) << c.Spacing;
    EXPECT_EQ(all.size(), static_cast<size_t>(c.Spacing * c.Subspacing)) << c.Spacing;
    EXPECT_EQ(majors.back().second, c.MajorWidth);
    // The last major centres on ScaleEnd: a width of 3 or 2 starts one pixel before it, a width of
    // 4 two before.
    EXPECT_EQ(majors.back().first, a->Control->ScaleEnd - c.MajorWidth / 2);
    // With Subspacing 1 there are no minor ticks, and the first run would be a major.
    if (c.Subspacing > 1) {
      EXPECT_EQ(all.front().second, c.MinorWidth) << c.Spacing << " " << c.Subspacing;
    }
  }
}

// Needle widths per thickness: 3 gives 5 pixels, 1 and 0.4 give 3, 5.5 gives 9. Values beyond the
// scale and NaN stay at its ends: 180 at 164, -7 and NaN at 23, infinity at the top of a vertical
// scale. 50 maps to 23 + 70 = 93 across and 164 - 70 = 94 upwards, because 70.5 rounds to even.
TEST_F(AnalogDispTest, NeedleAtItsValueWithAWidthFromThickness) {
  struct TCase {
    int Orientation;
    double Value, Thickness;
    int At, HalfWidth; // along the control; needle 2 * HalfWidth + 1 wide
  };
  // Horizontal 188 x 28: scale 23 .. 164 (span 141). Vertical 28 x 188: 164 at the bottom.
  const TCase cases[] = {
      {orHorz, 0, 3, 23, 2},    {orHorz, 50, 3, 93, 2},   {orHorz, 100, 3, 164, 2},
      {orHorz, 180, 3, 164, 2}, {orHorz, -7, 3, 23, 2},   {orHorz, NaN, 3, 23, 2},
      {orHorz, 50, 1, 93, 1},   {orHorz, 50, 5.5, 93, 4}, {orHorz, 50, 0.4, 93, 1},
      {orVert, 0, 3, 164, 2},   {orVert, 50, 3, 94, 2},   {orVert, 100, 3, 23, 2},
      {orVert, Inf, 3, 23, 2},
  };
  for (const auto& c : cases) {
    auto* a = Make();
    // 40 x 200 less the frame gives a 28 x 188 drawing, the horizontal one turned.
    if (c.Orientation == orVert) {
      a->SetOrientation(orVert);
      a->resize(40, 200);
    }
    a->SetThickness(c.Thickness);
    Show(a, c.Value);
    const bool v = c.Orientation == orVert;
    const QImage img = Shot(a->Control);
    // L is the drawing's extent across the scale: its height when horizontal, its width when
    // vertical.
    const int L = v ? img.width() : img.height();
    // The full lines beside the centre: one red run on the outer row, broken by the centre.
    const auto outer = Runs(img, v, 0, Red);
    ASSERT_EQ(outer.size(), 1u) << c.Value;
    EXPECT_EQ(outer[0], (std::pair<int, int>{c.At - c.HalfWidth, 2 * c.HalfWidth + 1}))
        << c.Value << " " << c.Thickness;
    EXPECT_EQ(Runs(img, v, L - 1, Red), outer) << "the short end lines close the needle";
    const auto atCentre = [&](int across) {
      return v ? img.pixelColor(across, c.At) : img.pixelColor(c.At, across);
    };
    // Only the middle from 4 to L - 4 is blended. Rows 3 and L - 3 keep the pure needle colour,
    // beside the full-width lines at 0 and L - 1.
    EXPECT_EQ(atCentre(3), Red);
    EXPECT_NE(atCentre(4), Red) << "the centre is blended from 4 to L - 4";
    EXPECT_NE(atCentre(L - 4), Red);
    EXPECT_EQ(atCentre(L - 3), Red);
  }
}

// 25 of 100 is 23 + round(35.25) = 58, on a major tick. The centre there is BlendColor of the
// needle colour with the black tick at weight 0.4, and between ticks with the white background.
TEST_F(AnalogDispTest, NeedleCentreLetsTheTickShowThrough) {
  auto* a = Make();
  a->SetNeedleColor(0x0000FF00); // green
  Show(a, 25);                   // on the second major tick (58)
  const QImage img = Shot(a->Control);
  EXPECT_EQ(a->Control->FractionPos(0.25), 58);
  EXPECT_EQ(img.pixelColor(58, 14), BlendColor(QColor(0, 255, 0), Black, 0.4));
  Show(a, 33); // 23 + round(141 * 0.33) = 70, between ticks
  EXPECT_EQ(Shot(a->Control).pixelColor(70, 14), BlendColor(QColor(0, 255, 0), White, 0.4));
}

// The knob is placed at fraction 0.5 in both orientations, and its shading is read across rows 1
// and L - 2.
TEST_F(AnalogDispTest, KnobColours) {
  for (int orientation : {orHorz, orVert}) {
    auto* a = Make();
    a->SetMode(mdOut);
    if (orientation == orVert) {
      a->SetOrientation(orVert);
      a->resize(40, 200);
    }
    a->Control->SetOutFraction(0.5);
    const bool v = orientation == orVert;
    const int s = a->Control->FractionPos(0.5);
    EXPECT_EQ(s, v ? 94 : 93) << "23 + round(70.5), 164 - round(70.5): halves to even";
    const QImage img = Shot(a->Control);
    const auto at = [&](int along, int across) {
      return v ? img.pixelColor(across, along) : img.pixelColor(along, across);
    };
    // Expected grey levels for the knob's nine columns from s - 4 to s + 4, the same on both long
    // edges.
    const int lines[] = {0xC3, 0xB4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0x8C, 0x81};
    for (int k = -4; k <= 4; ++k) {
      const int g = lines[k + 4];
      EXPECT_EQ(at(s + k, 1), QColor(g, g, g)) << k;
      EXPECT_EQ(at(s + k, 26), QColor(g, g, g)) << k;
    }
    EXPECT_EQ(at(s, 0), White) << "the knob spans 1 .. L - 2";
    EXPECT_EQ(at(s, 27), White);
    EXPECT_EQ(at(s, 4), QColor(0x60, 0x60, 0x60)) << "groove";
    EXPECT_EQ(at(s, 23), QColor(0x60, 0x60, 0x60));
    EXPECT_EQ(at(s, 3), QColor(0x8C, 0x8C, 0x8C));
    EXPECT_EQ(at(s, 24), QColor(0x8C, 0x8C, 0x8C));
    EXPECT_EQ(Runs(img, v, 0, Red).size(), 0u) << "no needle in mode out";
  }
}

// Caption lines join the name, " in " and the unit, and "=" and the source. The output uses "->"
// before its source. With the numeric read-out on, the caption ends in "=" and the unit moves
// behind the number, e.g. "Tank=" and "12,34l". 12.3456 with two decimals reads "12,34", so it is
// cut, not rounded.
TEST_F(AnalogDispTest, CaptionAndReadoutTexts) {
  struct TCase {
    int Mode;
    bool Name, OutName, Source, OutSource, Unit, Numeric;
    const char *First, *Second, *InReadout, *OutReadout; // nullptr: hidden
  };
  const TCase cases[] = {
      {mdIn, true, false, false, false, false, false, "Tank", nullptr, nullptr, nullptr},
      {mdIn, true, false, true, false, true, false, "Tank in l=#5*2", nullptr, nullptr, nullptr},
      {mdIn, false, false, true, false, false, true, "=#5*2=", nullptr, "12,34", nullptr},
      {mdIn, true, false, false, false, true, true, "Tank=", nullptr, "12,34l", nullptr},
      {mdIn, false, false, false, false, true, false, " in l", nullptr, nullptr, nullptr},
      {mdIn, false, false, false, false, false, true, "", nullptr, "12,34", nullptr},
      {mdOut, true, true, true, true, false, false, nullptr, "Soll->#7", nullptr, nullptr},
      {mdOut, false, false, false, false, true, false, nullptr, " in l", nullptr, nullptr},
      {mdOut, false, true, false, false, true, true, nullptr, "Soll=", nullptr, "40l"},
      {mdInOut, true, true, false, true, false, false, "Tank", "Soll->#7", nullptr, nullptr},
      // only the unit: the first line carries it, the second stays hidden
      {mdInOut, false, false, false, false, true, false, " in l", nullptr, nullptr, nullptr},
      {mdInOut, false, false, false, false, false, true, "", "", "12,34", "40"},
  };
  for (const auto& c : cases) {
    auto* a = Make();
    a->SetDenom("Tank");
    a->SetOutDenom("Soll");
    a->SetSource("#5*2");
    a->SetOutSource("#7");
    a->SetUnitText("l");
    a->SetDecimal(2);
    // The input value is shown before the flags change. The output value is set on its element
    // directly, and its read-out shows 40.
    Show(a, 12.3456);
    a->OutElement->Value = 40;
    a->SetMode(c.Mode);
    a->SetShowName(c.Name);
    a->SetShowOutName(c.OutName);
    a->SetShowSource(c.Source);
    a->SetShowOutSource(c.OutSource);
    a->SetShowUnit(c.Unit);
    a->SetShowNumeric(c.Numeric);
    const auto check = [&](QLabel* label, const char* text, const char* what) {
      EXPECT_EQ(label->isVisible(), text != nullptr) << what << " " << c.Mode;
      if (text) {
        EXPECT_EQ(label->text().toStdString(), NormalizeDecimal(text)) << what;
      }
      // A visible line is one caption-font line high even when its text is empty; a hidden one
      // collapses to 0.
      EXPECT_EQ(label->height(), text ? LineHeight(a->InCaptionLabel->font()) : 0) << what;
    };
    check(a->InCaptionLabel, c.First, "first line");
    check(a->OutCaptionLabel, c.Second, "second line");
    if (c.InReadout) check(a->InValueLabel, c.InReadout, "input read-out");
    if (c.OutReadout) check(a->OutValueLabel, c.OutReadout, "output read-out");
    EXPECT_EQ(a->InValueLabel->isVisible(), c.InReadout != nullptr);
    EXPECT_EQ(a->OutValueLabel->isVisible(), c.OutReadout != nullptr);
  }
}

TEST_F(AnalogDispTest, LayoutFigures) {
  // 240 x 90 (horizontal) or 90 x 240 (vertical), the caption "Druck". The figures are those of
  // the test font: a line is 14 pixels high, "Druck" 35 pixels wide, the number "0" 8.
  struct TCase {
    int Orientation;
    bool Name, Labels;
    int Frame;
    QRect Caption;
    int ValueLeft, ValueWidth;
    QRect Drawing;
    int ScaleStart, ScaleEnd;
    QPoint Number0; ///< where the number of the scale's start stands
  };
  // The caption sits at (fw + 5, fw + 3), and the drawing starts at fw + 19 below a shown name.
  // Horizontally the drawing loses the caption's 19 and a 14 pixel number line, so frame 3 gives
  // 90 - 6 - 19 - 14 = 51. Vertically it loses the numbers' width and 5. The read-out runs from
  // the caption's end to W - fw - 6. The scale spans an eighth to seven eighths of the drawing, so
  // 228 gives 28 and 199.
  const TCase cases[] = {
      {orHorz, false, false, 6, {11, 9, 0, 0}, 11, 218, {6, 6, 228, 78}, 28, 199, {30, 84}},
      {orHorz, true, false, 6, {11, 9, 35, 14}, 46, 183, {6, 25, 228, 59}, 28, 199, {30, 84}},
      {orHorz, true, true, 3, {8, 6, 35, 14}, 43, 189, {3, 22, 234, 51}, 29, 204, {28, 73}},
      {orHorz, false, true, 0, {5, 3, 0, 0}, 5, 230, {0, 0, 240, 76}, 30, 210, {26, 76}},
      {orVert, false, false, 6, {11, 9, 0, 0}, 11, 68, {6, 6, 78, 228}, 28, 199, {86, 198}},
      {orVert, true, true, 6, {11, 9, 35, 14}, 46, 33, {6, 25, 50, 209}, 26, 182, {58, 200}},
      {orVert, false, true, 2, {7, 5, 0, 0}, 7, 76, {2, 2, 58, 236}, 29, 206, {62, 201}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Drawing.y());
    auto* a = Make();
    ASSERT_EQ(LineHeight(a->InCaptionLabel->font()), 14) << "another font than the test font";
    FileLoad.Loading = true; // the stored size stands while a project is read
    a->SetOrientation(c.Orientation);
    a->SetFrameWidth(c.Frame);
    a->SetDenom("Druck");
    a->SetShowName(c.Name);
    a->SetScaleLabeling(c.Labels);
    FileLoad.Loading = false;
    const bool v = c.Orientation == orVert;
    a->resize(v ? 90 : 240, v ? 240 : 90);
    EXPECT_EQ(a->LabelBlockHeight, c.Name ? 14 : 0);
    EXPECT_EQ(a->ScaleLabelHeight, c.Labels ? 14 : 0);
    EXPECT_EQ(a->InCaptionLabel->geometry(), c.Caption);
    EXPECT_EQ(a->InValueLabel->geometry().left(), c.ValueLeft);
    EXPECT_EQ(a->InValueLabel->width(), c.ValueWidth);
    EXPECT_EQ(a->Control->geometry(), c.Drawing);
    EXPECT_EQ(a->Control->ScaleStart, c.ScaleStart);
    EXPECT_EQ(a->Control->ScaleEnd, c.ScaleEnd);
    const QRect l0 = a->ScaleLabels[0]->geometry();
    // The "0", 8 wide, centres on the scale start: 6 + 28 - 4 = 30. Horizontally it stands right
    // below the drawing, and vertically 2 pixels right of it.
    EXPECT_EQ(l0.topLeft(), c.Number0);
    if (v) {
      EXPECT_EQ(a->ScaleLabelLeft, c.Number0.x());
      EXPECT_EQ(l0.y() + l0.height() / 2, c.Drawing.y() + c.ScaleEnd)
          << "minScale at the lower end";
    } else {
      EXPECT_EQ(a->ScaleLabelTop, c.Number0.y());
      EXPECT_EQ(l0.x() + l0.width() / 2, c.Drawing.x() + c.ScaleStart)
          << "minScale at the left end";
    }
    EXPECT_EQ(a->ScaleLabels[0]->isVisible(), c.Labels);
    EXPECT_EQ(a->ScaleLabels[0]->text(), "0");
  }
  // A caption wider than the element is cut to W - 2 fw - 5.
  auto* a = Make();
  a->SetDenom(std::string(30, 'W'));
  a->SetShowName(true);
  EXPECT_EQ(a->InCaptionLabel->width(), 200 - 12 - 5);
}

// Each read-out is drawn whole at the right end of its line; its caption gives way, cut with an
// ellipsis, where the two would meet, also when a wider number arrives or the knob moves.
TEST_F(AnalogDispTest, ReadoutsStandWholeBesideTheirCaptions) {
  struct TCase {
    int Mode;
    const char* Name;
    double In, Out;
    bool Cut;
  };
  const TCase cases[] = {
      {mdIn, "Druck", 58.7, 0, false},
      {mdIn, "Temperatur im Vorlauf Kessel", 58.7, 0, true},
      {mdIn, "Temperatur", -12345678901.25, 0, true},
      {mdInOut, "Temperatur im Vorlauf Kessel", 58.7, 12.5, true},
      {mdOut, "Stellwert der Pumpe im Vorlauf", 0, 99.25, true},
  };
  for (const auto& c : cases) {
    auto* a = Make();
    a->SetMode(c.Mode);
    a->SetDenom(c.Name);
    a->SetOutDenom(c.Name);
    a->SetShowName(true);
    a->SetShowOutName(true);
    a->SetUnitText("°C");
    a->SetShowUnit(true);
    a->SetShowNumeric(true);
    a->SetValue(c.In);
    a->Redisplay();
    a->ShowOutReadout(c.Out);
    SCOPED_TRACE(std::string(c.Name) + " mode " + std::to_string(c.Mode));
    for (auto [caption, value] : {std::pair{a->InCaptionLabel, a->InValueLabel},
                                  std::pair{a->OutCaptionLabel, a->OutValueLabel}}) {
      // Hidden read-outs are skipped, so mode in checks only the first line and mode out only the
      // second.
      if (value->isHidden()) continue;
      const auto* name = static_cast<TElidingLabel*>(caption);
      const auto* number = static_cast<TElidingLabel*>(value);
      EXPECT_EQ(number->ShownText(), number->text());
      EXPECT_GE(number->width(), number->fontMetrics().horizontalAdvance(number->text()));
      // The number ends at W - fw - 6, the edge the layout cases use, and its label is at least as
      // wide as its text.
      EXPECT_EQ(number->geometry().right(), a->width() - 5 - a->FrameWidth - 1);
      const int nameEnd = name->x() + name->fontMetrics().horizontalAdvance(name->ShownText());
      EXPECT_LE(nameEnd, number->x());
      EXPECT_EQ(name->ShownText() != name->text(), c.Cut) << name->ShownText().toStdString();
      if (c.Cut) {
        // numberLeft is where the text starts when set against the label's right edge. A cut
        // caption must stop at least a space's width before it.
        const int numberLeft =
            number->x() + number->width() - number->fontMetrics().horizontalAdvance(number->text());
        EXPECT_GE(numberLeft - nameEnd, TextWidth(name->font(), " "));
      }
    }
    if (c.Mode == mdInOut) KeepPicture(a->grab().toImage(), QStringLiteral("analog-readouts.png"));
  }
}

TEST_F(AnalogDispTest, ScaleNumbersThatFit) {
  struct TCase {
    int Orientation, Length, Spacing;
    double Min, Max;
    std::vector<int> Shown;         // indices of the numbers shown
    std::vector<const char*> Texts; // their texts
  };
  // With DejaVu Sans at 9 points (digits about 7.6 pixels wide, lines 14 high); each case
  // checked by hand against the overlap rule.
  const TCase cases[] = {
      {orHorz, 400, 4, 0, 100, {0, 1, 2, 3, 4}, {"0", "25", "50", "75", "100"}},
      {orHorz, 400, 4, 100, 0, {0, 1, 2, 3, 4}, {"100", "75", "50", "25", "0"}},
      {orHorz, 400, 3, 0, 1, {0, 1, 2, 3}, {"0", "0,33", "0,66", "1"}}, // cut, not rounded
      // 10 divisions of 14 pixels: "800" fitted after "500", "1000" takes its place.
      {orHorz, 200, 10, 0, 1000, {0, 2, 5, 10}, {"0", "200", "500", "1000"}},
      // 20 divisions of 7 pixels: every fifth three-digit number fits.
      {orHorz, 200, 20, 0, 1000, {0, 3, 8, 13, 20}, {"0", "150", "400", "650", "1000"}},
      // no number after the first fits: only the first
      {orHorz, 60, 4, 10000, 90000, {0}, {"10000"}},
      {orVert, 400, 4, 0, 100, {0, 1, 2, 3, 4}, {"0", "25", "50", "75", "100"}},
      // upwards a line height (14) apart: every third; the end fits after "90" by itself
      {orVert,
       200,
       20,
       0,
       100,
       {0, 3, 6, 9, 12, 15, 18, 20},
       {"0", "15", "30", "45", "60", "75", "90", "100"}},
  };
  TFontDesc font;
  font.Name = "DejaVu Sans";
  font.Size = 9;
  for (const auto& c : cases) {
    auto* a = Make();
    FileLoad.Loading = true;
    a->SetOrientation(c.Orientation);
    FileLoad.Loading = false;
    a->SetFont(font);
    a->SetDecimal(2);
    a->SetSpacing(c.Spacing);
    a->SetMinScale(c.Min);
    a->SetMaxScale(c.Max);
    a->SetScaleLabeling(true);
    a->resize(c.Orientation == orVert ? QSize(80, c.Length) : QSize(c.Length, 60));
    std::vector<int> shown;
    std::vector<std::string> texts;
    for (int i = 0; i < static_cast<int>(a->ScaleLabels.size()); ++i) {
      if (!a->ScaleLabels[i]->isVisible()) continue;
      shown.push_back(i);
      texts.push_back(a->ScaleLabels[i]->text().toStdString());
    }
    std::vector<std::string> expected;
    for (const char* t : c.Texts)
      expected.push_back(NormalizeDecimal(t));
    EXPECT_EQ(shown, c.Shown) << c.Length << " " << c.Spacing;
    EXPECT_EQ(texts, expected) << c.Length << " " << c.Spacing;
    int widest = 0;
    for (int i : shown)
      widest = std::max(widest, a->ScaleLabels[i]->width());
    // MarkWidth follows the widest shown number; hidden numbers do not count.
    EXPECT_EQ(a->MarkWidth, widest);
    // The numbers stand at their positions along the scale.
    const int span = a->Control->ScaleEnd - a->Control->ScaleStart;
    const int i = c.Shown.back();
    const QRect g = a->ScaleLabels[i]->geometry();
    if (c.Orientation == orVert)
      EXPECT_EQ(g.y() + g.height() / 2,
                a->Control->y() + a->Control->ScaleEnd - i * span / c.Spacing);
    else
      EXPECT_EQ(g.x() + g.width() / 2, 6 + a->Control->ScaleStart + i * span / c.Spacing);
  }
}

// Slide steps divide the 0..100 scale, and the release sends the nearest step. With 20 steps of 5,
// 0.62 sends 60 and 0.64 sends 65. With 4 steps of 25, 0.3 sends 25. A release past an end along
// the scale sends that end. A release outside across cancels and leaves the earlier 10.
TEST_F(AnalogDispTest, SliderSendsTheQuantisedValueOnRelease) {
  struct TCase {
    int Mode, Orientation, SlideSpacing;
    double At;       // fraction along the scale where the button is released
    int Across;      // 0: on the control; otherwise this far beyond it across the scale
    const char* Msg; // nullptr: nothing sent
    double LastSent;
  };
  const TCase cases[] = {
      {mdOut, orHorz, 20, 0.6, 0, "[7]#7F60;", 60},
      {mdOut, orHorz, 20, 0.62, 0, "[7]#7F60;", 60},
      {mdInOut, orHorz, 20, 0.64, 0, "[7]#7F65;", 65},
      {mdOut, orHorz, 4, 0.3, 0, "[7]#7F25;", 25},
      {mdOut, orHorz, 20, 1.1, 0, "[7]#7F100;", 100}, // beyond the end along: maxScale
      {mdOut, orHorz, 20, -0.1, 0, "[7]#7F0;", 0},
      {mdOut, orHorz, 0, 0.6, 0, "[7]#7F0;", 0}, // no steps: the knob goes to the start
      {mdOut, orHorz, 20, 0.6, -3, nullptr, 10}, // above: cancelled
      {mdOut, orHorz, 20, 0.6, 3, nullptr, 10},  // below: cancelled
      {mdIn, orHorz, 20, 0.6, 0, nullptr, 10},   // no slider in mode "in"
      {mdOut, orVert, 20, 0.6, 0, "[7]#7F60;", 60},
      {mdOut, orVert, 20, 1.1, 0, "[7]#7F100;", 100}, // above the scale, within the width
      {mdOut, orVert, 20, 0.6, 3, nullptr, 10},       // beside: cancelled
  };
  for (const auto& c : cases) {
    auto* a = Make();
    if (c.Orientation == orVert) {
      a->SetOrientation(orVert);
      a->resize(60, 300);
    } else {
      a->resize(300, 60);
    }
    a->SetOutSource("#7");
    a->SetMode(c.Mode);
    a->SetSlideSpacing(c.SlideSpacing);
    a->SetShowNumeric(true);
    CompileAll();
    Connect();
    // A value sent before and its knob position, which a cancelled drag must leave in place.
    a->OutElement->Value = 10; // sent before
    a->Control->SetOutFraction(0.1);
    // Cleared so that only messages from this drag are compared.
    Ports.Sent.clear();
    TAnalogDisp* d = a->Control;
    const bool v = c.Orientation == orVert;
    const int along = d->FractionPos(c.At), L = v ? d->width() : d->height();
    // A negative Across is the coordinate itself, before the near edge. A positive one lands that
    // far past the far edge, and 0 means the middle.
    const int across = c.Across < 0 ? c.Across : c.Across > 0 ? L + c.Across : L / 2;
    const QPoint press = TGraphControl::ScalePoint(v, d->FractionPos(0.3), L / 2);
    const QPoint release = TGraphControl::ScalePoint(v, along, across);
    QTest::mousePress(d, Qt::LeftButton, {}, press);
    // The press moves the knob to 0.3 exactly only with 20 steps; 4 steps or none quantise it
    // elsewhere.
    if (c.Mode != mdIn) {
      if (c.SlideSpacing == 20) {
        EXPECT_DOUBLE_EQ(d->OutFraction, 0.3) << "the knob follows";
      }
      EXPECT_TRUE(Ports.Messages().empty()) << "nothing is sent before the release";
    }
    QTest::mouseMove(d, release);
    QTest::mouseRelease(d, Qt::LeftButton, {}, release);
    const std::vector<std::string> expected =
        c.Msg ? std::vector<std::string>{c.Msg} : std::vector<std::string>{};
    EXPECT_EQ(Ports.Messages(), expected) << c.At << " " << c.Across;
    EXPECT_EQ(a->OutElement->Value, c.LastSent);
    if (c.Mode != mdIn) {
      // After each case the knob shows the last sent value as a fraction of 100, and the read-out
      // shows its text.
      EXPECT_DOUBLE_EQ(d->OutFraction, c.LastSent / 100) << "the knob at the value last sent";
      EXPECT_EQ(a->OutValueLabel->text().toStdString(), NormalizeDecimal(FloatToStr(c.LastSent)));
    }
    EXPECT_FALSE(d->Dragging);
  }
}

TEST_F(AnalogDispTest, AnotherButtonEndsTheDragAndTheClosedLinkKeepsTheValue) {
  auto* a = Make();
  a->SetMode(mdOut);
  a->SetOutSource("#7");
  CompileAll();
  TAnalogDisp* d = a->Control;
  // 0.4 along the scale and 10 down, inside the 28 pixel high drawing.
  const QPoint at(d->FractionPos(0.4), 10);
  QTest::mousePress(d, Qt::LeftButton, {}, at);
  EXPECT_TRUE(d->Dragging);
  // A second button during a drag ends it, so the left release after it sends nothing.
  QTest::mousePress(d, Qt::RightButton, {}, at);
  EXPECT_FALSE(d->Dragging);
  QTest::mouseRelease(d, Qt::LeftButton, {}, at);
  EXPECT_TRUE(Ports.Messages().empty());
  // Not connected: nothing is sent, but the value counts as sent.
  QTest::mousePress(d, Qt::LeftButton, {}, at);
  QTest::mouseRelease(d, Qt::LeftButton, {}, at);
  EXPECT_TRUE(Ports.Messages().empty());
  // 40 is the value at 0.4 of the 0..100 scale.
  EXPECT_EQ(a->OutElement->Value, 40);
}

// InFraction is recomputed when the scale changes: 50 on 0..200 is 0.25. Reversed ends map too,
// with -300 halfway from -200 to -400.
TEST_F(AnalogDispTest, ScaleChangesAndEqualEnds) {
  auto* a = Make();
  Show(a, 50);
  EXPECT_DOUBLE_EQ(a->Control->InFraction, 0.5);
  a->SetMaxScale(200);
  EXPECT_DOUBLE_EQ(a->Control->InFraction, 0.25) << "the value is shown on the new scale";
  a->SetMinScale(-200); // reversed ends work as a mapping too
  a->SetMaxScale(-400);
  Show(a, -300);
  EXPECT_DOUBLE_EQ(a->Control->InFraction, 0.5);
  struct TCase {
    double Value, Fraction;
  };
  // With both ends at 5, a value above gives 1, and one at or below, or NaN, gives 0. Showing 50
  // first makes each case move the needle.
  a->SetMinScale(5);
  a->SetMaxScale(5);
  for (const TCase& c : {TCase{6, 1}, TCase{5, 0}, TCase{4, 0}, TCase{NaN, 0}}) {
    Show(a, 50); // elsewhere first
    Show(a, c.Value);
    EXPECT_EQ(a->Control->InFraction, c.Fraction) << c.Value;
  }
  a->ResetValue();
  EXPECT_EQ(a->ShownValue, 0);
}

// The 6 pixel frame leaves 288 x 48 of 300 x 60. Turning swaps the element's width and height, and
// the drawing turns with it.
TEST_F(AnalogDispTest, OrientationTurnsTheDrawingAndKeepsItsSize) {
  auto* a = Make();
  a->resize(300, 60);
  EXPECT_EQ(a->Control->size(), QSize(288, 48));
  a->SetOrientation(orVert);
  EXPECT_EQ(a->size(), QSize(60, 300));
  EXPECT_EQ(a->Control->size(), QSize(48, 288));
  a->SetOrientation(orVert); // the same again: nothing changes
  EXPECT_EQ(a->size(), QSize(60, 300));
  a->SetScaleLabeling(true);
  EXPECT_EQ(a->Control->size(), QSize(48, 288)) << "the numbers widen the element";
  EXPECT_EQ(a->width(), 88) << "the numbers (23 pixels in the test font) and 5 beside them";
  a->SetOrientation(orHorz);
  EXPECT_EQ(a->Control->size(), QSize(288, 48));
  EXPECT_EQ(a->height(), 74) << "a line of numbers (14 pixels in the test font)";
  // Caption switches keep the drawing's size too.
  a->SetDenom("Tank");
  a->SetShowName(true);
  EXPECT_EQ(a->Control->size(), QSize(288, 48));
  EXPECT_EQ(a->height(), 93) << "the numbers and a caption line of 14 pixels and 5 below it";
}

// Rows are found by their captions. The name and input rows show with an input, the output name
// and output rows with an output. The slider steps row is enabled only with an output.
TEST_F(AnalogDispTest, PageShowsTheRowsOfTheMode) {
  struct TCase {
    int Mode;
    bool In, Out;
  };
  auto* a = Make();
  const auto row = [](const char* caption) -> TEEEintrag* {
    for (TEEEintrag* e : TPXAnalogDisp::Listing->Entries)
      if (e->Caption == QString::fromUtf8(caption)) return e;
    return nullptr;
  };
  TEEEintrag *name = row("Name"), *outName = row("Name Ausgang"), *in = row("Eingang"),
             *out = row("Signalausgang"), *steps = row("Schritte Schieber");
  ASSERT_TRUE(name && outName && in && out && steps);
  for (const TCase& c :
       {TCase{mdIn, true, false}, TCase{mdOut, false, true}, TCase{mdInOut, true, true}}) {
    a->SetMode(c.Mode);
    TPropertyEditor::ShowListing(TPXAnalogDisp::Listing, a->AsObject());
    EXPECT_EQ(!name->isHidden(), c.In) << c.Mode;
    EXPECT_EQ(!in->isHidden(), c.In) << c.Mode;
    EXPECT_EQ(!outName->isHidden(), c.Out) << c.Mode;
    EXPECT_EQ(!out->isHidden(), c.Out) << c.Mode;
    EXPECT_EQ(steps->isEnabled(), c.Out) << c.Mode;
    // Hidden rows take no room: the title's neighbours close up.
    int y = 0;
    // Visible rows stack from 0 without gaps, each starting where the one before ends.
    for (TEEEintrag* e : TPXAnalogDisp::Listing->Entries) {
      if (e->isHidden()) continue;
      EXPECT_EQ(e->y(), y) << e->Caption.toStdString();
      y += e->height();
    }
  }
  TPropertyEditor::HidePanel();
}

// Reading another display's mode (a copy reads every property) leaves the page as it is; the
// mode set on the shown display, not through the page, changes its rows.
TEST_F(AnalogDispTest, PageFollowsTheModeOfTheShownDisplayOnly) {
  auto* a = Make();
  auto* b = Make();
  b->SetMode(mdOut);
  TEEEintrag *in = nullptr, *out = nullptr;
  for (TEEEintrag* e : TPXAnalogDisp::Listing->Entries) {
    if (e->Caption == QStringLiteral("Eingang")) in = e;
    if (e->Caption == QStringLiteral("Signalausgang")) out = e;
  }
  ASSERT_TRUE(in && out);
  TPropertyEditor::ShowListing(TPXAnalogDisp::Listing, a->AsObject());
  EXPECT_FALSE(in->isHidden());
  EXPECT_TRUE(out->isHidden());
  // Duplicate reads every property of b, mode out included, yet the page shown for a keeps its
  // rows.
  b->Duplicate();
  EXPECT_FALSE(in->isHidden());
  EXPECT_TRUE(out->isHidden());
  // Setting the shown display's mode directly switches the page's rows.
  a->SetMode(mdOut);
  EXPECT_TRUE(in->isHidden());
  EXPECT_FALSE(out->isHidden());
  EXPECT_EQ(out->y(), 81) << "under the title, its line and the output name";
  TPropertyEditor::HidePanel();
}

// Each setter is called so that its key appears in the saved record and is read back.
TEST_F(AnalogDispTest, RecordRoundTripsEveryKey) {
  auto* a = Make();
  a->SetDenom("Ein");
  a->SetOutDenom("Aus");
  a->SetSource("#5*2");
  a->SetOutSource("#7");
  a->SetUnitText("bar");
  a->SetShowName(true);
  a->SetShowOutName(true);
  a->SetShowSource(true);
  a->SetShowOutSource(true);
  a->SetShowUnit(true);
  a->SetMode(mdInOut);
  a->SetOrientation(orVert);
  a->SetShowNumeric(true);
  a->SetScaleLabeling(true);
  a->SetLeft(30);
  a->SetTop(40);
  a->SetWidth(90);
  a->SetHeight(260);
  a->SetDecimal(1);
  a->SetMinScale(-10);
  a->SetMaxScale(2.5);
  a->SetSpacing(5);
  a->SetSubspacing(2);
  a->SetThickness(4.5);
  a->SetSubThickness(1.5);
  a->SetSlideSpacing(50);
  TFontDesc font;
  font.Name = "DejaVu Serif";
  font.Size = 11;
  font.Color = 0x00123456;
  font.Italic = true;
  a->SetFont(font);
  a->SetBackColor(0x00102030);
  a->SetScaleBckGndColor(0x00203040);
  a->SetNeedleColor(0x00304050);
  a->SetScaleColor(0x00405060);
  a->SetFrameColor(0x00506070);
  a->SetFrameWidth(4);
  const std::string text = SaveText("analog.pexa");
  // The record starts at its PXANALOGDISP header, which the first getline consumes. Each following
  // line up to a blank one or the next record's P line gives one key, the text before its first
  // space.
  const std::string record = text.substr(text.find("PXANALOGDISP"));
  std::vector<std::string> keys;
  std::istringstream lines(record);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && !line.empty() && line[0] != 'P')
    keys.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "denom",       "outDenom",         "source",       "outSource",     "unit",
                "showName",    "showOutName",      "showSource",   "showOutSource", "showUnit",
                "mode",        "orientation",      "showNumeric",  "scaleLabeling", "position",
                "size",        "decimal",          "minScale",     "maxScale",      "spacing",
                "subspacing",  "thickness",        "subThickness", "slideSpacing",  "font",
                "bckGndColor", "scaleBckGndColor", "needleColor",  "scaleColor",    "frameColor",
                "framewidth"}));
  // After reopening, the first analog display on the current sheet is the one saved.
  SaveAndReopen("analog.pexa");
  TPXAnalogDisp* r = nullptr;
  for (TPXElement* e : CurrentSheet->Elements)
    if (!r) r = dynamic_cast<TPXAnalogDisp*>(e);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->geometry(), QRect(30, 40, 90, 260)) << "the stored size stands";
  EXPECT_EQ(r->OutDenom(), "Aus");
  EXPECT_EQ(r->OutSource(), "#7");
  EXPECT_TRUE(r->ShowOutName && r->ShowOutSource && r->ShowNumeric && r->ScaleLabeling);
  EXPECT_EQ(r->Orientation, orVert);
  EXPECT_EQ(r->Mode, mdInOut);
  EXPECT_EQ(r->Decimal, 1);
  EXPECT_EQ(r->Spacing(), 5);
  // Spacing 5 gives six scale numbers, one per major tick.
  EXPECT_EQ(r->ScaleLabels.size(), 6u);
  EXPECT_EQ(r->Thickness(), 4.5);
  EXPECT_EQ(r->SlideSpacing(), 50);
  EXPECT_EQ(r->Font(), font);
  EXPECT_EQ(FontOf(r->ScaleLabels[3]), font) << "the scale numbers take the caption font";
  EXPECT_EQ(r->NeedleColor(), 0x00304050);
  // Saving the reopened project reproduces the first save's text exactly.
  EXPECT_EQ(SaveText("analog2.pexa"), text);
  // A duplicate sits at 0,0 but keeps the size, the drawing's geometry and the scale colour.
  auto* copy = As<TPXAnalogDisp>(r->Duplicate()->AsObject());
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
  EXPECT_EQ(copy->size(), r->size());
  EXPECT_EQ(copy->Control->geometry(), r->Control->geometry());
  EXPECT_EQ(copy->ScaleColor(), 0x00405060);
}
