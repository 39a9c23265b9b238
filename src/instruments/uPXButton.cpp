// The push button.
#include "instruments/uPXButton.h"

#include "propertypanel/uPropertyEditor.h"

#include <QEvent>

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
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: // a quick second press may come as either or both
    if (DoubleNotify) CloseContact(true);
    break;
  case QEvent::MouseButtonRelease: // also outside: the button holds the mouse while pressed
    if (DoubleNotify) CloseContact(false);
    break;
  case QEvent::Hide: // a release never comes now: the contact must not stay closed
    CloseContact(false);
    break;
  default:
    break;
  }
  return false; // the button shows its pressed state and reports its click as usual
}

void TPXButton::CloseContact(bool closed) {
  if (closed == FContactClosed) return;
  FContactClosed = closed;
  Notify(closed ? "1" : "0");
}

void TPXButton::Notify(const char* digit) {
  SendToOutput('F', digit);
}

void TPXButton::RegisterEntries() {
  RegisterNameRuleKeys();
  RegisterPlacementKeys();
  FileLoad.Add<TFLEBool>("doubleNotify", Props::DoubleNotify);
  FileLoad.Add<TFLEFont>("font", Props::Font);
  RegisterFrameColor();
  RegisterFrameWidth();
}

void TPXButton::ListRows() {
  TEEETitel::Add("Taster");
  TEEELinie::Add();
  ListCaptionRows(true, false);
  TEEELinie::Add();
  ListPositionRows();
  TEEELinie::Add();
  TEEEAuswahlFeld::Add("Ein-Aus-Signal", "Aktiv", Props::DoubleNotify);
  TEEELinie::Add();
  TEEEFont::Add("Schriftart", Props::Font);
  ListFrameRows();
  ListDescription(140, "Sendet beim Drücken des Tasters den Wert 1 als Zahlenwert (\"F\"). Im "
                       "Modus \"Ein-Aus-Signal\" wird beim Durchdrücken des Tasters der Wert 1 "
                       "und beim Loslassen der Wert 0 gesendet.\r\nBsp: Mit Ausgang \"#5\" "
                       "erzeugt ein Drücken den Befehl \"#5F1;\"");
}
