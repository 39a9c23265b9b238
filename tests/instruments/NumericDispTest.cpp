// The numeric display: value formatting, caption line, layout and the display path from a
// decoded message to the label.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uPXNumericDisp.h"
#include "protocol/uCompile.h"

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
  EXPECT_EQ(d->NameLabel->geometry(), QRect(9, 6, w, 48));
  EXPECT_EQ(d->ValueLabel->geometry(), QRect(6 + w - 3, 6, 208 - w, 48));
  d->SetFrameWidth(2);
  EXPECT_EQ(d->NameLabel->geometry(), QRect(5, 2, w, 56));
  EXPECT_EQ(d->ValueLabel->geometry(), QRect(2 + w - 3, 2, 216 - w, 56));
  // A caption wider than the instrument leaves no negative width.
  d->SetDenom(std::string(32, 'W'));
  EXPECT_EQ(d->ValueLabel->width(), 0);
}
