// The input/output relay.
#include "instruments/uPXInOut.h"

#include "document/uSheet.h"
#include "instruments/uPXInstrument.h"
#include "protocol/uTerminal.h"
#include "widgets/uWidgetCommon.h"

#include <cmath>

namespace {
// The frame's pen, its fill and the outline of two empty rules all use the colour of an empty
// rule.
constexpr int32_t Silver = ColorRuleEmpty;

/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using D = TPXInOut;
// Both go through their setters, so a loaded or edited value moves the labels and syncs the
// overlay instead of only being stored.
constexpr auto ShowDenom = Prop(&D::ShowDenom, &D::SetShowDenom);
constexpr auto HiddenAtRun = Prop(&D::HiddenAtRun, &D::SetHiddenAtRun);
} // namespace Props
} // namespace

TPXInOut::TPXInOut(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumberOrText;
  CreateOutElement();
  // 120 by 60 holds three lines of 20 pixels: the name at y 0, the input rule at 20 and the output
  // rule at 40. The rule labels start at x 28, right of the arrow at x 6. SetShowDenom moves these
  // same offsets.
  resize(120, 60);
  FrameWidth = 4;
  FrameColor = Silver;
  Frame->SetPenWidth(FrameWidth);
  Frame->SetPenColor(Silver);
  Frame->SetBrushColor(Silver);
  const int w = width();
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  NameLabel->setGeometry(3, 0, w - 3, 20);
  InRuleLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  InRuleLabel->setGeometry(28, 20, w - 3, 20);
  OutRuleLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  OutRuleLabel->setGeometry(28, 40, w - 3, 20);
  InitImageResources();
  ArrowImage = new QLabel(this);
  ArrowImage->setGeometry(6, 27, 20, 28);
  ArrowImage->setPixmap(QPixmap(QStringLiteral(":/images/forward.png")));
  ArrowImage->show();
  Layout();
  // Set directly: it already defaults to true, so SetShowDenom would return at once, and the
  // labels already sit in the 60-pixel layout.
  ShowDenom = true;
  Denom = "E/A-Kanal";
  NameChanged();
  SyncEditComp();
  TimedRefresh = false;
  Streaming = true;
  HiddenAtRun = true;
  show(); // instruments are visible from the start; run mode hides some
  CreateEditComp();
}

void TPXInOut::Forward(char kind, const std::string& payload) {
  // The message goes to the channel of the output rule, not of the input. Without a terminal, a
  // connection or a compiled rule on either side, the value is dropped silently.
  if (!Terminal || !Terminal->Connected || !RuleOk || !OutElement->RuleOk) return;
  const int channel = OutElement->OutputChannel;
  Terminal->Send(channel, BuildMessage(channel, kind, payload));
}

void TPXInOut::SetValue(double value) {
  TPXElement::SetValue(value);
  std::string text;
  // NaN and infinity are forwarded as nothing: no receiver decodes them.
  if (std::isfinite(value) && FloatToStrOk(value, text)) Forward('F', text);
}

void TPXInOut::SetText(const std::string& text) {
  TPXElement::SetText(text);
  // Texts get no check of their own beyond Forward's conditions.
  Forward('S', text);
}

void TPXInOut::NameChanged() {
  NameLabel->setText(ShowDenom ? QString::fromStdString(Denom) : QStringLiteral(" "));
  InRuleLabel->setText(QString::fromStdString(RuleText));
  OutRuleLabel->setText(QString::fromStdString(OutElement->RuleText));
}

void TPXInOut::Layout() {
  if (!OutRuleLabel) return; // resize events during construction
  for (QLabel* label : {NameLabel, InRuleLabel, OutRuleLabel})
    label->resize(width() - 3, label->height());
}

void TPXInOut::ShowValidity() {
  if (IsSubElement) return;
  // Red unless one of the two cases below holds. An empty output rule counts as fine beside a
  // compiled input; an empty input rule only gives silver when the output is empty too.
  int32_t color = ColorRuleInvalid;
  if (RuleEmpty && OutElement->RuleEmpty)
    color = Silver;
  else if (RuleOk && (OutElement->RuleOk || OutElement->RuleEmpty))
    color = ColorRuleValid;
  Frame->SetPenColor(color);
}

void TPXInOut::SetShowDenom(bool value) {
  if (value == ShowDenom) return;
  ShowDenom = value;
  NameLabel->setVisible(value);
  // Hiding the name moves both rule lines and the arrow up by 20 pixels, so the relay shrinks from
  // 60 to 40 pixels without a gap at the top.
  InRuleLabel->move(InRuleLabel->x(), value ? 20 : 0);
  OutRuleLabel->move(OutRuleLabel->x(), value ? 40 : 20);
  ArrowImage->move(ArrowImage->x(), value ? 27 : 7);
  SetHeight(value ? 60 : 40);
  PropertiesChanged(AsObject()); // the page's height field shows the new height
  NameChanged();
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
}

void TPXInOut::SetHiddenAtRun(bool value) {
  HiddenAtRun = value;
  // Nothing moves or hides now; only the edit overlay is synced to show the flag.
  SyncEditComp();
}

void TPXInOut::DescribeProperties(TPropertyTable& t) {
  t.Title("Eingabe/Ausgabe");
  t.Line();
  ElementEntries::Denom(t).Row(InstrumentEntries::NameRow(Props::ShowDenom));
  ElementEntries::Source(t, "inSource").Row(InputRow());
  InstrumentEntries::OutSource(t).Row(OutputRow());
  t.Bool("showDenom", Props::ShowDenom);
  t.Line();
  ElementEntries::Placement(t);
  // The height follows "Zeigen" of the name.
  t.At("size").EnabledIf([](TFLObject, int field) { return field == 1; });
  t.Line();
  t.Bool("hideInRun", Props::HiddenAtRun).Row(SwitchRow("Beim Ausführen", "ausblenden"));
  ElementEntries::Description(
      t, 160,
      "Eingehende Werte werden berechnet und sofort an den Ausgang geleitet. Auf diese Weise "
      "können von der Gegenstelle ausgelöste Berechungen durchgeführt werden oder auch Werte "
      "von einer Schnittstelle an die nächste weitergeleitet werden.\rWenn kein Ausgang "
      "angegeben ist, wird der Eingang dennoch berechnet.");
}
