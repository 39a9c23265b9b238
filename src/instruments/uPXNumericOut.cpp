// The numeric output.
#include "instruments/uPXNumericOut.h"

#include "document/uSheet.h"

#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using D = TPXNumericOut;
constexpr auto IntOnly = Prop(&D::IntOnly, &D::SetIntOnly);
constexpr auto Font = Prop(&D::Font, &D::SetFont);
} // namespace Props
} // namespace

TPXNumericOut::TPXNumericOut(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkOutput;
  resize(200, 40);
  Frame->SetBrushColor(0x00F0F0F0);
  UnitLabel = MakeLabel(this, Qt::AlignRight | Qt::AlignTop, 9);
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignTop, 9, Qt::ElideRight);
  ValueEdit = new QLineEdit(QStringLiteral("0"), this);
  ValueEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  {
    QFont f = ValueEdit->font();
    f.setPointSize(9);
    ValueEdit->setFont(f);
  }
  ValueEdit->installEventFilter(this);
  // A longer number takes its room from the name.
  connect(ValueEdit, &QLineEdit::textChanged, this, [this] { Layout(); });
  ValueEdit->show();
  SendButton = new TSendButton(this);
  SendButton->setGeometry(8, 8, width() - 16, height() - 16);
  connect(SendButton, &QToolButton::clicked, this, [this] { SendValue(); });
  Layout();
  Value = 0;
  IsNumber = true;
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

bool TPXNumericOut::KeyAccepted(QChar c, bool intOnly) {
  if (c.isDigit() && c.unicode() < 128) return true;
  if (c == QLatin1Char('-') || c == QChar(8)) return true;
  if (intOnly) return false;
  return c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('e') ||
         c == QLatin1Char('E');
}

bool TPXNumericOut::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ValueEdit || event->type() != QEvent::KeyPress)
    return TPXInstrument::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    SendValue();
    return true;
  }
  // Only typed characters are filtered; cursor keys, Delete and shortcuts pass.
  const QString text = key->text();
  if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  if (!text.at(0).isPrint() && text.at(0) != QChar(8)) return false;
  return !KeyAccepted(text.at(0), IntOnly);
}

TSendOutcome TPXNumericOut::SendValue() {
  const std::string text = ValueEdit->text().toStdString();
  double parsed = 0;
  return SendToOutput('F', text, StrToFloatOk(text, parsed));
}

void TPXNumericOut::ResetValue() {
  RedisplayAfter([this] { Value = 0; });
}

void TPXNumericOut::NameChanged() {
  NameLabel->setText(QString::fromStdString(CaptionText()));
  if (ShowUnit) {
    UnitWidth = TextWidth(UnitLabel->font(), UnitText);
    UnitLabel->setText(QString::fromStdString(UnitText));
  } else {
    UnitWidth = 0;
    UnitLabel->clear();
  }
  Layout();
}

void TPXNumericOut::Layout() {
  if (!SendButton) return; // resize events during construction
  const int f = FrameWidth, w = width(), h = height();
  const int b = h - 2 * f;
  SendButton->setGeometry(w - f - b, f, b, b);
  UnitLabel->setGeometry(w - f - 3 - UnitWidth - b, f + 3, UnitWidth, h - 2 * f - 3);
  const int right = UnitWidth > 0 ? UnitLabel->x() - 5 : w - f - b;
  // The name ends 5 pixels before the edit field, which keeps the room its number needs: a long
  // name gives way (cut with an ellipsis) instead of running over the field, unit and button.
  int nameW = TextWidth(NameLabel->font(), NameLabel->text().toStdString());
  if (nameW > 0) nameW = CaptionRoomBeside(f + 3, right - 5, nameW, EditRoom());
  NameLabel->setGeometry(f + 3, f + 3, nameW, h - 2 * f - 3);
  const int left = nameW > 0 ? NameLabel->x() + NameLabel->width() + 5 : f;
  ValueEdit->setGeometry(left, f, std::max(right - left, 0), h - 2 * f);
  SendButton->UpdateGlyph(b);
}

int TPXNumericOut::EditRoom() const {
  const QFontMetrics metrics = ValueEdit->fontMetrics();
  const int text = std::max(metrics.horizontalAdvance(ValueEdit->text()),
                            metrics.horizontalAdvance(QStringLiteral("0000")));
  const int frame =
      ValueEdit->hasFrame()
          ? ValueEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, ValueEdit)
          : 0;
  const QMargins margins = ValueEdit->textMargins();
  // The field keeps 2 pixels beside its text on either side, and one for the cursor.
  return text + 2 * frame + margins.left() + margins.right() + 2 * 2 + 1;
}

void TPXNumericOut::SetIntOnly(bool value) {
  IntOnly = value;
  SyncEditComp();
}

void TPXNumericOut::SetFont(const TFontDesc& font) {
  ApplyFont(ValueEdit, font);
  ApplyFont(UnitLabel, font);
  ApplyFont(NameLabel, font);
  NameChanged();
  SyncEditComp();
}

void TPXNumericOut::DescribeProperties(TPropertyTable& t) {
  t.Title("Numerische Ausgabe");
  t.Line();
  InstrumentEntries::NumberCaption(t, true);
  t.Line();
  t.Bool("intOnly", Props::IntOnly).Row(SwitchRow("Nur Ganzzahlen", ""));
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::Frame(t);
  ElementEntries::Description(
      t, 100,
      "Zur Ausgabe von Zahlenwerten an den angegebenen Kanal. Die Formatierung erfolgt als "
      "Zahlenwert (F). Bsp: Ausgang \"#5\" führt mit Eingabe von 12,3 zum Befehl "
      "\"#5F12,3;\"");
}
