// The numeric display.
#include "instruments/uPXNumericDisp.h"

#include "document/uSheet.h"

#include <algorithm>

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using D = TPXNumericDisp;
constexpr auto Decimals = Prop(&D::Decimals, &D::SetDecimals);
constexpr auto FixedDecimals = Prop(&D::FixedDecimals, &D::SetFixedDecimals);
constexpr auto Font = Prop(&D::Font, &D::SetFont);
} // namespace Props
} // namespace

TPXNumericDisp::TPXNumericDisp(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumber;
  resize(200, 50);
  // Both cut with an ellipsis rather than clipped: the name where it meets the value, the value
  // only where the instrument is too narrow for it altogether.
  ValueLabel = MakeLabel(this, Qt::AlignRight | Qt::AlignVCenter, 16, Qt::ElideRight);
  ValueLabel->setGeometry(8, 8, width() - 16, height() - 16);
  ValueLabel->setText(QStringLiteral("0,00"));
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 16, Qt::ElideRight);
  NameLabel->setGeometry(8, 8, width() - 16, height() - 16);
  ValueLabel->raise(); // the value is drawn over the name, never under it
  Value = 0;
  IsNumber = true;
  TimedRefresh = true;
  StaleCheck = true;
  RedrawEveryTick = true;
  Streaming = false;
  HiddenAtRun = false;
  Redisplay();
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

void TPXNumericDisp::UpdateDisplay() {
  if (!ShownIsNumber) return;
  std::string text;
  if (!FormatReadout(ShownValue, Decimals, FixedDecimals, ShowUnit ? UnitText : std::string(),
                     text))
    return;
  const QString shown = QString::fromStdString(text);
  if (shown == ValueLabel->text()) return;
  ValueLabel->setText(shown);
  Layout(); // a wider value moves the name's cut
}

void TPXNumericDisp::ResetValue() {
  RedisplayAfter([this] { Value = 0; });
}

void TPXNumericDisp::NameChanged() {
  NameLabel->setText(QString::fromStdString(CaptionText()));
  Layout();
}

void TPXNumericDisp::Layout() {
  if (!NameLabel || !ValueLabel) return; // resize events during construction
  const int f = FrameWidth;
  const int w = TextWidth(NameLabel->font(), NameLabel->text().toStdString());
  const int innerH = height() - 2 * f;
  const int left = f + 3, right = width() - f - 3; // the value ends at right
  if (w == 0) {
    NameLabel->setGeometry(left, f, 0, innerH);
    ValueLabel->setGeometry(f - 3, f, std::max(right - f + 3, 0), innerH);
    return;
  }
  // The value keeps the room its text needs (measured as its label draws it); the name gives
  // way where they would meet and the value's label starts where the name's text ends.
  const int valueW = ValueLabel->fontMetrics().horizontalAdvance(ValueLabel->text());
  const int nameW = CaptionRoomBeside(left, right, w, valueW, TextWidth(NameLabel->font(), "  "));
  NameLabel->setGeometry(left, f, nameW, innerH);
  ValueLabel->setGeometry(left + nameW, f, std::max(right - left - nameW, 0), innerH);
}

void TPXNumericDisp::SetDecimals(int value) {
  // More decimals than a number can show would only pad zeros (and a file may ask for
  // billions).
  Decimals = std::clamp(value, 0, MaxDecimals);
  // Marked dirty again and shown at once with the new decimals.
  RedisplayAfter([this] { SetValue(Value); });
  SyncEditComp();
}

void TPXNumericDisp::SetFixedDecimals(bool value) {
  FixedDecimals = value;
  UpdateDisplay();
  SyncEditComp();
}

void TPXNumericDisp::SetFont(const TFontDesc& font) {
  ApplyFont(ValueLabel, font);
  ApplyFont(NameLabel, font);
  Layout();
  SyncEditComp();
}

void TPXNumericDisp::DescribeProperties(TPropertyTable& t) {
  t.Title("Numerische Digitalanzeige");
  t.Line();
  InstrumentEntries::NumberCaption(t, false);
  t.Line();
  t.Integer("decimal", Props::Decimals).Row(NumberRow("Nachkommastellen"));
  t.Bool("fixedDecimal", Props::FixedDecimals).Row(SwitchRow("Feste Kommastellen", ""));
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::Frame(t);
  ElementEntries::Description(
      t, 140,
      "Zeigt Zahlenwert numerisch an, der sich aus der in Eingang definierten "
      "Berechnungsvorschrift bestimmt. Eingangswerte müssen als Zahlenwert (\"F\") "
      "formatiert sein \r\nBsp: Eingang \"#5+1\" führt mit Befehl \"#5F12,3;\" zur "
      "Anzeige \"13,3\"\r\nNachkommastellen: 0 bis " +
          std::to_string(MaxDecimals));
}

QWidget* TPXNumericDisp::StaleView() const {
  return ValueLabel;
}
