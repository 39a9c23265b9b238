// The string sender.
#include "instruments/uPXStringSend.h"

#include "document/uSheet.h"

#include <QKeyEvent>

namespace {
/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using D = TPXStringSend;
// Each property pairs a getter with its setter; the record entry and the page row both use it.
constexpr auto Font = Prop(&D::Font, &D::SetFont);
constexpr auto EditBackColor = Prop(&D::EditBackColor, &D::SetEditBackColor);
// The edit text is read from the line edit itself, so what was last typed is what gets saved.
constexpr auto EditText = Prop(&D::EditText, &D::SetEditText);
} // namespace Props
} // namespace

TPXStringSend::TPXStringSend(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkOutput;
  resize(200, 50);
  const int w = width(), h = height();
  EditFrame = new TShape(this);
  EditFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
  EditFrame->SetBrushColor(0x00707070);
  EditFrame->SetPenColor(0x00707070);
  EditFrame->SetPenWidth(1);
  EditFrame->setGeometry(6, 6, w - 12, h - 12);
  EditFrame->show(); // the instrument is already visible: its later children are not shown with it
  TextEdit = new QLineEdit(this);
  TextEdit->setFrame(false);
  TextEdit->setGeometry(8, 8, w - 16, h - 16);
  // The filter sees the field's key presses first, so Enter can send instead of reaching the line
  // edit.
  TextEdit->installEventFilter(this);
  TextEdit->show();
  SendButton = new TSendButton(this);
  // A placeholder geometry: Layout below puts the button in a square to the right of the field.
  SendButton->setGeometry(8, 8, w - 16, h - 16);
  connect(SendButton, &QToolButton::clicked, this, [this] { SendText(); });
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  // Stays hidden: the caption line is drawn by SetCaptionLine from NameChanged.
  NameLabel->hide();
  Layout();
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

bool TPXStringSend::eventFilter(QObject* watched, QEvent* event) {
  if (watched != TextEdit || event->type() != QEvent::KeyPress)
    return TPXInstrument::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Every other key returns false, so typing reaches the field unfiltered.
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  SendText();
  // Returning true consumes Enter, so the line edit does not also handle it.
  return true;
}

TSendOutcome TPXStringSend::SendText() {
  // The field's text goes out unchanged; an empty field still sends an empty text message.
  return SendToOutput('S', TextEdit->text().toStdString());
}

std::string TPXStringSend::CaptionLine() const {
  std::string t;
  // Example: Denom "Pump" and rule "#5", both shown, give "Pump => #5"; with only the source
  // shown, "=> #5".
  if (ShowName && !Denom.empty()) t = Denom + " ";
  if (ShowSource && !RuleText.empty()) t += "=> " + RuleText;
  return t;
}

void TPXStringSend::NameChanged() {
  // The second argument says whether a caption line is shown at all; Layout follows because
  // CaptionAreaTop depends on it.
  SetCaptionLine(CaptionLine(), ShowName || ShowSource);
  Layout();
}

void TPXStringSend::Layout() {
  if (!NameLabel) return; // resize events during construction
  const int f = FrameWidth, w = width(), h = height(), top = CaptionAreaTop();
  PlaceCaptionLine();
  EditFrame->setGeometry(f, top, w - 2 * f, h - top - f);
  const QRect frame = EditFrame->geometry();
  // The field's width leaves a square of the frame's height on the right. Example: a frame of 184
  // x 34 gives a field of 149 x 32.
  TextEdit->setGeometry(f + 1, frame.y() + 1, frame.width() - frame.height() - 1,
                        frame.height() - 2);
  // The button is two pixels larger than the frame's height and starts one pixel above it, so it
  // overlaps the frame's edge on both sides; with the frame above, b = 36.
  const int b = frame.height() + 2;
  SendButton->setGeometry(TextEdit->width() + f, frame.y() - 1, b, b);
  // The glyph is scaled to the button's new size.
  SendButton->UpdateGlyph(b);
}

void TPXStringSend::SetFont(const TFontDesc& font) {
  ApplyFont(TextEdit, font);
  SyncEditComp();
}

void TPXStringSend::SetEditBackColor(int32_t color) {
  // The raw value is kept, so a system colour value is saved as such; only the palette gets the
  // converted colour.
  FEditBackColor = color;
  QPalette pal = TextEdit->palette();
  pal.setColor(QPalette::Base, ColorToQColor(color));
  TextEdit->setPalette(pal);
  SyncEditComp();
}

std::string TPXStringSend::EditText() const {
  return TextEdit->text().toStdString();
}

void TPXStringSend::SetEditText(const std::string& text) {
  TextEdit->setText(QString::fromStdString(text));
  SyncEditComp();
}

void TPXStringSend::DescribeProperties(TPropertyTable& t) {
  t.Title("Zeichenausgabe");
  t.Line();
  ElementEntries::Denom(t).Row(InstrumentEntries::NameRow(InstrumentProps::ShowName));
  // The output row is light blue here, like an input row.
  TPageRow rule = InstrumentEntries::RuleRow(true);
  rule.Background = 0x00FEEDDC;
  ElementEntries::Source(t).Row(std::move(rule));
  InstrumentEntries::ShowName(t);
  InstrumentEntries::ShowSource(t);
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::BackColor(t);
  t.Color("editBackColor", Props::EditBackColor).Row(ColorRow("Farbe Schriftfeld"));
  ElementEntries::FrameColorAndWidth(t);
  // Without a Row this entry is not on the properties page, only in the record.
  t.String("edittext", Props::EditText); // typed on the instrument itself
  ElementEntries::Description(
      t, 120,
      "Sendet beliebige im Textfeld eingegebene Zeichenfolge an den in Signalausgang "
      "angegebenen Kanal.\r\nBsp: Zeichenfolge \"Test12\" und Ausgang \"#5\" resultiert "
      "in Ausgabe \"#5STest12;\"");
}
