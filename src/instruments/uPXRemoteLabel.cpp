// The remote label.
#include "instruments/uPXRemoteLabel.h"

#include "document/uSheet.h"
#include "instruments/uPXInstrument.h"

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
// The font read from and applied to the text label, so the font row and record entry follow the
// label itself.
constexpr auto Font = Prop(&TPXRemoteLabel::Font, &TPXRemoteLabel::SetFont);
} // namespace Props
} // namespace

TPXRemoteLabel::TPXRemoteLabel(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkText;
  resize(200, 50);
  // The point size 12 gives a larger default text than the other labels made with size 0.
  TextLabel = MakeLabel(this, Qt::AlignCenter, 12);
  TextLabel->setWordWrap(true);
  TextLabel->setGeometry(8, 8, width() - 16, height() - 16);
  // Label and Text both start as EmptyText, so the display already matches the value before the
  // first message arrives.
  TextLabel->setText(QString::fromLatin1(EmptyText));
  Text = EmptyText;
  // The value is taken as text: UpdateDisplay ignores a shown value that is a number.
  IsNumber = false;
  TimedRefresh = true;
  StaleCheck = true;
  RedrawEveryTick = true;
  Streaming = false;
  HiddenAtRun = false;
  Redisplay();
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

void TPXRemoteLabel::UpdateDisplay() {
  // A number arriving on the channel leaves the last text standing instead of showing it.
  if (ShownIsNumber) return;
  TextLabel->setText(QString::fromStdString(ShownText));
}

void TPXRemoteLabel::ResetValue() {
  // The text is set back inside RedisplayAfter, so the label follows from the normal display path
  // rather than being written here.
  RedisplayAfter([this] { Text = EmptyText; });
}

void TPXRemoteLabel::Layout() {
  // Resize events arrive from the constructor's resize before TextLabel exists.
  if (!TextLabel) return; // resize events during construction
  const int f = FrameWidth;
  TextLabel->setGeometry(f, f, width() - 2 * f, height() - 2 * f);
}

TFontDesc TPXRemoteLabel::Font() const {
  return FontOf(TextLabel);
}

void TPXRemoteLabel::SetFont(const TFontDesc& font) {
  ApplyFont(TextLabel, font);
  SyncEditComp();
}

void TPXRemoteLabel::DescribeProperties(TPropertyTable& t) {
  t.Title("Fernanzeige");
  t.Line();
  ElementEntries::Denom(t).Row(TextRow("Name"));
  ElementEntries::Source(t).Row(InputRow());
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::Frame(t);
  ElementEntries::Description(
      t, 100,
      "Zeigt Zeichenfolge (\"S\") an, die über den in Signaleingang definierten Kanal "
      "eingeht.\r\nBsp: Mit Eingang \"#5\" erscheint die Anzeige \"Eins\" beim Befehl "
      "\"#5SEins;\"");
}

// Only the label is greyed when stale, not the frame around it.
QWidget* TPXRemoteLabel::StaleView() const {
  return TextLabel;
}
