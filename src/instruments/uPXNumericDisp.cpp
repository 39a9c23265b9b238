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
  ValueLabel = MakeLabel(this, Qt::AlignRight | Qt::AlignVCenter, 16);
  ValueLabel->setGeometry(8, 8, width() - 16, height() - 16);
  ValueLabel->setText(QStringLiteral("0,00"));
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 16);
  NameLabel->setGeometry(8, 8, width() - 16, height() - 16);
  Value = 0;
  IsNumber = true;
  TimedRefresh = true;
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
  ValueLabel->setText(QString::fromStdString(text));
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
  NameLabel->setGeometry(f + 3, f, w, innerH);
  ValueLabel->setGeometry(f + w - 3, f, std::max(width() - 2 * f - w, 0), innerH);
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

void TPXNumericDisp::RegisterEntries() {
  RegisterNumberCaptionKeys();
  FileLoad.Add<TFLEInteger>("decimal", Props::Decimals);
  FileLoad.Add<TFLEBool>("fixedDecimal", Props::FixedDecimals);
  FileLoad.Add<TFLEFont>("font", Props::Font);
  RegisterFrameKeys();
}

void TPXNumericDisp::ListRows() {
  TEEETitel::Add("Numerische Digitalanzeige");
  TEEELinie::Add();
  ListCaptionRows(false, true);
  TEEELinie::Add();
  ListPositionRows();
  TEEELinie::Add();
  TEEEIntFeld::Add("Nachkommastellen", Props::Decimals);
  TEEEAuswahlFeld::Add("Feste Kommastellen", "", Props::FixedDecimals);
  TEEELinie::Add();
  TEEEFont::Add("Schriftart", Props::Font);
  ListBackColorRow();
  ListFrameRows();
  ListDescription(140,
                  "Zeigt Zahlenwert numerisch an, der sich aus der in Eingang definierten "
                  "Berechnungsvorschrift bestimmt. Eingangswerte müssen als Zahlenwert (\"F\") "
                  "formatiert sein \r\nBsp: Eingang \"#5+1\" führt mit Befehl \"#5F12,3;\" zur "
                  "Anzeige \"13,3\"\r\nNachkommastellen: 0 bis " +
                      std::to_string(MaxDecimals));
}
