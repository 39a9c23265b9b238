// The shared pieces of the number and text instruments.
#include "instruments/uPXInstrument.h"

#include "instruments/uScaleBitmap.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uTerminal.h"
#include "widgets/uAnim.h"
#include "widgets/uWidgetCommon.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <memory>

// ---------------------------------------------------------------- sending

std::string BuildMessage(int channel, char kind, const std::string& payload) {
  std::string msg = "#" + std::to_string(channel);
  msg += kind;
  msg += payload;
  msg += ';';
  return msg;
}

TSendOutcome SendChecked(bool ruleOk, bool valueOk, int channel, const std::string& msg) {
  if (!Terminal || !Terminal->Connected) return soNotConnected;
  if (!ruleOk || !valueOk) return soInvalid;
  return Terminal->Send(channel, msg) ? soSent : soNotConnected;
}

void SendFlash(QWidget* element, TSendOutcome outcome) {
  TAnim::Create(element, element->width(), 6, outcome);
}

// ---------------------------------------------------------------- text and fonts

namespace {
std::unique_ptr<QImage> MeasureCanvas;

QFontMetrics MetricsOf(const QFont& font) {
  if (MeasureCanvas) return QFontMetrics(font, MeasureCanvas.get());
  return QFontMetrics(font);
}

QPalette::ColorRole TextRole(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) ? QPalette::Text : QPalette::WindowText;
}
} // namespace

void CreateMeasureCanvas() {
  MeasureCanvas = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
}

int TextWidth(const QFont& font, const std::string& text) {
  return MetricsOf(font).horizontalAdvance(QString::fromStdString(text));
}

int TextHeight(const QFont& font, const std::string& text) {
  return MetricsOf(font).boundingRect(QString::fromStdString(text)).height();
}

TFontDesc FontOf(const QWidget* widget) {
  const QFont f = widget->font();
  TFontDesc d;
  d.Name = f.family().toStdString();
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
  if (font.Size > 0) f.setPointSize(font.Size);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setStrikeOut(font.StrikeOut);
  f.setUnderline(font.Underline);
  widget->setFont(f);
  QPalette pal = widget->palette();
  pal.setColor(TextRole(widget), ColorToQColor(font.Color));
  widget->setPalette(pal);
}

QLabel* MakeLabel(QWidget* parent, Qt::Alignment align, int pointSize) {
  auto* label = new QLabel(parent);
  label->setAlignment(align);
  // Names, rules and device texts are shown as they are, never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  label->show();
  return label;
}

TSendButton::TSendButton(QWidget* parent) : QToolButton(parent) {
  InitImageResources();
  SendIcon = QImage(QStringLiteral(":/images/ausgang4.png"));
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  show(); // the instrument may already be visible: its later children are not shown with it
}

void TSendButton::UpdateGlyph(int b) {
  const int side = b - 4;
  setIcon(QIcon(ScaledGlyph(SendIcon, side, GlyphKeyColor)));
  setIconSize(QSize(std::max(side, 0), std::max(side, 0)));
}

// ---------------------------------------------------------------- family base

TPXInstrument::TPXInstrument(TSheet* sheet) : TPXElement(sheet) {}

void TPXInstrument::SetShowName(bool value) {
  ShowName = value;
  NameChanged();
  SyncEditComp();
}

void TPXInstrument::SetShowSource(bool value) {
  ShowSource = value;
  NameChanged();
  SyncEditComp();
}

void TPXInstrument::SetUnitText(const std::string& text) {
  UnitText = CutChars(text, UnitLength);
  UnitChanged();
  SyncEditComp();
}

void TPXInstrument::SetShowUnit(bool value) {
  ShowUnit = value;
  UnitChanged();
  SyncEditComp();
}

std::string TPXInstrument::CaptionText() const {
  std::string t;
  if (ShowName && !Denom.empty()) t = Denom + "=";
  if (ShowSource && !RuleText.empty()) t += RuleText + "=";
  return t;
}

TSendOutcome TPXInstrument::SendToOutput(char kind, const std::string& payload, bool valueOk) {
  const TSendOutcome outcome =
      SendChecked(RuleOk, valueOk, OutputChannel, BuildMessage(OutputChannel, kind, payload));
  SendFlash(this, outcome);
  return outcome;
}

// ---------------------------------------------------------------- record entries

void RegisterNumberCaptionKeys() {
  TPXElement::RegisterDenom();
  TPXElement::RegisterSource();
  FileLoad.Add<TFLEString>("unit", InstrumentProps::Unit);
  TPXElement::RegisterPlacementKeys();
  FileLoad.Add<TFLEBool>("showName", InstrumentProps::ShowName);
  FileLoad.Add<TFLEBool>("showSource", InstrumentProps::ShowSource);
  FileLoad.Add<TFLEBool>("showUnit", InstrumentProps::ShowUnit);
}

// ---------------------------------------------------------------- property page rows

TEEEZeichenUAuswahl* ListNameRow(TFLAccessor<bool> shown) {
  return TEEEZeichenUAuswahl::Add("Name", "Zeigen", ElementProps::Denom, std::move(shown));
}

TEEEIntPaar* ListPositionRows() {
  using namespace ElementProps;
  TEEEIntPaar::Add("Position", "X =", "Y =", Left, Top);
  return TEEEIntPaar::Add("Abmaße", "Breite", "Höhe", Width, Height);
}

void ListBackColorRow() {
  TEEEFarbe::Add("Hintergrundfarbe", ElementProps::BackColor);
}

void ListFrameRows() {
  TEEEFarbe::Add("Rahmenfarbe", ElementProps::FrameColor);
  TEEEIntFeld::Add("Rahmenbreite", ElementProps::FrameWidth);
}

void ListDescription(int height, const std::string& text) {
  TEEELinie::Add();
  TEEEBeschreibung::Add(height, text);
  TEEELinie::Add();
}

TEEEZeichenUAuswahl* ListCaptionRows(bool output, bool withUnit) {
  using namespace InstrumentProps;
  ListNameRow(ShowName);
  TEEEZeichenUAuswahl* rule = output ? static_cast<TEEEZeichenUAuswahl*>(TEEEAusgangUAuswahl::Add(
                                           ElementProps::Source, ShowSource))
                                     : TEEEEingangUAuswahl::Add(ElementProps::Source, ShowSource);
  if (withUnit) TEEEZeichenUAuswahl::Add("Einheit", "Zeigen", Unit, ShowUnit);
  return rule;
}
