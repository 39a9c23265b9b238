// The push button.
#include "instruments/uPXButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using B = TPXButton;
constexpr auto DoubleNotify = Prop(&B::DoubleNotify, &B::SetDoubleNotify);
constexpr auto Font = Prop(&B::Font, &B::SetFont);
} // namespace Props
} // namespace

TPXButton::TPXButton(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkOutput;
  resize(100, 50);
  Frame->SetBrushColor(0x00707070);
  Button = new QPushButton(QStringLiteral("Start"), this);
  Button->installEventFilter(this);
  connect(Button, &QPushButton::clicked, this, [this] {
    if (!DoubleNotify) Notify("1");
  });
  Button->show(); // the instrument may already be visible: its later children are not shown with it
  Layout();
  show();
  CreateEditComp();
}

void TPXButton::NameChanged() {
  // "&" is shown as it is, never read as a mnemonic.
  Button->setText(QString::fromStdString(NameRuleText(" =")).replace('&', QStringLiteral("&&")));
}

void TPXButton::Layout() {
  if (!Button) return; // resize events during construction
  const int f = FrameWidth;
  Button->setGeometry(f - 1, f - 1, width() - 2 * f + 2, height() - 2 * f + 2);
}

void TPXButton::SetDoubleNotify(bool value) {
  DoubleNotify = value;
  SyncEditComp();
}

void TPXButton::SetFont(const TFontDesc& font) {
  ApplyFont(Button, font);
  SyncEditComp();
}

bool TPXButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Button) return TPXInstrument::eventFilter(watched, event);
  switch (event->type()) {
  // Every mouse button counts, each press and release on its own: two buttons held together
  // send 1, 1, 0, 0. A release outside comes here too: the button holds the mouse while pressed.
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: // follows the second press of a double click
    if (DoubleNotify) Press(static_cast<QMouseEvent*>(event)->button());
    break;
  case QEvent::MouseButtonRelease:
    Release(static_cast<QMouseEvent*>(event)->button());
    break;
  // The space key presses the button as the left mouse button does; the repeats of a held key
  // are no new presses.
  case QEvent::KeyPress:
  case QEvent::KeyRelease: {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->isAutoRepeat()) break;
    if (event->type() == QEvent::KeyRelease)
      Release(SpaceKey);
    else if (DoubleNotify)
      Press(SpaceKey);
    break;
  }
  case QEvent::FocusOut: // the space key's release goes elsewhere now
    Release(SpaceKey);
    break;
  case QEvent::Hide: // no release comes now: the contact must not stay closed
    ReleaseAll();
    break;
  default:
    break;
  }
  return false; // the button shows its pressed state and reports its click as usual
}

void TPXButton::Press(THolder holder) {
  if (FHeld & holder) return;
  FHeld |= holder;
  Notify("1");
}

void TPXButton::Release(THolder holder) {
  if (!(FHeld & holder)) return;
  FHeld &= ~holder;
  Notify("0");
}

void TPXButton::ReleaseAll() {
  for (THolder bit = 1; FHeld != 0; bit <<= 1)
    Release(bit);
}

void TPXButton::Notify(const char* digit) {
  SendToOutput('F', digit);
}

void TPXButton::DescribeProperties(TPropertyTable& t) {
  t.Title("Taster");
  t.Line();
  InstrumentEntries::NameRule(t, true);
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  t.Bool("doubleNotify", Props::DoubleNotify).Row(SwitchRow("Ein-Aus-Signal", "Aktiv"));
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::FrameColorAndWidth(t);
  ElementEntries::Description(
      t, 140,
      "Sendet beim Drücken des Tasters den Wert 1 als Zahlenwert (\"F\"). Im "
      "Modus \"Ein-Aus-Signal\" wird beim Durchdrücken des Tasters der Wert 1 "
      "und beim Loslassen der Wert 0 gesendet.\r\nBsp: Mit Ausgang \"#5\" "
      "erzeugt ein Drücken den Befehl \"#5F1;\"");
}
