// The shared pieces of the number and text instruments.
#include "instruments/uPXInstrument.h"

#include "app/uAnim.h"

#include "instruments/uScaleBitmap.h"
#include "protocol/uTerminal.h"
#include "widgets/uWidgetCommon.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollArea>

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

// ---------------------------------------------------------------- registration helpers

void RegisterShowName() {
  RegisterBool<TPXInstrument>("showName", &TPXInstrument::ShowName, &TPXInstrument::SetShowName);
}

void RegisterShowSource() {
  RegisterBool<TPXInstrument>("showSource", &TPXInstrument::ShowSource,
                              &TPXInstrument::SetShowSource);
}

void RegisterShowUnit() {
  RegisterBool<TPXInstrument>("showUnit", &TPXInstrument::ShowUnit, &TPXInstrument::SetShowUnit);
}

void RegisterUnit() {
  FileLoad.Add<TFLEString>(
      "unit", [](TFLObject o) { return As<TPXInstrument>(o)->UnitText; },
      [](TFLObject o, std::string v) { As<TPXInstrument>(o)->SetUnitText(v); });
}

void RegisterNumberCaptionKeys() {
  TPXElement::RegisterDenom();
  TPXElement::RegisterSource();
  RegisterUnit();
  TPXElement::RegisterPosition();
  TPXElement::RegisterSize();
  RegisterShowName();
  RegisterShowSource();
  RegisterShowUnit();
}

// ---------------------------------------------------------------- property page rows

namespace {
TPXElement* E(TFLObject o) {
  return TPXElement::FromObject(o);
}
TEEGetter<std::string> GetSource() {
  return [](TFLObject o) { return E(o)->RuleText; };
}
TEESetter<std::string> SetSource() {
  return [](TFLObject o, std::string v) { E(o)->SetSource(v); };
}
} // namespace

TEEEIntPaar* ListPositionRows() {
  TEEEIntPaar::Add(
      "Position", "X =", "Y =", [](TFLObject o) { return E(o)->x(); },
      [](TFLObject o, int32_t v) { E(o)->SetLeft(v); }, [](TFLObject o) { return E(o)->y(); },
      [](TFLObject o, int32_t v) { E(o)->SetTop(v); });
  return TEEEIntPaar::Add(
      "Abmaße", "Breite", "Höhe", [](TFLObject o) { return E(o)->width(); },
      [](TFLObject o, int32_t v) { E(o)->SetWidth(v); }, [](TFLObject o) { return E(o)->height(); },
      [](TFLObject o, int32_t v) { E(o)->SetHeight(v); });
}

void ListBackColorRow() {
  TEEEFarbe::Add(
      "Hintergrundfarbe", [](TFLObject o) { return E(o)->GetBackColor(); },
      [](TFLObject o, int32_t v) { E(o)->SetBackColor(v); });
}

void ListFrameRows() {
  TEEEFarbe::Add(
      "Rahmenfarbe", [](TFLObject o) { return E(o)->FrameColor; },
      [](TFLObject o, int32_t v) { E(o)->SetFrameColor(v); });
  TEEEIntFeld::Add(
      "Rahmenbreite", [](TFLObject o) { return E(o)->FrameWidth; },
      [](TFLObject o, int32_t v) { E(o)->SetFrameWidth(v); });
}

void ListDescriptionAndFinish(int height, const std::string& text) {
  TEEELinie::Add();
  TEEEBeschreibung::Add(height, text);
  TEEELinie::Add();
  TPropertyEditor::BuildingListing->ScrollArea->hide();
}

TEEEZeichenUAuswahl* ListCaptionRows(bool output, bool withUnit) {
  ListNameRow<TPXInstrument>(&TPXInstrument::ShowName, &TPXInstrument::SetShowName);
  auto getShow = [](TFLObject o) { return As<TPXInstrument>(o)->ShowSource; };
  auto setShow = [](TFLObject o, bool v) { As<TPXInstrument>(o)->SetShowSource(v); };
  TEEEZeichenUAuswahl* rule =
      output ? static_cast<TEEEZeichenUAuswahl*>(
                   TEEEAusgangUAuswahl::Add(GetSource(), SetSource(), getShow, setShow))
             : TEEEEingangUAuswahl::Add(GetSource(), SetSource(), getShow, setShow);
  if (!withUnit) return rule;
  TEEEZeichenUAuswahl::Add(
      "Einheit", "Zeigen", [](TFLObject o) { return As<TPXInstrument>(o)->UnitText; },
      [](TFLObject o, std::string v) { As<TPXInstrument>(o)->SetUnitText(v); },
      [](TFLObject o) { return As<TPXInstrument>(o)->ShowUnit; },
      [](TFLObject o, bool v) { As<TPXInstrument>(o)->SetShowUnit(v); });
  return rule;
}
