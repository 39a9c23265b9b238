// The switch bar.
#include "instruments/uPXSwitch.h"

#include "instruments/uPXGraphic.h"

#include <algorithm>

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using S = TPXSwitch;
constexpr auto SwitchQty = Prop(&S::SwitchQty, &S::SetSwitchQty);
constexpr auto Mode = Prop(&S::Mode, &S::SetMode);
constexpr auto Orientation = Prop(&S::Orientation, &S::SetOrientation);
constexpr auto Font = Prop(&S::Font, &S::SetFont);

/// The caption of switch i.
TFLAccessor<std::string> Caption(int i) {
  // Switch captions are indexed from 0, matching the index that XOR mode sends.
  return PropAt(&S::SwitchCaption, &S::SetSwitchCaption, i);
}
} // namespace Props
} // namespace

TPXSwitch::TPXSwitch(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkOutput;
  resize(120, 50);
  Frame->SetBrushColor(0x00EEEEEE);
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignTop, 0);
  NameLabel->hide();
  for (int i = 0; i < MaxSwitches; ++i) {
    // Each click is routed to SwitchClick with that switch's index.
    Switches[i] = new TSwitch(this, i);
    connect(Switches[i], &QAbstractButton::clicked, this, [this, i] { SwitchClick(i); });
  }
  Switches[0]->SetCaption("Aus");
  // Switch 0 starts pressed and the first two switches start with the captions "Aus" and "Ein".
  Switches[0]->SetPressed(true);
  Switches[1]->SetCaption("Ein");
  Layout();
  show();
  CreateEditComp();
}

void TPXSwitch::NameChanged() {
  NameLabel->setText(QString::fromStdString(NameRuleText("=")));
  Layout();
}

void TPXSwitch::Layout() {
  // Switches.back() stays null until the loop in the constructor has created all of them; earlier
  // resize events land here.
  if (!Switches.back()) return; // resize events during construction
  const int f = FrameWidth;
  const bool captionShown = ShowName || ShowSource;
  const int lineHeight = LineHeight(NameLabel->font());
  // The caption strip is one text line plus 4 pixels, and 0 when neither name nor source is shown.
  const int c = captionShown ? lineHeight + 4 : 0;
  NameLabel->setGeometry(f + 4, f + 2, std::max(width() - 2 * f - 8, 0), lineHeight);
  NameLabel->setVisible(captionShown);
  if (c != CaptionHeight) {
    // The element grows or shrinks by the change in the caption strip, so the switch area keeps
    // its height.
    const int grow = c - CaptionHeight;
    CaptionHeight = c; // first: the resize below lays out again
    SetHeight(height() + grow);
  }
  const int top = f + CaptionHeight;
  const int innerWidth = std::max(width() - 2 * f, 0);
  const int innerHeight = std::max(height() - top - f, 0);
  const bool horizontal = Orientation == orHorz;
  const int length = horizontal ? innerWidth : innerHeight;
  // The remainder goes one pixel at a time to the first switches. Example: length 100 with 3
  // switches gives shares of 34, 33 and 33.
  const int each = length / SwitchQty;
  int rest = length % SwitchQty; // the first switches take one pixel more
  int at = horizontal ? f : top;
  for (int i = 0; i < MaxSwitches; ++i) {
    TSwitch* s = Switches[i];
    // Switches beyond SwitchQty are only hidden, so their captions and pressed states are kept.
    if (i >= SwitchQty) {
      s->hide();
      continue;
    }
    const int share = each + (rest-- > 0 ? 1 : 0);
    if (horizontal)
      s->setGeometry(at, top, share, innerHeight);
    else
      s->setGeometry(f, at, innerWidth, share);
    at += share;
    s->show();
  }
}

void TPXSwitch::SwitchClick(int i) {
  // Clicks on switches out of use are ignored.
  if (i < 0 || i >= SwitchQty) return;
  std::string value;
  if (Mode == swXor) {
    // In XOR mode, clicking the pressed switch sends nothing and it stays pressed.
    if (i == SelectedIndex) return;
    Switches[SelectedIndex]->SetPressed(false);
    SelectedIndex = i;
    Switches[i]->SetPressed(true);
    // XOR sends the index: the third switch gives "2".
    value = std::to_string(i);
  } else {
    // The other two modes toggle the clicked switch before its state is encoded.
    Switches[i]->SetPressed(!Switches[i]->Pressed());
    value = StateValue(i);
  }
  // 'F' marks a number message on the output channel.
  SendToOutput('F', value);
}

std::string TPXSwitch::StateValue(int i) const {
  // Switchbar mode sends the index followed by the new state. Example: switch 2, now pressed,
  // gives "21".
  if (Mode == swSwitchbar) return std::to_string(i) + (Switches[i]->Pressed() ? "1" : "0");
  int sum = 0;
  // The DIP value adds 2 to the power k for each pressed switch in use. Example: switches 0 and 2
  // pressed give 1 + 4 = 5.
  for (int k = 0; k < SwitchQty; ++k)
    if (Switches[k]->Pressed()) sum += 1 << k;
  return std::to_string(sum);
}

void TPXSwitch::SetSwitchQty(int value) {
  value = std::clamp(value, 1, MaxSwitches);
  if (value == SwitchQty) return;
  SwitchQty = value;
  Layout();
  PropertiesChanged(AsObject()); // the page shows the captions in use
  SyncEditComp();
}

void TPXSwitch::SetMode(int value) {
  if (value < swXor || value > swDipSwitch) return;
  Mode = value; // the pressed states stay as they are
  SyncEditComp();
}

void TPXSwitch::SetOrientation(int value) {
  // The same value, or a value other than orHorz or orVert, changes nothing.
  if (value == Orientation || (value != orHorz && value != orVert)) return;
  Orientation = value;
  // The size is taken from switch 0 before the relayout, so each switch keeps its size along the
  // new direction. Example: 3 switches of 40 x 30 turned vertical give width 2f + 40 and height 90
  // + 2f + CaptionHeight.
  const int f = FrameWidth, w = Switches[0]->width(), h = Switches[0]->height();
  if (value == orHorz) {
    SetWidth(SwitchQty * w + 2 * f);
    SetHeight(2 * f + h + CaptionHeight);
  } else {
    SetWidth(2 * f + w);
    SetHeight(SwitchQty * h + 2 * f + CaptionHeight);
  }
  Layout();
  SyncEditComp();
}

std::string TPXSwitch::SwitchCaption(int i) const {
  // The getter answers for all MaxSwitches, while the setter below accepts only switches in use.
  if (i < 0 || i >= MaxSwitches) return {};
  return Switches[i]->Caption();
}

void TPXSwitch::SetSwitchCaption(int i, const std::string& text) {
  if (i < 0 || i >= SwitchQty) return;
  Switches[i]->SetCaption(text);
  SyncEditComp();
}

void TPXSwitch::SetFont(const TFontDesc& font) {
  // Hidden switches get the font too, so they match when SwitchQty grows.
  for (TSwitch* s : Switches)
    ApplyFont(s, font);
  SyncEditComp();
}

void TPXSwitch::DescribeProperties(TPropertyTable& t) {
  t.Title("Schalterleiste");
  t.Line();
  InstrumentEntries::NameRule(t, true);
  t.Line();
  GraphicEntries::Orientation(t, Props::Orientation);
  t.Enum("mode", {"xor", "switchbar", "dipSwitch"}, Props::Mode)
      .Row(ChoiceRow("Modus", {"XOR - Radioleiste", "Schalterleiste", "DIP-Schalter"}));
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  t.Integer("switchQty", Props::SwitchQty).Row(NumberRow("Schaltflächen"));
  // The captions of the switches in use: caption i while i < SwitchQty.
  for (int i = 0; i < MaxSwitches; ++i)
    t.String("caption" + std::to_string(i), Props::Caption(i))
        .Row(TextRow("Beschriftung (=" + std::to_string(i) + ")"))
        .WrittenIf(MemberInUse(&TPXSwitch::SwitchQty, 0, i));
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::Frame(t);
  ElementEntries::Description(
      t, 450,
      "Schalterleiste mit 1 bis 10 Schaltelementen. Es sind drei unterschiedliche Modi "
      "möglich:\r"
      "1. Im XOR-Modus ist immer nur ein Schalter gedrückt, wird ein anderer Schalter gedrückt, "
      "löst sich automatisch der zuvor gedrückte. In diesem Modus wird der Index (0..9) als Wert "
      "an die Schnittstelle geschickt. Zum Beispiel mit #5 als Ausgang ergibt sich der Befehl "
      "#5F2; wenn der dritte Schalter von links (bzw. oben) gedrückt wurde.\r"
      "2. Im Modus \"Schaltleiste\" können auch mehrere Schalter gleichzeitig gedrückt sein. Beim "
      "Drücken wird die Schalternummer gefolgt vom Zustand (0 oder 1) gesendet. Bei Drücken des "
      "dritten Schalters ergibt sich #5F20;, wenn er zuvor schon gedrückt war, ansonsten #5F21; "
      "(ist nun gedrückt).\r"
      "3. Beim Modus DIP-Schalter können ebenfalls mehrere Schalter gleichzeitig gedrückt sein. "
      "Der Schalterindex wird binär interpretiert (2 hoch Index) und bei Druck einer Taste "
      "gesendet. Bei gedrückten Tasten 0 und 2 ergibt sich der Wert 5 (=1+4) für den Ausgang "
      "(z.B. #5F5;).");
}
