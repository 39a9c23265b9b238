// The shared pieces of the graphic instruments, through a small instrument made of them:
// caption texts and heights, compile-state colours, sending from the output side, keeping the
// drawing control's size, the record keys of the output side and the cached face.
#include "InstrumentFixture.h"
#include "TestGauge.h"

#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Fixture for the shared instrument parts; every test works on TPXTestGauge objects added through
// the inherited Add.
class PatternTest : public InstrumentTest {
protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    // The listing is built and the set registered only while TPXTestGauge::FileSet is still unset,
    // so later tests reuse what the first test set up.
    if (!TPXTestGauge::FileSet) {
      TPXTestGauge::BuildListing();
      TPXTestGauge::RegisterSet();
    }
  }
  // Each call adds a new gauge, so cases that need untouched geometry or compile state call it
  // once per case.
  TPXTestGauge* Make() { return Add<TPXTestGauge>(); }
};

namespace {
// NaN and the infinities are values the output side must refuse.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
} // namespace

// Worked line with everything shown: name "Tank", then " in l" for the unit, then " =" and the
// rule, giving "Tank in l =#5*2". The unit part appears only in CaptionLineText(true). With no
// name, NameRuleText drops the separator's leading space, so both separators give "=#5*2".
TEST_F(PatternTest, CaptionTexts) {
  struct TCase {
    bool Name, Source, Unit;
    const char* UnitText;
    const char* Line;       // CaptionLineText(true)
    const char* LineNoUnit; // CaptionLineText(false)
    const char* Label;      // NameRuleText("=")
    const char* Button;     // NameRuleText(" =")
  };
  const TCase cases[] = {
      {false, false, false, "l", "", "", "", ""},
      {true, false, false, "l", "Tank", "Tank", "Tank", "Tank"},
      {false, true, false, "l", " =#5*2", " =#5*2", "=#5*2", "=#5*2"},
      {true, true, false, "l", "Tank =#5*2", "Tank =#5*2", "Tank=#5*2", "Tank =#5*2"},
      {true, true, true, "l", "Tank in l =#5*2", "Tank =#5*2", "Tank=#5*2", "Tank =#5*2"},
      {false, false, true, "l", " in l", "", "", ""},
      {true, false, true, "", "Tank", "Tank", "Tank", "Tank"}, // an empty unit adds nothing
  };
  // One gauge serves all cases: name and rule are set once and only the three switches and the
  // unit text change per case.
  auto* g = Make();
  g->SetDenom("Tank");
  g->SetSource("#5*2");
  for (const auto& c : cases) {
    g->SetShowName(c.Name);
    g->SetShowSource(c.Source);
    g->SetShowUnit(c.Unit);
    g->SetUnitText(c.UnitText);
    EXPECT_EQ(g->CaptionLineText(true), c.Line);
    EXPECT_EQ(g->CaptionLineText(false), c.LineNoUnit);
    EXPECT_EQ(g->NameRuleText("="), c.Label);
    EXPECT_EQ(g->NameRuleText(" ="), c.Button);
    // The label on the gauge always carries the unit-bearing form of the line.
    EXPECT_EQ(g->NameLabel->text().toStdString(), c.Line) << "the gauge shows the line";
  }
}

TEST_F(PatternTest, CaptionLineHeightAndPlace) {
  struct TCase {
    int FrameWidth;
    bool Shown;
  };
  const TCase cases[] = {{6, false}, {6, true}, {2, true}, {0, false}};
  for (const auto& c : cases) {
    auto* g = Make();
    g->SetFrameWidth(c.FrameWidth);
    g->SetDenom("Tank");
    g->SetShowSource(c.Shown);
    // The expected label height is the font's line height when the line is shown and 0 when it is
    // hidden; the tests assume the gauge's default width is 200.
    const int f = c.FrameWidth, h = c.Shown ? LineHeight(g->NameLabel->font()) : 0;
    const int H = g->height();
    // A positive line height keeps the shown and hidden cases distinguishable.
    ASSERT_GT(LineHeight(g->NameLabel->font()), 0);
    EXPECT_EQ(g->CaptionHeight, h);
    EXPECT_EQ(g->NameLabel->isVisible(), c.Shown);
    // Example for frame 6 shown: label at (12, 9) with width 200 - 12 - 6 = 182 and height h.
    EXPECT_EQ(g->NameLabel->geometry(), QRect(f + 6, f + 3, 200 - 2 * f - 6, h));
    // The drawing control starts below the caption plus a 5-pixel gap, or right inside the frame
    // when the caption is hidden; it fills the rest of the gauge inside the frame.
    const int top = c.Shown ? f + h + 5 : f;
    EXPECT_EQ(g->CaptionAreaTop(), top);
    EXPECT_EQ(g->Control->geometry(), QRect(f, top, 200 - 2 * f, H - top - f));
  }
}

// 12.3456 with 2 decimals reads "12,34", not "12,35"; -0.019 with 1 decimal keeps its sign as
// "-0,0"; 5 with 2 decimals gets no padding zeros and reads "5%".
TEST_F(PatternTest, ReadoutsAreCutNotRounded) {
  struct TCase {
    double Value;
    int Decimals;
    const char* Unit;
    const char* Text; // with "," for the decimal separator
  };
  const TCase cases[] = {
      {12.3456, 2, "", "12,34"}, {12.3456, 0, "V", "12V"}, {-0.019, 1, "", "-0,0"},
      {5, 2, "%", "5%"},         {0.5, 0, "", "0"},
  };
  for (const auto& c : cases) {
    std::string text;
    ASSERT_TRUE(FormatReadout(c.Value, c.Decimals, false, c.Unit, text));
    // The table's texts pass through NormalizeDecimal before the comparison.
    EXPECT_EQ(text, NormalizeDecimal(c.Text)) << c.Value;
  }
}

TEST_F(PatternTest, CompileStateColourOfTheSidesInUse) {
  struct TCase {
    int Mode;
    bool InOk, InEmpty, OutOk, OutEmpty;
    int32_t Color;
  };
  // Green marks valid, silver empty, red invalid.
  const int32_t G = ColorRuleValid, S = ColorRuleEmpty, R = ColorRuleInvalid;
  const TCase cases[] = {
      // one side: RuleEmpty is tested before RuleOk; the other side plays no part
      {mdIn, false, true, false, false, S},
      {mdIn, true, true, false, false, S},
      {mdIn, true, false, false, false, G},
      {mdIn, false, false, true, false, R},
      {mdOut, false, false, false, true, S},
      {mdOut, true, false, true, true, S},
      {mdOut, false, true, true, false, G},
      {mdOut, true, false, false, false, R},
      // both sides: silver only when both are empty, green when each is valid or empty
      {mdInOut, false, true, false, true, S},
      {mdInOut, true, false, true, false, G},
      {mdInOut, true, false, false, true, G},
      {mdInOut, false, true, true, false, G},
      {mdInOut, false, false, false, true, R},
      {mdInOut, false, true, false, false, R},
      {mdInOut, true, false, false, false, R},
  };
  auto* g = Make();
  for (const auto& c : cases) {
    g->SetMode(c.Mode);
    g->RuleOk = c.InOk;
    g->RuleEmpty = c.InEmpty;
    g->OutElement->RuleOk = c.OutOk;
    g->OutElement->RuleEmpty = c.OutEmpty;
    // ShowValidity writes the state colour into the frame's pen; HideValidity below puts
    // FrameColor back.
    g->ShowValidity();
    EXPECT_EQ(g->Frame->PenColor(), c.Color)
        << c.Mode << c.InOk << c.InEmpty << c.OutOk << c.OutEmpty;
  }
  g->HideValidity();
  EXPECT_EQ(g->Frame->PenColor(), g->FrameColor);
}

// The same rules are now judged by compiling them. An empty output rule beside a valid input
// counts as green. "#5+1" fails as an output rule. A broken input rule is ignored in mdOut. A
// blank-only rule counts as empty.
TEST_F(PatternTest, CompileStateColourOfCompiledRules) {
  struct TCase {
    const char* In;
    const char* Out;
    int Mode;
    int32_t Color;
  };
  const TCase cases[] = {
      {"", "", mdInOut, ColorRuleEmpty},         {"#5", "", mdInOut, ColorRuleValid},
      {"#5", "#5+1", mdInOut, ColorRuleInvalid}, {"#5*(", "#7", mdOut, ColorRuleValid},
      {"#5*(", "#7", mdIn, ColorRuleInvalid},    {"  ", "#7", mdIn, ColorRuleEmpty},
  };
  for (const auto& c : cases) {
    auto* g = Make();
    g->SetSource(c.In);
    g->SetOutSource(c.Out);
    g->SetMode(c.Mode);
    // Compiling comes before ShowValidity so that RuleOk and RuleEmpty come from the compiler
    // rather than being set by hand.
    CompileAll();
    g->ShowValidity();
    EXPECT_EQ(g->Frame->PenColor(), c.Color) << c.In << " | " << c.Out;
  }
}

TEST_F(PatternTest, CompileStateColourOverFourRules) {
  // FourRulesCases comes from the fixture; each case holds the gauge's own rule followed by three
  // rules for number sub-elements.
  for (const auto& c : FourRulesCases) {
    auto* e = Add<TPXTestGauge>();
    TPXElement* in[3];
    for (auto*& sub : in)
      sub = e->CreateSubElement(rkNumber);
    e->SetSource(c.Rules[0]);
    for (int i = 0; i < 3; ++i)
      in[i]->RuleText = c.Rules[i + 1];
    CompileAll();
    // The gauge's frame takes the combined state of all four rules.
    e->ShowValidityOf({e, in[0], in[1], in[2]});
    EXPECT_EQ(e->Frame->PenColor(), c.Color) << c.Rules[2];
    // A sub-element asked to show its own state keeps its previous pen colour.
    const int32_t before = in[0]->Frame->PenColor();
    in[0]->ShowValidityOf({in[0]});
    EXPECT_EQ(in[0]->Frame->PenColor(), before) << "a sub-element is never coloured";
  }
}

// Message format example: channel 7 with value 60 gives "[7]#7F60;". When the port refuses the
// message it is still handed over, but the outcome is soNotConnected.
TEST_F(PatternTest, SendingFromTheOutputSide) {
  struct TCase {
    bool Connected, PortTakesIt;
    const char* OutRule;
    double Value;
    TSendOutcome Outcome;
    const char* Message; // empty: nothing handed to the ports
  };
  const TCase cases[] = {
      {true, true, "#7", 60, soSent, "[7]#7F60;"},
      {true, true, "#123", -2.5, soSent, "[123]#123F-2,5;"},
      {false, true, "#7", 60, soNotConnected, ""},
      {true, false, "#7", 60, soNotConnected, "[7]#7F60;"},
      {true, true, "", 60, soInvalid, ""},
      {true, true, "#7+1", 60, soInvalid, ""},
      {true, true, "#7", NaN, soInvalid, ""},
      {true, true, "#7", Inf, soInvalid, ""},
      {true, true, "#7", -Inf, soInvalid, ""},
      {false, true, "#7", NaN, soNotConnected, ""}, // the link is judged first
  };
  for (const auto& c : cases) {
    auto* g = Make();
    g->SetSource("#5");
    g->SetOutSource(c.OutRule);
    CompileAll();
    // Every case starts from a closed link; Connect opens it with a port that either accepts or
    // refuses.
    Terminal->Connected = false;
    if (c.Connected) Connect(c.PortTakesIt);
    // Earlier sends are cleared so that only this SendOut is counted.
    Ports.Sent.clear();
    // The strips are counted before the send, so the check below sees exactly one new strip
    // whatever the outcome.
    const auto bars = g->findChildren<TShape*>(QStringLiteral("Bar")).size();
    EXPECT_EQ(g->SendOut(c.Value), c.Outcome) << c.OutRule << " " << c.Value;
    // An empty Message means no message reached the ports.
    const std::vector<std::string> expected =
        *c.Message ? std::vector<std::string>{NormalizeDecimal(c.Message)}
                   : std::vector<std::string>{};
    EXPECT_EQ(Ports.Messages(), expected) << c.OutRule << " " << c.Value;
    EXPECT_EQ(g->findChildren<TShape*>(QStringLiteral("Bar")).size(), bars + 1)
        << "every outcome shows the feedback strip";
  }
}

// A release at 0.6 of the width sends 60. At 0.32 the value is quantised to 30, and at 0.999 it
// becomes 100. The input-only mode sends nothing, and a release above the control across the scale
// cancels the send.
TEST_F(PatternTest, AReleaseOnTheControlSendsTheQuantisedValue) {
  struct TCase {
    int Mode;
    double At; // fraction of the control's width
    int Y;     // 0: on the control; otherwise beyond it across the scale
    const char* Message;
  };
  const TCase cases[] = {
      {mdOut, 0.6, 0, "[7]#7F60;"},
      {mdInOut, 0.32, 0, "[7]#7F30;"},
      {mdOut, 0.999, 0, "[7]#7F100;"},
      {mdIn, 0.6, 0, ""},
      {mdOut, 0.6, -3, ""},
  };
  for (const auto& c : cases) {
    auto* g = Make();
    g->SetOutSource("#7");
    g->SetMode(c.Mode);
    CompileAll();
    Connect();
    Ports.Sent.clear();
    // x is the given fraction of the width; y is the middle of the control, or the negative offset
    // that lies outside it.
    const QPoint at(static_cast<int>(c.At * g->Control->width()),
                    c.Y < 0 ? c.Y : g->Control->height() / 2);
    // mouseClick presses and releases, and the release triggers the send.
    QTest::mouseClick(g->Control, Qt::LeftButton, {}, at);
    const std::vector<std::string> expected =
        *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{};
    EXPECT_EQ(Ports.Messages(), expected) << c.Mode << " " << c.At;
  }
}

TEST_F(PatternTest, TheValueLastSentStaysWhenTheLinkIsClosed) {
  auto* g = Make();
  g->SetOutSource("#7");
  CompileAll();
  // Without a link the outcome is soNotConnected, yet 0.4 is still mapped to the scale and kept as
  // 40.
  EXPECT_EQ(g->LineOut(0.4), soNotConnected);
  EXPECT_EQ(g->OutElement->Value, 40);
  EXPECT_TRUE(Ports.Messages().empty());
}

TEST_F(PatternTest, QuantisingAndCancelling) {
  struct TCase {
    double F;
    int Steps;
    double Expected; // NaN: not a number
  };
  const TCase cases[] = {
      {0.6, 10, 0.6}, {0.64, 10, 0.6}, {-0.2, 10, 0}, {1.3, 10, 1},
      {0.25, 2, 0},   {0.75, 2, 1},    {0.3, 0, NaN}, // halves go to the even step
  };
  for (const auto& c : cases) {
    const double q = TPXGraphic::QuantizeFraction(c.F, c.Steps);
    if (std::isnan(c.Expected))
      EXPECT_TRUE(std::isnan(q)) << c.F;
    else
      EXPECT_DOUBLE_EQ(q, c.Expected) << c.F << " " << c.Steps;
  }
  const QSize size(100, 40);
  // Horizontally only y is judged across: y equal to the height still counts as inside and x
  // beyond the width does not count. Vertically only x is judged.
  EXPECT_FALSE(TPXGraphic::OutsideAcross({150, 40}, size, orHorz)) << "along: clamped, not out";
  EXPECT_TRUE(TPXGraphic::OutsideAcross({50, 41}, size, orHorz));
  EXPECT_TRUE(TPXGraphic::OutsideAcross({50, -1}, size, orHorz));
  EXPECT_FALSE(TPXGraphic::OutsideAcross({50, -1}, size, orVert));
  EXPECT_TRUE(TPXGraphic::OutsideAcross({101, 20}, size, orVert));
}

// Showing the name grows the gauge by a line height plus 5 and leaves the control's size alone.
// While a file is being read, the gauge keeps its size and the control shrinks by that amount
// instead.
TEST_F(PatternTest, KeepGraphSizeFigures) {
  struct TCase {
    int FrameWidth;
    QSize Size;
    bool Loading;
  };
  const TCase cases[] = {{6, {200, 60}, false}, {2, {150, 90}, false}, {6, {200, 60}, true}};
  for (const auto& c : cases) {
    auto* g = Make();
    g->SetFrameWidth(c.FrameWidth);
    g->resize(c.Size);
    g->SetDenom("Tank");
    const QSize graph = g->Control->size();
    const int grow = LineHeight(g->NameLabel->font()) + 5; // caption line and its gap
    FileLoad.Loading = c.Loading;
    g->SetShowName(true);
    // The loading flag is reset at once so the later switches are not treated as reading.
    FileLoad.Loading = false;
    if (c.Loading) {
      EXPECT_EQ(g->size(), c.Size) << "a project being read keeps its stored size";
      EXPECT_EQ(g->Control->height(), graph.height() - grow);
      continue;
    }
    EXPECT_EQ(g->size(), QSize(c.Size.width(), c.Size.height() + grow));
    EXPECT_EQ(g->Control->size(), graph);
    g->SetShowName(false);
    EXPECT_EQ(g->size(), c.Size);
    EXPECT_EQ(g->Control->size(), graph);
  }
}

TEST_F(PatternTest, RememberingCrosswiseTurnsTheSize) {
  auto* g = Make();
  g->resize(300, 60);
  // Crosswise remembering swaps the sides. At 300 x 60 with the default frame of 6, the control is
  // 288 x 48 and is remembered as 48 x 288.
  g->RememberGraphSize(true);
  EXPECT_EQ(QSize(g->SollGraphWidth, g->SollGraphHeight), QSize(48, 288));
  g->KeepGraphSize();
  EXPECT_EQ(g->Control->size(), QSize(48, 288));
  // The gauge becomes the control's size plus 12 for the two frame sides: 60 x 300.
  EXPECT_EQ(g->size(), QSize(60, 300));
}

TEST_F(PatternTest, OutputSideKeysRoundTrip) {
  auto* g = Make();
  g->SetDenom("Ein");
  g->SetOutDenom("Aus");
  g->SetSource("#5*2");
  g->SetOutSource("#7");
  g->SetUnitText("bar");
  g->SetShowName(true);
  g->SetMode(mdInOut);
  g->SetOrientation(orVert);
  g->SetMinScale(-10);
  g->SetMaxScale(2.5);
  const std::string text = SaveText("pattern.pexa");
  const std::string record = text.substr(text.find("PXTESTGAUGE"));
  const std::vector<std::string> lines = {"denom \"Ein\"",    "outDenom \"Aus\"", "source \"#5*2\"",
                                          "outSource \"#7\"", "unit \"bar\"",     "showName true",
                                          "mode inOut",       "orientation vert"};
  // Each key is searched for from where the previous one was found, so the keys must appear in
  // this order.
  size_t at = 0;
  for (const auto& line : lines) {
    const size_t found = record.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " in order in\n" << record;
    at = found;
  }
  SaveAndReopen("pattern.pexa");
  // The output side is reopened as an element of its own, standing second.
  ASSERT_EQ(CurrentSheet->Elements.Count(), 2) << "the gauge and its output side";
  auto* r = As<TPXTestGauge>(CurrentSheet->Elements[0]->AsObject());
  EXPECT_EQ(r->Denom, "Ein");
  EXPECT_EQ(r->OutDenom(), "Aus");
  EXPECT_EQ(r->RuleText, "#5*2");
  EXPECT_EQ(r->OutSource(), "#7");
  EXPECT_TRUE(r->OutElement->IsSubElement);
  EXPECT_EQ(r->OutElement->RuleKind, rkOutput);
  EXPECT_EQ(r->Mode, mdInOut);
  EXPECT_EQ(r->Orientation, orVert);
  EXPECT_EQ(r->MinScale, -10);
  EXPECT_EQ(r->MaxScale, 2.5);
  // OutputChannel is known only after compiling "#7".
  CompileAll();
  EXPECT_EQ(r->OutElement->OutputChannel, 7);
  auto* copy = As<TPXTestGauge>(r->Duplicate()->AsObject());
  EXPECT_EQ(copy->OutSource(), "#7");
  EXPECT_EQ(copy->OutDenom(), "Aus");
  // A copy gets its own output side rather than sharing the original's.
  EXPECT_NE(copy->OutElement, r->OutElement);
}

// A property of the class's own is one entry of its table: the marker colour is written, read
// back, copied and edited on the page from that entry alone.
TEST_F(PatternTest, OwnPropertyFromItsOneTableEntry) {
  auto* g = Make();
  g->SetMarkerColor(0x00336699);
  const std::string text = SaveText("marker.pexa");
  const std::string record = text.substr(text.find("PXTESTGAUGE"));
  // The marker colour follows framewidth 6 directly and is written as $ followed by eight hex
  // digits.
  EXPECT_NE(record.find("\nframewidth 6\nmarkerColor $00336699\n"), std::string::npos) << record;
  SaveAndReopen("marker.pexa");
  auto* r = As<TPXTestGauge>(CurrentSheet->Elements[0]->AsObject());
  EXPECT_EQ(r->MarkerColor(), 0x00336699);
  auto* copy = As<TPXTestGauge>(r->Duplicate()->AsObject());
  EXPECT_EQ(copy->MarkerColor(), 0x00336699);

  // The page shows the copy; its row is found by the caption "Markerfarbe".
  TPropertyEditor::ShowListing(TPXTestGauge::Listing, copy->AsObject());
  TEEEFarbe* row = nullptr;
  for (TEEEintrag* e : TPXTestGauge::Listing->Entries)
    if (e->Caption == QStringLiteral("Markerfarbe")) row = dynamic_cast<TEEEFarbe*>(e);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Edit->text(), "$00336699");
  row->Edit->setText(QStringLiteral("$000000FF"));
  // Return applies the edited text to the object shown, so the reopened original keeps its colour.
  QTest::keyClick(row->Edit, Qt::Key_Return);
  EXPECT_EQ(copy->MarkerColor(), 0x000000FF);
  EXPECT_EQ(r->MarkerColor(), 0x00336699) << "the page edits the object it shows";
  TPropertyEditor::HidePanel();
}

TEST_F(PatternTest, FaceIsPaintedOnceAndTheMarkerOnTop) {
  auto* g = Make();
  g->SetSource("#5");
  CompileAll();
  TTestGaugeControl* c = g->Control;
  // The first grab, made before any value arrives, paints the face once; its count is taken as the
  // baseline.
  QImage first = c->grab().toImage();
  const int facePaints = c->FacePaints;
  // Each decoded value is applied on a refresh tick; the last one, 50, sets the fraction to 0.5 on
  // the default scale.
  for (const char* msg : {"#5F25;", "#5F50;"}) {
    Decode(msg);
    Terminal->RefreshTick();
  }
  EXPECT_DOUBLE_EQ(c->Fraction, 0.5);
  const QImage img = c->grab().toImage();
  EXPECT_EQ(c->FacePaints, facePaints) << "a new value redraws the moving part only";
  // The marker lies at half the width, in red, with the white face under it.
  const int x = c->width() / 2;
  EXPECT_EQ(img.pixelColor(x, c->height() / 2), QColor(255, 0, 0));
  EXPECT_EQ(c->Beneath, QColor(255, 255, 255)) << "the face lies beneath the marker";
  // At the top edge the marker is drawn blended 0.4 between red and the white face.
  EXPECT_EQ(img.pixelColor(x, 0), BlendColor(QColor(255, 0, 0), QColor(255, 255, 255), 0.4));
  EXPECT_EQ(img.pixelColor(0, 5), QColor(0, 0, 0)) << "the face's tick";
  EXPECT_EQ(first.pixelColor(x, 5), QColor(255, 255, 255)) << "the marker moved away";

  // Invalidating the face and resizing the gauge each cause exactly one new face paint. Without
  // the cache, each of the two grabs paints the face again, for a total of four.
  c->InvalidateFace();
  c->grab();
  EXPECT_EQ(c->FacePaints, facePaints + 1);
  g->resize(g->width() + 10, g->height());
  c->grab();
  EXPECT_EQ(c->FacePaints, facePaints + 2) << "a new size paints the face again";
  c->CacheFace = false;
  c->grab();
  c->grab();
  EXPECT_EQ(c->FacePaints, facePaints + 4) << "without the cache every paint draws the face";
}

// With both ends at 5, a value above the ends pins the marker at 1, while a value at or below
// them, or NaN, pins it at 0.
TEST_F(PatternTest, EqualScaleEndsPinTheMarker) {
  struct TCase {
    double Value, Fraction;
  };
  const TCase cases[] = {{6, 1}, {5, 0}, {4, 0}, {NaN, 0}};
  auto* g = Make();
  g->SetMinScale(5);
  g->SetMaxScale(5);
  for (const auto& c : cases) {
    // The fraction is reset to 0.5 before each case, so every case shows a change.
    g->Control->SetFraction(0.5);
    g->RedisplayAfter([&] { g->SetValue(c.Value); });
    EXPECT_EQ(g->Control->Fraction, c.Fraction) << c.Value;
  }
}

namespace {
/// The test gauge telling which changes its setters reported.
class TTellingGauge : public TPXTestGauge {
public:
  using TPXTestGauge::TPXTestGauge;
  // The kinds that InstrumentChange reported, in the order they came.
  std::vector<TInstrumentChange> Told;
  int Names = 0;
  // Both overrides forward to the base class, so the gauge still behaves as a TPXTestGauge while
  // it counts.
  void NameChanged() override {
    ++Names;
    TPXTestGauge::NameChanged();
  }

protected:
  void InstrumentChange(TInstrumentChange kind) override {
    Told.push_back(kind);
    TPXTestGauge::InstrumentChange(kind);
  }
};
} // namespace

TEST_F(PatternTest, SettersTellOneChangeAndNothingForTheValueHeld) {
  using K = TInstrumentChange;
  // The gauge is built directly on CurrentSheet so that its recording overrides are in place.
  auto* g = new TTellingGauge(CurrentSheet);
  struct TStep {
    const char* What;
    std::function<void()> Act;
    std::vector<K> Told;
    int Names; // NameChanged calls
  };
  // The steps run in order and each depends on the state left by the ones before. For example, 100
  // is already the held scale end, and (-10, 100) is already the held range.
  const TStep steps[] = {
      {"name switched on", [g] { g->SetShowName(true); }, {K::Caption}, 1},
      {"name switched on again", [g] { g->SetShowName(true); }, {}, 0},
      {"rule switch as it is", [g] { g->SetShowSource(false); }, {}, 0},
      {"unit", [g] { g->SetUnitText("Liter"); }, {K::Unit}, 1},
      // Cut to ten characters: the same unit as the one held.
      {"long unit", [g] { g->SetUnitText("Kubikmeter je Stunde"); }, {K::Unit}, 1},
      {"long unit cut the same", [g] { g->SetUnitText("Kubikmeter pro Tag"); }, {}, 0},
      {"unit shown", [g] { g->SetShowUnit(true); }, {K::Unit}, 1},
      {"mode", [g] { g->SetMode(mdInOut); }, {K::Mode}, 0},
      {"mode again", [g] { g->SetMode(mdInOut); }, {}, 0},
      {"orientation as it is", [g] { g->SetOrientation(orHorz); }, {}, 0},
      {"scale start", [g] { g->SetMinScale(-10); }, {K::Scale}, 0},
      {"scale end as it is", [g] { g->SetMaxScale(100); }, {}, 0},
      {"both ends as they are", [g] { g->SetScaleRange(-10, 100); }, {}, 0},
      {"both ends at once", [g] { g->SetScaleRange(0, 50); }, {K::Scale}, 0},
      {"name as it is", [g] { g->SetDenom(g->Denom); }, {}, 0},
      {"name", [g] { g->SetDenom("Tank"); }, {}, 1},
      {"rule as it is", [g] { g->SetSource(g->RuleText); }, {}, 0},
  };
  for (const TStep& step : steps) {
    g->Told.clear();
    g->Names = 0;
    step.Act();
    EXPECT_EQ(g->Told, step.Told) << step.What;
    EXPECT_EQ(g->Names, step.Names) << step.What;
  }
  EXPECT_EQ(g->UnitText, "Kubikmeter");
}

TEST_F(PatternTest, ScaleEndsMayBeReversed) {
  // A start above the end is a reversed scale: the setters keep what they are given, whichever
  // end is set first.
  struct TCase {
    double Min, Max;
    double Fraction; // Normalize(25)
  };
  // Normalize(25) is (25 - Min) / (Max - Min) and is not clamped. For example, (25 - 100) / (0 -
  // 100) = 0.75 and (25 - 200) / 100 = -1.75.
  const TCase cases[] = {{0, 100, 0.25}, {100, 0, 0.75}, {200, 300, -1.75}, {-50, -100, -1.5}};
  for (const TCase& c : cases) {
    // Both setting orders are tried, which shows that neither setter adjusts a value to fit the
    // other end.
    for (bool minFirst : {true, false}) {
      TPXTestGauge* g = Make();
      if (minFirst) {
        g->SetMinScale(c.Min);
        g->SetMaxScale(c.Max);
      } else {
        g->SetMaxScale(c.Max);
        g->SetMinScale(c.Min);
      }
      EXPECT_EQ(g->MinScale, c.Min) << c.Min << " " << c.Max << " " << minFirst;
      EXPECT_EQ(g->MaxScale, c.Max) << c.Min << " " << c.Max << " " << minFirst;
      EXPECT_DOUBLE_EQ(g->Normalize(25), c.Fraction) << c.Min << " " << c.Max;
    }
  }
}
