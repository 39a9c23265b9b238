// The LED: the colour a value chooses, shown by a queued call on the GUI thread and never by
// the thread that delivered the value; the colour arriving from a real UDP receive thread and
// the coalescing of a burst into one call; the label, the colour count and the record.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "document/uSheet.h"
#include "instruments/uPXled.h"
#include "ports/uUDPPort.h"
#include "ports/uUdpSocket.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"

#include <QCoreApplication>
#include <QTest>

#include <netinet/in.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

/// Delivers value as a decoding thread does: under DecoderLock, nothing drawn.
void Deliver(TPXled* led, double value) {
  const auto lock = LockDecoder();
  led->SetValue(value);
}

/// The lamp's colour as the screen shows it, in the middle of the lamp.
QColor LampPixel(TPXled* led) {
  const QImage img = led->grab().toImage();
  return img.pixelColor(img.width() / 2, img.height() / 2);
}

std::string PortOf(const TUdpSocket& s) {
  return std::to_string(ntohs(s.LocalAddress().sin_port));
}

} // namespace

TEST_F(InstrumentTest, LedColourOfEveryKindOfValueIsShownByAQueuedCall) {
  struct TCase {
    int Qty;
    double Value;
    int Index;
  };
  const TCase cases[] = {
      {3, 0, 0},         {3, 0.2, 1},       {3, 1, 1},   {3, 1.5, 2},  {3, 3, 3},     {3, 7, 3},
      {3, -4, 0},        {3, 1.0000005, 1}, {3, NaN, 3}, {3, Inf, 3},  {3, -Inf, 0},  {1, 0, 0},
      {1, 0.0000005, 0}, {1, 0.001, 1},     {1, 42, 1},  {10, 10, 10}, {10, 9.5, 10}, {10, 4, 4},
  };
  auto* led = Add<TPXled>();
  for (int k = 0; k <= TPXled::MaxColors; ++k) {
    led->SetIndexedColor(k, 0x00010101 * (k + 1) + 0x00100000); // distinct colours
  }
  for (const auto& c : cases) {
    led->SetColorQty(c.Qty);
    Deliver(led, c.Index == 0 ? 5 : 0); // away from the expected colour first
    QCoreApplication::processEvents();
    const int32_t before = led->Frame->BrushColor();
    Deliver(led, c.Value);
    EXPECT_EQ(led->Frame->BrushColor(), before) << "the delivering thread never draws";
    QCoreApplication::processEvents();
    EXPECT_EQ(led->Frame->BrushColor(), led->LedColors[c.Index]) << c.Qty << " " << c.Value;
  }
  EXPECT_EQ(LampPixel(led), ColorToQColor(led->LedColors[4])) << "the lamp shows the last one";
}

// A burst to many LEDs costs the delivering thread (which holds DecoderLock) one queued call
// for all of them; an LED deleted while its colour waits is left out.
TEST_F(InstrumentTest, LedsChangedTogetherAreShownByOneQueuedCall) {
  std::vector<TPXled*> leds;
  for (int i = 0; i < 4; ++i) {
    leds.push_back(Add<TPXled>());
    leds.back()->SetColorQty(4);
  }
  QCoreApplication::processEvents();
  const long before = TPXled::QueuedCalls();
  {
    const auto lock = LockDecoder();
    for (double v : {1, 2, 3})
      for (TPXled* led : leds)
        led->SetValue(v);
  }
  EXPECT_EQ(TPXled::QueuedCalls(), before + 1);
  DestroyElement(leds[1]);
  leds.erase(leds.begin() + 1);
  QCoreApplication::processEvents();
  for (TPXled* led : leds)
    EXPECT_EQ(led->Frame->BrushColor(), led->LedColors[3]);
}

TEST_F(InstrumentTest, LedColourSettingsShowAtOnce) {
  auto* led = Add<TPXled>();
  EXPECT_EQ(led->size(), QSize(50, 50));
  EXPECT_EQ(led->Frame->BrushColor(), 0x00001122) << "night colour from the start";
  EXPECT_EQ(LampPixel(led), ColorToQColor(0x00001122));
  led->SetColorQty(3);
  led->RedisplayAfter([&] { led->SetValue(2); });
  EXPECT_EQ(led->Frame->BrushColor(), 0x000000FF);
  // Changing the colour the lamp shows changes the lamp; another colour does not.
  led->SetIndexedColor(2, 0x00123456);
  EXPECT_EQ(led->Frame->BrushColor(), 0x00123456);
  led->SetIndexedColor(1, 0x00654321);
  EXPECT_EQ(led->Frame->BrushColor(), 0x00123456);
  // A reset shows the start value's colour (0: the night colour) without waiting.
  led->ResetValue();
  EXPECT_EQ(led->Frame->BrushColor(), 0x00001122);

  struct TCase {
    int Set, Stored;
  };
  for (const TCase& c : {TCase{0, 1}, TCase{25, 10}, TCase{-3, 1}, TCase{4, 4}}) {
    led->SetColorQty(c.Set);
    EXPECT_EQ(led->ColorQty, c.Stored) << c.Set;
  }
}

TEST_F(InstrumentTest, LedLabelShowsNameAndRule) {
  struct TCase {
    bool Name, Source;
    const char* Text;
  };
  const TCase cases[] = {
      {true, true, "N=#3"}, {true, false, "N"}, {false, true, "=#3"}, {false, false, ""}};
  auto* led = Add<TPXled>();
  led->SetDenom("N");
  led->SetSource("#3");
  for (const auto& c : cases) {
    led->SetShowName(c.Name);
    led->SetShowSource(c.Source);
    EXPECT_EQ(led->LedLabel->text().toStdString(), c.Text);
  }
  led->SetFrameWidth(4);
  led->resize(80, 30);
  EXPECT_EQ(led->LedLabel->geometry(), QRect(4, 4, 72, 22));
  EXPECT_EQ(led->LedLabel->palette().color(QPalette::WindowText), QColor(128, 128, 128));
}

TEST_F(InstrumentTest, LedPageShowsTheColoursInUse) {
  auto* led = Add<TPXled>();
  auto visibleColourRows = [] {
    int n = 0;
    for (TEEEintrag* e : TPXled::Listing->Entries)
      if (e->Caption.startsWith(QStringLiteral("Leuchtfarbe")) && !e->isHidden()) ++n;
    return n;
  };
  TPropertyEditor::ShowListing(TPXled::Listing, led->AsObject());
  EXPECT_EQ(visibleColourRows(), 1);
  TEEEIntFeld* count = nullptr;
  for (TEEEintrag* e : TPXled::Listing->Entries)
    if (e->Caption == QStringLiteral("Anzahl Farben")) count = static_cast<TEEEIntFeld*>(e);
  ASSERT_TRUE(count);
  count->Edit->setText(QStringLiteral("4"));
  count->CommitValue(led->AsObject());
  EXPECT_EQ(led->ColorQty, 4);
  EXPECT_EQ(visibleColourRows(), 4);
  // Another LED with its own count shows its own rows.
  auto* other = Add<TPXled>();
  TPropertyEditor::ShowListing(TPXled::Listing, other->AsObject());
  EXPECT_EQ(visibleColourRows(), 1);
  TPropertyEditor::HidePanel();
}

TEST_F(InstrumentTest, LedRecordHoldsTheColoursInUseAndReadsBack) {
  auto* led = Add<TPXled>();
  led->SetDenom("Lampe");
  led->SetSource("#3");
  led->SetShowName(true);
  led->SetLeft(30);
  led->SetTop(40);
  led->SetWidth(60);
  led->SetHeight(20);
  led->SetColorQty(3);
  for (int k = 0; k <= TPXled::MaxColors; ++k) {
    led->SetIndexedColor(k, 0x00102030 + k);
  }
  TFontDesc font;
  font.Name = "DejaVu Sans";
  font.Size = 8;
  font.Color = 0x00ABCDEF;
  font.Bold = true;
  led->SetFont(font);
  led->SetFrameColor(0x00112233);
  led->SetFrameWidth(2);
  const std::string text = SaveText("led.pexa");
  const std::string record = text.substr(text.find("PXLED"));
  EXPECT_EQ(record, "PXLED\n"
                    "denom \"Lampe\"\n"
                    "source \"#3\"\n"
                    "showDenom true\n"
                    "showSource false\n"
                    "position x=30 y=40\n"
                    "size x=60 y=20\n"
                    "colorQty 3\n"
                    "ledOff $00102030\n"
                    "ledColor1 $00102031\n"
                    "ledColor2 $00102032\n"
                    "ledColor3 $00102033\n"
                    "font name=\"DejaVu Sans\" size=8 color=$00ABCDEF style=bold\n"
                    "frameColor $00112233\n"
                    "framewidth 2\n");

  SaveAndReopen("led.pexa");
  ASSERT_EQ(CurrentSheet->Elements.Count(), 1);
  auto* r = As<TPXled>(CurrentSheet->Elements[0]->AsObject());
  EXPECT_EQ(r->Denom, "Lampe");
  EXPECT_EQ(r->RuleText, "#3");
  EXPECT_TRUE(r->ShowName);
  EXPECT_FALSE(r->ShowSource);
  EXPECT_EQ(r->geometry(), QRect(30, 40, 60, 20));
  EXPECT_EQ(r->ColorQty, 3);
  for (int k = 0; k <= 3; ++k)
    EXPECT_EQ(r->LedColors[k], 0x00102030 + k) << k;
  EXPECT_EQ(r->LedColors[4], 0x000080FF) << "a colour not in use keeps its default";
  EXPECT_EQ(r->Font(), font);
  EXPECT_EQ(r->FrameColor, 0x00112233);
  EXPECT_EQ(r->FrameWidth, 2);
  EXPECT_EQ(r->Frame->BrushColor(), 0x00102030) << "the lamp shows the night colour read";

  // A copy takes every colour, also those not in use.
  auto* copy = As<TPXled>(r->Duplicate()->AsObject()); // led went with the reopen
  EXPECT_EQ(copy->LedColors, r->LedColors);
  EXPECT_EQ(copy->pos(), QPoint(0, 0));
}

// A device sends over a real loopback UDP port; the receive thread decodes, and the colour
// reaches the lamp through the GUI thread's event loop. A burst while the GUI thread is busy
// leaves exactly one queued call, which shows the last colour.
TEST_F(InstrumentTest, LedColourArrivesFromTheReceiveThreadCoalesced) {
  TUdpSocket device;
  ASSERT_TRUE(device.Bind("127.0.0.1", "0"));
  TUDPPort* port = TUDPPort::Factory();
  port->LocalIp = "127.0.0.1";
  {
    TUdpSocket probe;
    ASSERT_TRUE(probe.Bind("127.0.0.1", "0"));
    port->LocalPort = PortOf(probe);
  }
  port->ClientIp = "127.0.0.1";
  port->ClientPort = PortOf(device);
  ASSERT_TRUE(device.SetRemote("127.0.0.1", port->LocalPort));

  auto* led = Add<TPXled>();
  led->SetSource("#5");
  led->SetColorQty(4);
  CompileAll();
  Terminal->Ports = &PortList;
  ASSERT_TRUE(PortList.ConnectAll());
  Terminal->Connected = true;
  PortList.StartAll();

  ASSERT_TRUE(device.Send(std::string("#5F2;")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return led->Frame->BrushColor() == led->LedColors[2]; }));

  const int postsBefore = led->ColorPosts;
  constexpr int Burst = 100; // well within the socket's receive buffer
  for (int i = 0; i < Burst; ++i) {
    const std::string msg = "#5F" + std::to_string(i == Burst - 1 ? 4 : 1 + i % 3) + ";";
    ASSERT_TRUE(device.Send(msg));
  }
  // The GUI thread stays busy (waiting for a thread that polls) while the burst is decoded, so
  // no queued call runs in between.
  bool decoded = false;
  std::thread([&] {
    decoded = WaitFor([&] {
      const auto lock = LockDecoder();
      return led->Value == 4;
    });
  }).join();
  ASSERT_TRUE(decoded) << "the last value of the burst was decoded";
  EXPECT_EQ(led->ColorPosts, postsBefore + 1) << "one pending call, however many values";
  EXPECT_EQ(led->Frame->BrushColor(), led->LedColors[2]) << "nothing drawn by the receive thread";
  QCoreApplication::processEvents();
  EXPECT_EQ(led->Frame->BrushColor(), led->LedColors[4]);
  EXPECT_EQ(LampPixel(led), ColorToQColor(led->LedColors[4]));

  Terminal->Connected = false;
  PortList.DisconnectAll();
}
