// The shared pieces of the number and text instruments.
#include "instruments/uPXInstrument.h"

#include "instruments/uScaleBitmap.h"
#include "protocol/uTerminal.h"
#include "widgets/uAnim.h"
#include "widgets/uElidingLabel.h"
#include "widgets/uWidgetCommon.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <memory>

// ---------------------------------------------------------------- sending

std::string BuildMessage(int channel, char kind, const std::string& payload) {
  // The payload is appended as it is. Example: channel 3, kind 'F', payload "1.5" gives "#3F1.5;".
  std::string msg = "#" + std::to_string(channel);
  msg += kind;
  msg += payload;
  msg += ';';
  return msg;
}

TSendOutcome SendChecked(bool ruleOk, bool valueOk, int channel, const std::string& msg) {
  // A missing connection is checked before validity, so a disconnected terminal with an invalid
  // rule reports not connected. A Send that fails also counts as not connected.
  if (!Terminal || !Terminal->Connected) return soNotConnected;
  if (!ruleOk || !valueOk) return soInvalid;
  return Terminal->Send(channel, msg) ? soSent : soNotConnected;
}

bool FiniteNumberText(const std::string& text) {
  // Rejects both text that does not parse and text that parses to NaN or an infinity.
  double value = 0;
  return StrToFloatOk(text, value) && std::isfinite(value);
}

void SendFlash(QWidget* element, TSendOutcome outcome) {
  TAnim::Create(element, element->width(), 6, outcome);
}

// ---------------------------------------------------------------- text and fonts

namespace {
// Null until CreateMeasureCanvas runs. While it is null, metrics use the default device; after
// that, they use the resolution of a 1 by 1 image, so measurements do not follow the screen.
std::unique_ptr<QImage> MeasureCanvas;

QFontMetrics MetricsOf(const QFont& font) {
  if (MeasureCanvas) return QFontMetrics(font, MeasureCanvas.get());
  return QFontMetrics(font);
}

/// The palette colour a widget draws its text in: edit fields and buttons have their own.
QPalette::ColorRole TextRole(const QWidget* widget) {
  // Line edits draw with Text and buttons with ButtonText. Every other widget uses WindowText, the
  // same role for reading and writing.
  if (qobject_cast<const QLineEdit*>(widget)) return QPalette::Text;
  if (qobject_cast<const QAbstractButton*>(widget)) return QPalette::ButtonText;
  return QPalette::WindowText;
}
} // namespace

void CreateMeasureCanvas() {
  // Replaces any canvas made before.
  MeasureCanvas = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
}

int TextWidth(const QFont& font, const std::string& text) {
  return MetricsOf(font).horizontalAdvance(QString::fromStdString(text));
}

int TextHeight(const QFont& font, const std::string& text) {
  // The bounding rectangle covers only the glyphs given, so the height depends on the text.
  // LineHeight measures "Qg" to include a capital's ascent and a descender.
  return MetricsOf(font).boundingRect(QString::fromStdString(text)).height();
}

int LineHeight(const QFont& font) {
  return TextHeight(font, "Qg");
}

bool FormatReadout(double value, int decimals, bool pad, const std::string& unit,
                   std::string& text) {
  std::string number;
  // When the number cannot be formatted, text is left as it was and the caller gets false.
  if (!FloatToStrOk(value, number)) return false;
  // "Nan", "+Inf" and "-Inf" are no decimal numbers: shown as they are, without decimals.
  text = (std::isfinite(value) ? FormatDecimals(number, decimals, pad) : number) + unit;
  return true;
}

TFontDesc FontOf(const QWidget* widget) {
  const QFont f = widget->font();
  TFontDesc d;
  d.Name = f.family().toStdString();
  // QFont gives -1 here for a font sized in pixels. ApplyFont ignores sizes that are not positive,
  // so such a description keeps the widget's size.
  d.Size = f.pointSize();
  d.Color = QColorToColor(widget->palette().color(TextRole(widget)));
  d.Bold = f.bold();
  d.Italic = f.italic();
  d.StrikeOut = f.strikeOut();
  d.Underline = f.underline();
  return d;
}

void ApplyFont(QWidget* widget, const TFontDesc& font) {
  QFont f = widget->font();
  f.setFamily(QString::fromStdString(font.Name));
  // A size of 0 or less keeps the widget's current size instead of setting an invalid point size.
  if (font.Size > 0) f.setPointSize(font.Size);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setStrikeOut(font.StrikeOut);
  f.setUnderline(font.Underline);
  widget->setFont(f);
  QPalette pal = widget->palette();
  // The colour goes to the role that FontOf reads, so FontOf after ApplyFont returns the same
  // colour.
  pal.setColor(TextRole(widget), ColorToQColor(font.Color));
  widget->setPalette(pal);
}

QLabel* MakeLabel(QWidget* parent, Qt::Alignment align, int pointSize, Qt::TextElideMode elide) {
  auto* label = new TElidingLabel(parent, elide);
  label->setAlignment(align);
  // Names, rules and device texts are shown as they are, never read as markup.
  label->setTextFormat(Qt::PlainText);
  // Clicks and drags pass through the label to the instrument beneath it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A pointSize of 0 keeps the font the label inherits from its parent.
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  label->show();
  return label;
}

int CaptionRoomBeside(int left, int right, int captionWidth, int readoutWidth, int gap) {
  // Example: left 10, right 110 and readout 30 leave room 70. A caption 60 wide fits whole and
  // gets 60; one 80 wide gets 70 - gap, so 66 with gap 4. Negative room gives 0.
  const int room = right - readoutWidth - left;
  if (room >= captionWidth) return std::max(captionWidth, 0);
  return std::max(room - gap, 0);
}

TSendButton::TSendButton(QWidget* parent) : QToolButton(parent) {
  InitImageResources();
  SendIcon = QImage(QStringLiteral(":/images/ausgang4.png"));
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  show(); // the instrument may already be visible: its later children are not shown with it
}

void TSendButton::UpdateGlyph(int b) {
  // The glyph is 4 pixels smaller than b and capped: b 20 gives 16, and any b of 4 or less gives
  // 0.
  const int side = std::clamp(b - 4, 0, MaxGlyphSide);
  if (side == GlyphSide) return; // every layout asks; the glyph only changes with the side
  GlyphSide = side;
  setIcon(QIcon(ScaledGlyph(SendIcon, side, GlyphKeyColor)));
  setIconSize(QSize(side, side));
}

// ---------------------------------------------------------------- family base

TPXInstrument::TPXInstrument(TSheet* sheet) : TPXElement(sheet) {}

void TPXInstrument::SetShowName(bool value) {
  SetAndTell(ShowName, value, TInstrumentChange::Caption);
}

void TPXInstrument::SetShowSource(bool value) {
  SetAndTell(ShowSource, value, TInstrumentChange::Caption);
}

void TPXInstrument::SetUnitText(const std::string& text) {
  SetAndTell(UnitText, CutChars(text, UnitLength), TInstrumentChange::Unit);
}

void TPXInstrument::SetShowUnit(bool value) {
  SetAndTell(ShowUnit, value, TInstrumentChange::Unit);
}

std::string TPXInstrument::CaptionText() const {
  std::string t;
  // Empty parts are skipped. With Denom "Temp" and RuleText "K1" both shown, the result is
  // "Temp=K1=".
  if (ShowName && !Denom.empty()) t = Denom + "=";
  if (ShowSource && !RuleText.empty()) t += RuleText + "=";
  return t;
}

std::string TPXInstrument::CaptionLineText(bool withUnit) const {
  std::string t;
  // Unlike CaptionText, the name is taken even when empty. With a unit the result reads "Temp in
  // °C =K1".
  if (ShowName) t = Denom;
  if (withUnit) t += UnitSuffix();
  if (ShowSource) t += " =" + RuleText;
  return t;
}

std::string TPXInstrument::NameRuleText(const std::string& sep) const {
  std::string t;
  if (ShowName) t = Denom;
  // The separator stands only between name and rule. A rule shown without the name gets "=", as in
  // "=K1".
  if (ShowSource) t += (ShowName ? sep : std::string("=")) + RuleText;
  return t;
}

std::string TPXInstrument::UnitSuffix() const {
  // Empty when the unit is hidden or has no text; otherwise unit "°C" gives " in °C".
  return ShowUnit && !UnitText.empty() ? " in " + UnitText : std::string();
}

void TPXInstrument::SetCaptionLine(const std::string& text, bool shown) {
  NameLabel->setText(QString::fromStdString(text));
  // A hidden caption has height 0, so CaptionAreaTop starts right below the frame.
  CaptionHeight = shown ? LineHeight(NameLabel->font()) : 0;
  NameLabel->setVisible(shown);
  PlaceCaptionLine();
}

void TPXInstrument::PlaceCaptionLine() {
  const int f = FrameWidth;
  // The line is inset 6 pixels left and 3 down from the frame. Its width stops at 0 on very narrow
  // elements.
  NameLabel->setGeometry(f + 6, f + 3, std::max(width() - 2 * f - 6, 0), CaptionHeight);
}

int TPXInstrument::CaptionAreaTop() const {
  // Example: frame 4 and caption 16 give 25, a gap of 5 below the caption; without a caption it is
  // 4.
  return CaptionHeight > 0 ? FrameWidth + CaptionHeight + 5 : FrameWidth;
}

TSendOutcome TPXInstrument::SendToOutput(const TElementBase& side, char kind,
                                         const std::string& payload, bool valueOk) {
  const int channel = side.OutputChannel;
  // A number's text is checked again, so a non-finite or unparsable 'F' payload is invalid even
  // when the caller passed valueOk. Other kinds keep the caller's valueOk.
  if (kind == 'F') valueOk = valueOk && FiniteNumberText(payload);
  const TSendOutcome outcome =
      SendChecked(side.RuleOk, valueOk, channel, BuildMessage(channel, kind, payload));
  // Every outcome flashes, not connected included, so the operator sees why nothing was sent.
  SendFlash(this, outcome);
  return outcome;
}

TSendOutcome TPXInstrument::SendNumber(const TElementBase& side, double value) {
  std::string text;
  // A value that is not finite or cannot be formatted is still passed on, as invalid. It then
  // shows as red when connected and as yellow when not.
  const bool finite = std::isfinite(value) && FloatToStrOk(value, text);
  return SendToOutput(side, 'F', text, finite);
}

// ---------------------------------------------------------------- table entries

namespace InstrumentEntries {

TPageRow NameRow(TFLAccessor<bool> shown) {
  return TextSwitchRow("Name", "Zeigen", std::move(shown));
}

TPageRow RuleRow(bool output) {
  // Both rows switch ShowSource; output picks which of the two rows shows it.
  return output ? OutputSwitchRow(InstrumentProps::ShowSource)
                : InputSwitchRow(InstrumentProps::ShowSource);
}

void NumberCaption(TPropertyTable& t, bool output) {
  ElementEntries::Denom(t).Row(NameRow(InstrumentProps::ShowName));
  ElementEntries::Source(t).Row(RuleRow(output));
  // The Bool entries after Placement have no rows of their own: the name, rule and unit rows above
  // switch them, and the entries only name them in the record.
  Unit(t);
  t.Line();
  ElementEntries::Placement(t);
  ShowName(t);
  ShowSource(t);
  ShowUnit(t);
}

void NameRule(TPropertyTable& t, bool output) {
  ElementEntries::Denom(t).Row(NameRow(InstrumentProps::ShowName));
  ElementEntries::Source(t).Row(RuleRow(output));
  // Stored under "showDenom" here, while NumberCaption stores the same flag under "showName".
  t.Bool("showDenom", InstrumentProps::ShowName);
  ShowSource(t);
}

TPropEntry& OutSource(TPropertyTable& t) {
  return t.String("outSource", ElementProps::OutSource);
}

TPropEntry& OutDenom(TPropertyTable& t) {
  return t.String("outDenom", ElementProps::OutDenom);
}

TPropEntry& Unit(TPropertyTable& t) {
  return t.String("unit", InstrumentProps::Unit)
      .Row(TextSwitchRow("Einheit", "Zeigen", InstrumentProps::ShowUnit));
}

TPropEntry& ShowName(TPropertyTable& t) {
  return t.Bool("showName", InstrumentProps::ShowName);
}

TPropEntry& ShowSource(TPropertyTable& t) {
  return t.Bool("showSource", InstrumentProps::ShowSource);
}

TPropEntry& ShowUnit(TPropertyTable& t) {
  return t.Bool("showUnit", InstrumentProps::ShowUnit);
}

} // namespace InstrumentEntries
