// The multi time chart.
#include "instruments/uPXMultiTimeChart.h"

#include <QLabel>

namespace {

// Curve 0 is the element's own rule and curves 1 to 3 are the three input sub-elements, so every
// per-curve loop and array here is sized by this count.
constexpr int CurveCount = 4;
constexpr int32_t DefaultColors[CurveCount] = {0x001C46F0, 0x00926221, 0x000F8815, 0x004E34A7};
const char* const DefaultRules[CurveCount] = {"#5", "#5+2", "#5+4", "#5+6"};

using M = TPXMultiTimeChart;

// Captures the curve index by value, so each table entry reads and writes its own curve through
// CurveSource and SetCurveSource.
TFLAccessor<std::string> SourceProp(int i) {
  return {[i](TFLObject o) { return As<M>(o)->CurveSource(i); },
          [i](TFLObject o, std::string text) { As<M>(o)->SetCurveSource(i, text); }};
}

TFLAccessor<bool> ActiveProp(int i) {
  return {[i](TFLObject o) { return As<M>(o)->CurveActive(i); },
          [i](TFLObject o, bool active) { As<M>(o)->SetCurveActive(i, active); }};
}

// Turns the 0-based curve index into a 1-based suffix: Numbered("source", 0) gives "source1", so
// curve 3 is written as "source4".
std::string Numbered(const char* text, int i) {
  return text + std::to_string(i + 1);
}

} // namespace

TPXMultiTimeChart::TPXMultiTimeChart(TSheet* sheet) : TPXClass(sheet, CurveCount) {
  // The sub-elements stay hidden and only hold the rules of curves 2 to 4.
  for (TPXElement*& in : InElements) {
    in = CreateSubElement(rkNumber);
    in->hide();
  }
  // The order here matches the curve indices 0 to 3.
  Sampled = {this, InElements[0], InElements[1], InElements[2]};
  LegendOffered = true;
  // This must run after the sub-elements exist, because SetCurveSource for i above 0 writes
  // InElements[i - 1].
  for (int i = 0; i < CurveCount; ++i) {
    SetCurveColor(i, DefaultColors[i]);
    SetCurveSource(i, DefaultRules[i]);
  }
  NameChanged();
  show();
  CreateEditComp();
}

void TPXMultiTimeChart::ShowValidity() {
  ShowValidityOf({this, InElements[0], InElements[1], InElements[2]});
}

std::string TPXMultiTimeChart::CurveSource(int i) const {
  // i must lie in 0 to 3: index 3 reads InElements[2].
  return i == 0 ? RuleText : InElements[i - 1]->RuleText;
}

void TPXMultiTimeChart::SetCurveSource(int i, const std::string& text) {
  if (i == 0) {
    SetSource(text);
    return;
  }
  // Only the sub-element's rule text changes; SourceChanged and the edit overlay then follow as
  // they would for the own rule.
  InElements[i - 1]->RuleText = CutChars(text, 255);
  SourceChanged();
  SyncEditComp();
}

void TPXMultiTimeChart::SetCurveActive(int i, bool active) {
  // Unlike the family setters, this does not return early on an unchanged value: it always
  // re-shows the curve and replots.
  Active[i] = active;
  SetCurveShown(i, active);
  Replot();
}

void TPXMultiTimeChart::DescribeProperties(TPropertyTable& t) {
  t.Title("Mehrfach-Zeitdiagramm");
  t.Line();
  ElementEntries::Denom(t).Row(InstrumentEntries::NameRow(InstrumentProps::ShowName));
  // Input rule rows whose switch is the curve's active flag.
  for (int i = 0; i < CurveCount; ++i)
    t.String(Numbered("source", i), SourceProp(i))
        .Row(InputSwitchRow(ActiveProp(i), Numbered("Eingang Kanal ", i), "Aktiv"));
  InstrumentEntries::Unit(t);
  t.Line();
  ElementEntries::Placement(t);
  InstrumentEntries::ShowName(t);
  InstrumentEntries::ShowUnit(t);
  // These flags are written as "source1Active" to "source4Active".
  for (int i = 0; i < CurveCount; ++i)
    t.Bool(Numbered("source", i) + "Active", ActiveProp(i));
  ChartEntries::Scale(t);
  ChartEntries::Back(t);
  for (int i = 0; i < CurveCount; ++i)
    t.Color(Numbered("curve", i) + "Color", ChartProps::CurveColor(i))
        .Row(ColorRow(Numbered("Farbe Messkurve ", i)));
  ElementEntries::FrameColorAndWidth(t);
  // Switched from the chart's context menu, so it has no row; written only while it is on, so
  // that the files of charts without a legend stay as they were.
  t.Bool("showLegend", Prop(&TPXChart::ShowLegend, &TPXChart::SetShowLegend))
      .WrittenIf([](TFLObject o) { return As<TPXChart>(o)->ShowLegend(); });
  ElementEntries::Description(
      t, 160,
      "Aufzeichnung in gleicher Weise wie Zeitdiagramm, jedoch mit vier Kurven, die sich aus "
      "der jeweiligen Formel bestimmen. Die Aufzeichnung erfolgt in Intervallen definiert in "
      "\"Abtastperiode\" (in Sekunden).\r\nBsp: Eingang \"#5\" führt mit Befehl \"#5F12,3;\" "
      "zur Aufzeichnung von \"12,3\"");
}
