// The LED.
#include "instruments/uPXled.h"

#include "instruments/uIndexedFamily.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {
/// The LEDs whose new colour waits for the GUI thread. One queued call shows them all: a burst
/// to many LEDs posts once, and the decoding thread, which holds DecoderLock meanwhile, only
/// appends a pointer to a list that keeps its storage. At most one entry per LED.
class TLedChanges {
public:
  void Add(TPXled* led) {
    bool post = false;
    {
      std::lock_guard<std::mutex> lock(FLock);
      post = FWaiting.empty();
      FWaiting.push_back(led);
    }
    if (!post) return;
    ++FCalls;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { Show(); }, Qt::QueuedConnection);
  }
  void Remove(TPXled* led) {
    std::lock_guard<std::mutex> lock(FLock);
    FWaiting.erase(std::remove(FWaiting.begin(), FWaiting.end(), led), FWaiting.end());
  }
  long Calls() const { return FCalls; }
  /// GUI thread: shows every waiting colour (the queued call then finds none).
  void Show() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      std::swap(FWaiting, FShowing);
    }
    for (TPXled* led : FShowing)
      led->UpdateDisplay();
    FShowing.clear();
  }

private:
  std::mutex FLock;
  std::vector<TPXled*> FWaiting; ///< filled by the decoding thread
  std::vector<TPXled*> FShowing; ///< GUI thread
  std::atomic<long> FCalls{0};
};

TLedChanges& LedChanges() {
  static TLedChanges changes;
  return changes;
}

namespace Props {
using L = TPXled;
constexpr auto ColorQty = Prop(&L::ColorQty, &L::SetColorQty);
constexpr auto Font = Prop(&L::Font, &L::SetFont);
/// Colour k.
TFLAccessor<int32_t> Color(int k) {
  return PropAt(&L::IndexedColor, &L::SetIndexedColor, k);
}
} // namespace Props
} // namespace

TPXled::TPXled(TSheet* sheet) : TPXClass(sheet), PendingColor(LedColors[0]) {
  RuleKind = rkNumber;
  resize(50, 50);
  Frame->SetBrushColor(LedColors[0]);
  LedLabel = MakeLabel(this, Qt::AlignCenter, 0);
  TFontDesc font = FontOf(LedLabel);
  font.Color = 0x00808080; // grey: readable on dark and on lit colours
  ApplyFont(LedLabel, font);
  TimedRefresh = false;
  StaleCheck = true;
  Streaming = false;
  HiddenAtRun = false;
  NameChanged();
  Layout();
  show();
  CreateEditComp();
}

TPXled::~TPXled() {
  LedChanges().Remove(this);
}

void TPXled::ShowWaiting() {
  LedChanges().Show();
}

long TPXled::QueuedCalls() {
  return LedChanges().Calls();
}

void TPXled::SetValue(double value) {
  TPXInstrument::SetValue(value);
  PendingColor = LedColors[ValueIndex(value, ColorQty)];
  if (ColorPending.exchange(true)) return; // the pending call shows the newest colour
  ++ColorPosts;
  LedChanges().Add(this);
}

void TPXled::UpdateDisplay() {
  // Cleared before the colour is read: a value arriving in between posts a call of its own.
  ColorPending = false;
  Frame->SetBrushColor(PendingColor);
}

void TPXled::NameChanged() {
  LedLabel->setText(QString::fromStdString(NameRuleText("=")));
}

void TPXled::Layout() {
  if (!LedLabel) return; // resize events during construction
  const int f = FrameWidth;
  LedLabel->setGeometry(f, f, std::max(width() - 2 * f, 0), std::max(height() - 2 * f, 0));
}

void TPXled::SetColorQty(int value) {
  value = std::clamp(value, 1, MaxColors);
  if (value != ColorQty) {
    {
      const auto lock = LockDecoder();
      ColorQty = value;
    }
    PropertiesChanged(AsObject()); // the page shows the colours in use
  }
  SyncEditComp();
}

int32_t TPXled::IndexedColor(int i) const {
  return i >= 0 && i <= MaxColors ? LedColors[i] : 0;
}

void TPXled::SetIndexedColor(int i, int32_t color) {
  if (i < 0 || i > MaxColors) return;
  RedisplayAfter([&] {
    LedColors[i] = color;
    SetValue(Value);
  });
  SyncEditComp();
}

void TPXled::SetFont(const TFontDesc& font) {
  ApplyFont(LedLabel, font);
  SyncEditComp();
}

void TPXled::DescribeProperties(TPropertyTable& t) {
  t.Title("LED-Anzeige");
  t.Line();
  InstrumentEntries::NameRule(t, false);
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  t.Integer("colorQty", Props::ColorQty).Row(NumberRow("Anzahl Farben"));
  // The night colour and the lit colours in use: colour k while k <= ColorQty.
  t.Color("ledOff", Props::Color(0)).Row(ColorRow("Nachtfarbe (=0)"));
  for (int k = 1; k <= MaxColors; ++k)
    t.Color("ledColor" + std::to_string(k), Props::Color(k))
        .Row(ColorRow("Leuchtfarbe (=" + std::to_string(k) + ")"))
        .WrittenIf(MemberInUse(&TPXled::ColorQty, 1, k));
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::FrameColorAndWidth(t);
  ElementEntries::Description(
      t, 200,
      "Einzelne LED. Die Anzahl der Leuchtfarben kann bis maximal 10 Farben "
      "eingestellt werden. Jeder Farbe ist ein Index zugeordnet (0;1;2;3...) über "
      "welchen sie über den Eingang angewählt werden kann. Ein Eingangswert von 0 "
      "zeigt die Nachtfarbe, ein Wert von 1 die Leuchtfarbe 1 usw.. Zwischenwerte "
      "werden aufgerundet. Die Anzeige wird direkt übernommen und sollte daher nicht "
      "übertrieben oft aktualisiert werden.");
}

QWidget* TPXled::StaleView() const {
  return Frame;
}
