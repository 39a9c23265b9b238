// The switch bar: the message of every mode and switch, clicks changing the pressed states with
// or without a link, the switches sharing the bar, the caption keeping their size, turning the
// bar, the caption rows of the page and the pixels of both switch faces.
#include "InstrumentFixture.h"

#include "instruments/uPXGraphic.h"
#include "instruments/uPXSwitch.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"

#include <QTest>

#include <string>
#include <vector>

class SwitchTest : public InstrumentTest {
protected:
  /// A bar of qty switches in mode on the output rule, compiled; connected unless told not to.
  TPXSwitch* Bar(int mode, int qty, const std::string& rule = "#5", bool connected = true) {
    auto* s = Add<TPXSwitch>();
    s->SetWidth(400);
    s->SetSwitchQty(qty);
    s->SetMode(mode);
    s->SetSource(rule);
    CompileAll();
    Terminal->Connected = false;
    if (connected) Connect();
    Ports.Sent.clear();
    return s;
  }
  static void Click(TPXSwitch* s, int i) {
    QTest::mouseClick(s->Switches[i], Qt::LeftButton, {}, s->Switches[i]->rect().center());
  }
  /// The pressed states of the shown switches, "1" for pressed.
  static std::string Pressed(const TPXSwitch* s) {
    std::string states;
    for (int i = 0; i < s->SwitchQty; ++i)
      states += s->Switches[i]->Pressed() ? '1' : '0';
    return states;
  }
  /// What reached the ports, without the channel prefix.
  std::vector<std::string> Messages() {
    std::vector<std::string> m;
    for (const std::string& sent : Ports.Messages())
      m.push_back(sent.substr(sent.find(']') + 1));
    return m;
  }
};

// A new bar has switch 0 pressed; each row is what a click on switch 0 ... 9 of such a bar sends
// (empty: nothing, the radio bar's pressed switch).
TEST_F(SwitchTest, EveryModeSendsItsValueForEverySwitch) {
  struct TCase {
    int Mode;
    const char* Values[10];
  };
  const TCase cases[] = {
      {swXor, {"", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {swSwitchbar, {"00", "11", "21", "31", "41", "51", "61", "71", "81", "91"}},
      {swDipSwitch, {"0", "3", "5", "9", "17", "33", "65", "129", "257", "513"}},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 10; ++i) {
      auto* s = Bar(c.Mode, 10);
      Click(s, i);
      const std::vector<std::string> expected =
          *c.Values[i] ? std::vector<std::string>{"#5F" + std::string(c.Values[i]) + ";"}
                       : std::vector<std::string>{};
      EXPECT_EQ(Messages(), expected) << "mode " << c.Mode << " switch " << i;
    }
  }
}

TEST_F(SwitchTest, ClicksChangeTheStatesAlsoWhenNothingIsSent) {
  struct TCase {
    int Mode, Qty;
    const char* Rule;
    bool Connected;
    std::vector<int> Clicks;
    std::vector<std::string> Messages;
    const char* Pressed;
  };
  const TCase cases[] = {
      {swXor, 3, "#5", true, {2, 2, 0, 1}, {"#5F2;", "#5F0;", "#5F1;"}, "010"},
      {swSwitchbar, 3, "#5", true, {2, 2, 1}, {"#5F21;", "#5F20;", "#5F11;"}, "110"},
      {swDipSwitch, 3, "#5", true, {2, 1, 0}, {"#5F5;", "#5F7;", "#5F6;"}, "011"},
      {swDipSwitch,
       10,
       "#123",
       true,
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {"#123F3;", "#123F7;", "#123F15;", "#123F31;", "#123F63;", "#123F127;", "#123F255;",
        "#123F511;", "#123F1023;"},
       "1111111111"},
      {swXor, 3, "#5", false, {2}, {}, "001"},       // link closed: yellow, states changed
      {swSwitchbar, 2, "#5+1", true, {1}, {}, "11"}, // invalid output rule: red
      {swXor, 1, "#5", true, {0}, {}, "1"},
  };
  for (const auto& c : cases) {
    auto* s = Bar(c.Mode, c.Qty, c.Rule, c.Connected);
    for (int i : c.Clicks)
      Click(s, i);
    EXPECT_EQ(Messages(), c.Messages) << c.Mode << " " << c.Rule;
    EXPECT_EQ(Pressed(s), c.Pressed) << c.Mode << " " << c.Rule;
  }
}

// A change of mode keeps the states; the radio bar then releases only its own switch.
TEST_F(SwitchTest, ModeChangeKeepsThePressedStates) {
  auto* s = Bar(swSwitchbar, 3);
  Click(s, 2);
  s->SetMode(swXor);
  EXPECT_EQ(Pressed(s), "101");
  Click(s, 1);
  EXPECT_EQ(Pressed(s), "011");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"#5F21;", "#5F1;"}));
}

TEST_F(SwitchTest, SwitchesShareTheInnerAreaFirstOnesWider) {
  struct TCase {
    int Orientation, FrameWidth, Qty;
    QSize Size;
    std::vector<QRect> Switches;
  };
  const TCase cases[] = {
      {orHorz, 6, 3, {112, 50}, {{6, 6, 34, 38}, {40, 6, 33, 38}, {73, 6, 33, 38}}},
      {orVert, 2, 3, {60, 104}, {{2, 2, 56, 34}, {2, 36, 56, 33}, {2, 69, 56, 33}}},
      {orHorz, 0, 4, {6, 10}, {{0, 0, 2, 10}, {2, 0, 2, 10}, {4, 0, 1, 10}, {5, 0, 1, 10}}},
      {orHorz, 6, 1, {120, 50}, {{6, 6, 108, 38}}},
  };
  for (const auto& c : cases) {
    auto* s = Add<TPXSwitch>();
    s->SetSwitchQty(c.Qty);
    s->SetOrientation(c.Orientation);
    s->SetFrameWidth(c.FrameWidth);
    s->resize(c.Size);
    for (int i = 0; i < TPXSwitch::MaxSwitches; ++i) {
      const bool shown = i < c.Qty;
      EXPECT_EQ(s->Switches[i]->isVisible(), shown) << i;
      if (shown) {
        EXPECT_EQ(s->Switches[i]->geometry(), c.Switches[i]) << i;
      }
    }
  }
}

TEST_F(SwitchTest, CountIsClampedAndCaptionsOnlyReachShownSwitches) {
  struct TCase {
    int Set, Qty;
  };
  const TCase cases[] = {{0, 1}, {-3, 1}, {11, 10}, {10, 10}, {4, 4}};
  for (const auto& c : cases) {
    auto* s = Add<TPXSwitch>();
    s->SetSwitchQty(c.Set);
    EXPECT_EQ(s->SwitchQty, c.Qty) << c.Set;
  }
  auto* s = Add<TPXSwitch>();
  s->SetSwitchCaption(5, "Fünf");
  s->SetSwitchCaption(1, "An");
  s->SetSwitchCaption(-1, "x");
  EXPECT_EQ(s->SwitchCaption(5), "");
  EXPECT_EQ(s->SwitchCaption(1), "An");
  EXPECT_EQ(s->SwitchCaption(0), "Aus");
}

// Showing the name or the rule adds the caption line above the switches: the element grows by
// the caption height and the switches keep their size; hiding it gives the height back.
TEST_F(SwitchTest, CaptionLineKeepsTheSwitchSize) {
  struct TCase {
    bool Name, Source;
    const char* Caption;
  };
  const TCase cases[] = {{true, false, "Pumpe"}, {false, true, "=#5"}, {true, true, "Pumpe=#5"}};
  for (const auto& c : cases) {
    auto* s = Add<TPXSwitch>();
    s->SetDenom("Pumpe");
    s->SetSource("#5");
    s->SetFrameWidth(4);
    const QRect before = s->Switches[1]->geometry();
    const int c0 = LineHeight(s->NameLabel->font()) + 4;
    s->SetShowName(c.Name);
    s->SetShowSource(c.Source);
    EXPECT_EQ(s->CaptionHeight, c0);
    EXPECT_EQ(s->height(), 50 + c0);
    EXPECT_EQ(s->NameLabel->text().toStdString(), c.Caption);
    EXPECT_TRUE(s->NameLabel->isVisible());
    EXPECT_EQ(s->NameLabel->pos(), QPoint(8, 6));
    EXPECT_EQ(s->Switches[1]->geometry(), before.translated(0, c0));
    s->SetShowName(false);
    s->SetShowSource(false);
    EXPECT_EQ(s->height(), 50);
    EXPECT_EQ(s->CaptionHeight, 0);
    EXPECT_FALSE(s->NameLabel->isVisible());
    EXPECT_EQ(s->Switches[1]->geometry(), before);
  }
}

// Turning the bar keeps each switch's size: the element takes the switches end to end.
TEST_F(SwitchTest, TurningTheBarKeepsTheSwitchSize) {
  struct TCase {
    int Qty;
    bool Caption;
  };
  const TCase cases[] = {{2, false}, {3, true}};
  for (const auto& c : cases) {
    auto* s = Add<TPXSwitch>();
    s->resize(126, 50);
    s->SetSwitchQty(c.Qty);
    s->SetShowName(c.Caption);
    const QSize each = s->Switches[0]->size(), element = s->size();
    const int caption = s->CaptionHeight;
    s->SetOrientation(orVert);
    EXPECT_EQ(s->size(), QSize(12 + each.width(), c.Qty * each.height() + 12 + caption));
    for (int i = 0; i < c.Qty; ++i)
      EXPECT_EQ(s->Switches[i]->geometry(),
                QRect(QPoint(6, 6 + caption + i * each.height()), each));
    s->SetOrientation(orVert); // unchanged: nothing happens
    EXPECT_EQ(s->Switches[0]->size(), each);
    s->SetOrientation(orHorz);
    EXPECT_EQ(s->size(), element);
  }
}

// The caption rows of the page follow the switch count of the selected bar.
TEST_F(SwitchTest, PageShowsTheCaptionRowsOfTheShownSwitches) {
  auto* s = Add<TPXSwitch>();
  s->SetSwitchQty(3);
  auto* other = Add<TPXSwitch>(); // a bar with another count, not on the page
  other->SetSwitchQty(1);
  TPropertyEditor::ShowListing(s->GetListing(), s->AsObject());
  std::vector<TEEEZeichenfeld*> rows;
  TEEEIntFeld* count = nullptr;
  for (TEEEintrag* e : TPXSwitch::Listing->Entries) {
    if (auto* z = dynamic_cast<TEEEZeichenfeld*>(e)) rows.push_back(z);
    if (e->Caption == QStringLiteral("Schaltflächen")) count = dynamic_cast<TEEEIntFeld*>(e);
  }
  ASSERT_EQ(rows.size(), 10u);
  ASSERT_TRUE(count);
  const auto shownRows = [&] {
    std::string shown;
    for (TEEEZeichenfeld* r : rows)
      shown += r->isHidden() ? '0' : '1';
    return shown;
  };
  EXPECT_EQ(shownRows(), "1110000000");
  EXPECT_EQ(rows[0]->Caption, QStringLiteral("Beschriftung (=0)"));
  EXPECT_EQ(rows[2]->Edit->text(), "");
  EXPECT_EQ(rows[1]->Edit->text(), "Ein");
  EXPECT_LT(rows[2]->y(), rows[3]->y()) << "hidden rows take no space";

  count->Edit->setText("5");
  count->CommitValue(s->AsObject());
  EXPECT_EQ(s->SwitchQty, 5);
  EXPECT_EQ(shownRows(), "1111100000");
  rows[4]->Edit->setText("Vier");
  rows[4]->Edit->OnEditingDone();
  EXPECT_EQ(s->SwitchCaption(4), "Vier");
  EXPECT_EQ(s->Switches[4]->Caption(), "Vier");

  other->SetSwitchQty(2); // the page shows s: its rows stay
  EXPECT_EQ(shownRows(), "1111100000");
  s->SetSwitchQty(1);
  EXPECT_EQ(shownRows(), "1000000000") << "row 0 is always there";
  TPropertyEditor::HidePanel();
}

// The faces pixel by pixel (no caption): released, a white and grey edge around two grey
// gradients; pressed, light blue inside a double edge. Each face is painted once: pressing and
// releasing only shows the other image.
TEST_F(SwitchTest, SwitchFacesPixelByPixel) {
  struct TPixel {
    int X, Y;
    QRgb Color;
  };
  const auto grey = [](int g) { return qRgb(g, g, g); };
  const QRgb blue = qRgb(0x87, 0xB3, 0xFA);
  struct TCase {
    QSize Size;
    bool Pressed;
    std::vector<TPixel> Pixels;
  };
  const TCase cases[] = {
      // 40 x 30: the upper gradient takes rows 1 ... 11 (245 down to 221), the lower one rows
      // 12 ... 28 (220 down to 205)
      {{40, 30},
       false,
       {{0, 0, grey(255)},
        {38, 0, grey(255)},
        {39, 0, grey(160)},
        {0, 28, grey(255)},
        {0, 29, grey(160)},
        {39, 29, grey(160)},
        {39, 5, grey(160)},
        {1, 1, grey(245)},
        {38, 1, grey(245)},
        {5, 6, grey(233)},
        {5, 11, grey(221)},
        {5, 12, grey(220)},
        {5, 20, grey(213)},
        {5, 28, grey(205)},
        {38, 28, grey(205)}}},
      {{40, 30},
       true,
       {{0, 0, qRgb(0x82, 0x9C, 0xB0)},
        {38, 0, qRgb(0x82, 0x9C, 0xB0)},
        {0, 28, qRgb(0x82, 0x9C, 0xB0)},
        {39, 0, qRgb(0xE2, 0xED, 0xF5)},
        {0, 29, qRgb(0xE2, 0xED, 0xF5)},
        {39, 29, qRgb(0xE2, 0xED, 0xF5)},
        {1, 1, qRgb(0x8F, 0xA7, 0xB8)},
        {37, 1, qRgb(0x8F, 0xA7, 0xB8)},
        {1, 27, qRgb(0x8F, 0xA7, 0xB8)},
        {38, 1, qRgb(0xC7, 0xDB, 0xEB)},
        {1, 28, qRgb(0xC7, 0xDB, 0xEB)},
        {38, 28, qRgb(0xC7, 0xDB, 0xEB)},
        {2, 2, blue},
        {20, 15, blue},
        {37, 27, blue}}},
      // 6 high: each gradient still has its two rows
      {{20, 6},
       false,
       {{3, 1, grey(245)}, {3, 2, grey(221)}, {3, 3, grey(220)}, {3, 4, grey(205)}}},
  };
  for (const auto& c : cases) {
    TSwitch s(nullptr, 0);
    s.resize(c.Size);
    s.SetCaption("");
    s.SetPressed(c.Pressed);
    const QImage image = s.grab().toImage();
    for (const auto& px : c.Pixels)
      EXPECT_EQ(QColor(image.pixel(px.X, px.Y)), QColor(px.Color))
          << c.Pressed << " at " << px.X << "," << px.Y;
  }

  TSwitch s(nullptr, 0);
  s.resize(40, 30);
  s.SetCaption("Ein");
  for (bool pressed : {true, false, true, false}) {
    s.SetPressed(pressed);
    (void)s.grab();
  }
  EXPECT_EQ(s.FacePaints, 2);
  s.SetCaption("Aus"); // a new caption: both faces anew
  s.SetPressed(true);
  (void)s.grab();
  s.SetPressed(false);
  (void)s.grab();
  EXPECT_EQ(s.FacePaints, 4);
}
