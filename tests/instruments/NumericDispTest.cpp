// The numeric display: value formatting, caption line, layout and the display path from a
// decoded message to the label.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uPXNumericDisp.h"
#include "protocol/uCompile.h"
#include "widgets/uElidingLabel.h"

#include <cmath>

namespace {

struct TFormatCase {
  double Value;
  int Decimals;
  bool Fixed;
  const char* Unit;
  const char* Shown; // "," stands for the locale's separator
};

const TFormatCase FormatCases[] = {
    {13.3, 2, false, "", "13,3"},
    {13.3, 2, true, "", "13,30"},
    {2.678, 2, false, "", "2,67"},
    {5, 2, false, "", "5"},
    {5, 2, true, "", "5,00"},
    {5.7, 0, false, "", "5"},
    {1e20, 2, false, "", "1E20"},
    {1e20, 2, true, "", "1,00E20"},
    {-0.5, 2, true, "", "-0,50"},
    {-2.999, 1, false, "", "-2,9"},
    {12.5, 1, false, "V", "12,5V"},
    {0, 3, true, "°C", "0,000°C"},
    // Not numbers: no decimals appended.
    {NAN, 2, true, "", "Nan"},
    {INFINITY, 2, true, "V", "+InfV"},
    {-INFINITY, 0, false, "", "-Inf"},
};

} // namespace

TEST(NumericDispFormat, DecimalsAreCutPaddedAndKeepExponentAndSign) {
  for (const auto& c : FormatCases) {
    std::string text;
    ASSERT_TRUE(FormatReadout(c.Value, c.Decimals, c.Fixed, c.Unit, text));
    EXPECT_EQ(text, Loc(c.Shown)) << c.Value << " decimals " << c.Decimals;
  }
}

class NumericDispTest : public InstrumentTest {
protected:
  std::string Shown(TPXNumericDisp* d) { return d->ValueLabel->text().toStdString(); }
};

TEST_F(NumericDispTest, DecodedValueIsShownWithCaptionLineAfterRefresh) {
  auto* d = Add<TPXNumericDisp>();
  EXPECT_EQ(d->size(), QSize(200, 50));
  EXPECT_EQ(Shown(d), "0");
  d->SetDenom("U1");
  d->SetSource("#5*2");
  d->SetShowName(true);
  d->SetShowSource(true);
  EXPECT_EQ(d->NameLabel->text().toStdString(), "U1=#5*2=");
  d->SetShowName(false);
  EXPECT_EQ(d->NameLabel->text().toStdString(), "#5*2=");
  CompileAll();
  ASSERT_TRUE(d->RuleOk);
  ASSERT_TRUE(Decode("#5F3,25;"));
  EXPECT_EQ(Shown(d), "0") << "values are drawn by the refresh tick only";
  Terminal->RefreshTick();
  EXPECT_EQ(Shown(d), Loc("6,5"));
  // A text on the channel is not a number for this rule kind: the display stays.
  Decode("#5SHallo;");
  Terminal->RefreshTick();
  EXPECT_EQ(Shown(d), Loc("6,5"));
}

// A value whose channel fell silent is drawn faded until the next value arrives; the other
// inputs that grey the same way (remote label, analog display, bar graph, LED) share this code.
TEST_F(NumericDispTest, StaleValueIsDrawnFadedUntilTheNextValue) {
  auto* d = Add<TPXNumericDisp>();
  d->SetSource("#5");
  d->resize(200, 50);
  CompileAll();
  ASSERT_TRUE(Decode("#5F8;"));
  Terminal->RefreshTick();
  const auto darkest = [d] {
    const QImage image = d->grab().toImage();
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        least = std::min(least, qGray(image.pixel(x, y)));
    return least;
  };
  d->SetFrameWidth(0);
  const int fresh = darkest();
  Terminal->StaleAfterMs = 1000;
  const TScopeExit off([] { Terminal->StaleAfterMs = 0; });
  const auto now = std::chrono::steady_clock::now();
  Terminal->CheckStale(now);
  Terminal->CheckStale(now + std::chrono::milliseconds(1500));
  ASSERT_TRUE(d->Stale);
  EXPECT_NE(d->ValueLabel->graphicsEffect(), nullptr);
  EXPECT_GT(darkest(), fresh + 80) << "the black digits are drawn light grey";
  ASSERT_TRUE(Decode("#5F9;"));
  Terminal->CheckStale(now + std::chrono::milliseconds(1600));
  EXPECT_FALSE(d->Stale);
  EXPECT_EQ(d->ValueLabel->graphicsEffect(), nullptr);
  EXPECT_EQ(darkest(), fresh);
}

TEST_F(NumericDispTest, SettersTakeEffectAtOnce) {
  auto* d = Add<TPXNumericDisp>();
  d->SetValue(2.678);
  d->Redisplay();
  EXPECT_EQ(Shown(d), Loc("2,67"));
  d->SetDecimals(1);
  EXPECT_EQ(Shown(d), Loc("2,6"));
  d->SetFixedDecimals(true);
  d->SetDecimals(3);
  EXPECT_EQ(Shown(d), Loc("2,678"));
  d->SetDecimals(5);
  EXPECT_EQ(Shown(d), Loc("2,67800"));
  d->SetUnitText("Kilometer/Stunde");
  EXPECT_EQ(d->UnitText, "Kilometer/");
  EXPECT_EQ(Shown(d), Loc("2,67800")) << "the unit shows only when switched on";
  d->SetShowUnit(true);
  EXPECT_EQ(Shown(d), Loc("2,67800Kilometer/"));
  d->SetUnitText("°C°C°C°C°C°C");
  EXPECT_EQ(d->UnitText, "°C°C°C°C°C") << "cut to 10 characters, not bytes";
  d->ResetValue();
  EXPECT_EQ(Shown(d), Loc("0,00000°C°C°C°C°C"));
}

TEST_F(NumericDispTest, LayoutPlacesValueBehindTheCaption) {
  auto* d = Add<TPXNumericDisp>();
  d->resize(220, 60);
  // No caption: the value label has the full inner width.
  EXPECT_EQ(d->NameLabel->geometry(), QRect(9, 6, 0, 48));
  EXPECT_EQ(d->ValueLabel->geometry(), QRect(3, 6, 208, 48));
  d->SetDenom("Druck");
  d->SetShowName(true);
  const int w = TextWidth(d->NameLabel->font(), "Druck=");
  ASSERT_GT(w, 0);
  // The name keeps its width; the value's label begins where the name's text ends.
  EXPECT_EQ(d->NameLabel->geometry(), QRect(9, 6, w, 48));
  EXPECT_EQ(d->ValueLabel->geometry(), QRect(9 + w, 6, 202 - w, 48));
  d->SetFrameWidth(2);
  EXPECT_EQ(d->NameLabel->geometry(), QRect(5, 2, w, 56));
  EXPECT_EQ(d->ValueLabel->geometry(), QRect(5 + w, 2, 210 - w, 56));
}

// The value is drawn whole and over the name; the name gives way, cut with an ellipsis, where
// the two would meet, so that no digit of the value is ever covered or cut off.
TEST_F(NumericDispTest, ValueIsDrawnWholeAndTheNameGivesWay) {
  struct TCase {
    const char* Name;
    double Value;
    int Width;
    bool NameCut;
  };
  const TCase cases[] = {
      {"Temperatur", 58.7, 200, true}, // the default size
      {"Temperatur", 58.7, 280, false},
      {"T", 58.7, 200, false},
      {"Temperatur", -12345.6, 200, true},
      {"Temperatur im Vorlauf", 58.7, 400, false},
      {"Temperatur im Vorlauf", 58.7, 200, true},
      {"Temperatur", 123456789.1, 200, true}, // no room for the name at all
  };
  for (const auto& c : cases) {
    auto* d = Add<TPXNumericDisp>();
    d->resize(c.Width, 50);
    d->SetDenom(c.Name);
    d->SetShowName(true);
    d->SetUnitText("°C");
    d->SetShowUnit(true);
    d->SetDecimals(1);
    d->SetFixedDecimals(true);
    d->SetValue(c.Value);
    d->Redisplay();
    const auto* name = static_cast<TElidingLabel*>(d->NameLabel);
    const auto* value = static_cast<TElidingLabel*>(d->ValueLabel);
    SCOPED_TRACE(std::string(c.Name) + " " + Shown(d));
    // The value whole, inside the instrument's inner area.
    EXPECT_EQ(value->ShownText(), value->text());
    EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text()));
    EXPECT_LE(value->geometry().right(), d->width() - d->FrameWidth);
    // The name's drawn text ends where the value's label begins.
    const int nameEnd = name->x() + name->fontMetrics().horizontalAdvance(name->ShownText());
    EXPECT_LE(nameEnd, value->x());
    EXPECT_LE(name->width(), value->x() - name->x());
    EXPECT_EQ(name->ShownText() != name->text(), c.NameCut);
    if (c.NameCut && !name->ShownText().isEmpty()) {
      // Cut, and a blank away from the number, so that the ellipsis is not read as part of it.
      EXPECT_TRUE(name->ShownText().endsWith(u'…'));
      const int valueLeft =
          value->x() + value->width() - value->fontMetrics().horizontalAdvance(value->text());
      EXPECT_GE(valueLeft - nameEnd, TextWidth(name->font(), " "));
    }
    // And the value is on top.
    EXPECT_GT(d->children().indexOf(d->ValueLabel), d->children().indexOf(d->NameLabel));
  }
}

// The picture: at the default size "Temperatur=" gives way to "58,7°C", which stands whole.
TEST_F(NumericDispTest, DefaultSizeShowsTheWholeValue) {
  auto* d = Add<TPXNumericDisp>();
  d->SetDenom("Temperatur");
  d->SetShowName(true);
  d->SetUnitText("°C");
  d->SetShowUnit(true);
  d->SetDecimals(1);
  d->SetValue(58.7);
  d->Redisplay();
  EXPECT_EQ(Shown(d), Loc("58,7°C"));
  const QImage shot = d->grab().toImage();
  KeepPicture(shot, QStringLiteral("numeric-display-58.7.png"));
  // No text pixel of the name lies inside the value's text: the columns the value's text covers
  // hold only what the value label draws there (compare with the value alone).
  const auto* value = static_cast<TElidingLabel*>(d->ValueLabel);
  const int textLeft =
      value->x() + value->width() - value->fontMetrics().horizontalAdvance(value->text());
  d->NameLabel->hide();
  const QImage alone = d->grab().toImage();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = textLeft; x < value->x() + value->width(); ++x)
      ASSERT_EQ(shot.pixel(x, y), alone.pixel(x, y)) << x << "," << y;
}
